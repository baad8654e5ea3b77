/*
 * Drives GameData through real store files in a temporary folder. A case plants a document or
 * leaves the store empty, calls ReadJson, and then compares three things: the members in memory,
 * the text held under the store's key, and the language messages counted after a world step.
 * Reopen stands for a restart, since it drops the GameData instance and reads the store from disk
 * again, so whatever was never saved is gone. Damaged documents go through the same path with the
 * store file and its .bak written by hand.
 */
#include <climits>
#include <tuple>

#include "SaveFixture.h"
#include "data/Localisation.h"
#include "engine/core/Log.h"
#include "game/Constant.h"

using namespace Frame;
using engine::LogCapture;
using engine::SystemLanguage;

namespace {

// The comparison with the stored text is exact, so member order, the four-space indent and the
// absence of a final newline all count. A new saved member has to be added here at the place where
// the writer puts it.
const char* const FirstBootDocument = R"({
    "PlayerData": {
        "gold": 0,
        "gem": 0,
        "day": 1,
        "level": 1,
        "refreshData": "",
        "registerTime": "",
        "PlayerBallID": 1,
        "language": LANG,
        "music": true,
        "sound": true,
        "shake": true,
        "gameID": "200901",
        "UUID": "",
        "country": "",
        "dayTotalNums": "",
        "dayBeginNums": "",
        "RemoveAd": false
    },
    "SignData": {
        "loginDay": 0,
        "loginData": "",
        "signDay": 0,
        "signToday": false
    }
})";

// The search is case sensitive, so it skips the lower-case "language" key and hits the four-letter
// placeholder behind it: 2 gives "language": 2. Until that replacement the text is not valid JSON.
std::string FirstBootText(int language) {
    std::string text = FirstBootDocument;
    text.replace(text.find("LANG"), 4, std::to_string(language));
    return text;
}

} // namespace

// The pair is the device language and the number the document must then hold.
class FirstBoot : public SaveFixture, public ::testing::WithParamInterface<std::tuple<SystemLanguage, int>> {};

TEST_P(FirstBoot, WritesTheWholeDocumentWithTheDevicesLanguage) {
    engine::Application::SetSystemLanguage(std::get<0>(GetParam()));
    Data().ReadJson();
    EXPECT_EQ(Stored(), FirstBootText(std::get<1>(GetParam())));
    EXPECT_EQ(languageMessages.Count, 0) << "delivered at the next step, not at once";
    Deliver();
    EXPECT_EQ(languageMessages.Count, 1);
    // And it is on the disk, not only in memory.
    Reopen();
    // ReadJson is not called after Reopen, so this text can come only from the file.
    EXPECT_EQ(Stored(), FirstBootText(std::get<1>(GetParam())));
}

// The three Chinese settings share 1; any other listed language, Unknown included, falls to 2.
INSTANTIATE_TEST_SUITE_P(Languages, FirstBoot,
                         ::testing::Values(std::tuple{SystemLanguage::ChineseSimplified, 1}, std::tuple{SystemLanguage::ChineseTraditional, 1},
                                           std::tuple{SystemLanguage::Chinese, 1}, std::tuple{SystemLanguage::English, 2},
                                           std::tuple{SystemLanguage::Japanese, 2}, std::tuple{SystemLanguage::Unknown, 2}));

TEST_F(SaveFixture, SecondBootKeepsTheStoredValuesAndRewritesTheDocument) {
    // The planted text is compact and leaves out members such as day, so both the filled-in
    // defaults and the new layout show up after the read. Its language is 1 while the device says
    // English, which would give 2 if the choice were made again.
    engine::KeyValueStore::SetString(GameData::Key, R"({"PlayerData":{"level":3,"gold":12,"language":1,"sound":false},)"
                                                    R"("SignData":{"signDay":4,"signToday":true}})");
    Reopen();
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    Data().ReadJson();
    EXPECT_EQ(PlayerData().level, 3);
    EXPECT_EQ(PlayerData().gold, 12);
    EXPECT_EQ(PlayerData().language, Language::Ch) << "the language is not chosen again";
    Deliver();
    EXPECT_EQ(languageMessages.Count, 0);
    EXPECT_FALSE(PlayerData().sound);
    EXPECT_EQ(Data().JsonData().SignData.signDay, 4);
    EXPECT_TRUE(Data().JsonData().SignData.signToday);
    EXPECT_EQ(PlayerData().day, 1) << "missing members take their defaults";
    const std::string stored = Stored();
    // The planted text has no line breaks, so finding level on an indented line of its own proves
    // that ReadJson wrote the document back.
    EXPECT_NE(stored.find("\n        \"level\": 3,\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"dayBeginNums\": \"\""), std::string::npos) << "rewritten whole";
}

TEST_F(SaveFixture, AChangeWithoutASaveIsGoneAfterARestart) {
    Data().ReadJson();
    PlayerData().level = 2;
    // Level 2 reaches the store here; the 9 set afterwards lives only in the instance that Reopen
    // destroys.
    Data().UpdateData();
    PlayerData().level = 9;
    Reopen();
    Data().ReadJson();
    EXPECT_EQ(PlayerData().level, 2);
}

TEST_F(SaveFixture, ExtraMembersAreIgnoredAndNotWrittenBack) {
    // Apart from the unknown Version and pet, the text gives only the language, so the result must
    // equal a first boot in language 2 to the last character.
    engine::KeyValueStore::SetString(GameData::Key, R"({"Version": 7, "PlayerData": {"language": 2, "pet": "cat"}, "SignData": {}})");
    Data().ReadJson();
    EXPECT_EQ(Stored(), FirstBootText(2));
}

// Returned is at once the call's result, the counter's value in memory and the value read back
// after a restart.
struct AddCase {
    DataType Type;
    std::int32_t Start;
    std::int32_t Add;
    std::int32_t Returned;
};

class AddData : public SaveFixture, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddData, AddsToOneCounterAndSaves) {
    const AddCase c = GetParam();
    Data().ReadJson();
    // The order here must follow the numeric DataType values less one, because the type is used as
    // the index below. Reordering either side would make the test watch the wrong counter.
    std::int32_t* counters[] = {&PlayerData().gold, &PlayerData().level, &PlayerData().day, &PlayerData().gem};
    std::int32_t* chosen = counters[static_cast<int>(c.Type) - 1];
    *chosen = c.Start;
    EXPECT_EQ(Data().AddData(c.Type, c.Add), c.Returned);
    EXPECT_EQ(*chosen, c.Returned);
    Reopen();
    Data().ReadJson();
    // The pointers have to be taken again: Reopen destroyed the GameData that the first array
    // points into.
    std::int32_t* reread[] = {&PlayerData().gold, &PlayerData().level, &PlayerData().day, &PlayerData().gem};
    EXPECT_EQ(*reread[static_cast<int>(c.Type) - 1], c.Returned) << "stored";
    for (int i = 0; i < 4; ++i) {
        if (i == static_cast<int>(c.Type) - 1) continue;
        // Indexes 0 and 3 are gold and gem, which default to 0; level and day default to 1.
        EXPECT_EQ(*reread[i], i == 0 || i == 3 ? 0 : 1) << "only one counter moves";
    }
}

// The last three cases pin wrap-around modulo 2^32 in place of clamping: INT_MAX + 1 gives
// INT_MIN, INT_MIN - 1 gives INT_MAX, and INT_MIN + INT_MIN gives 0.
INSTANTIATE_TEST_SUITE_P(Counters, AddData,
                         ::testing::Values(AddCase{DataType::Gold, 0, 5, 5}, AddCase{DataType::Gem, 0, -3, -3},
                                           AddCase{DataType::Day, 1, 2, 3}, AddCase{DataType::Level, 1, 1, 2},
                                           AddCase{DataType::Gold, INT_MAX, 1, INT_MIN}, AddCase{DataType::Gem, INT_MIN, -1, INT_MAX},
                                           AddCase{DataType::Day, INT_MIN, INT_MIN, 0}));

TEST_F(SaveFixture, AddDataOfAnUnknownKindLogsReturnsMinusOneAndStillSaves) {
    Data().ReadJson();
    for (auto [type, name] : {std::pair{DataType::None, "None"}, std::pair{static_cast<DataType>(9), "9"}}) {
        PlayerData().gold = 4;  // in memory only: the save shows whether AddData wrote
        LogCapture log;
        EXPECT_EQ(Data().AddData(type, 7), -1);
        // A value with an enumerator is logged by name, one without, such as 9, by its number.
        EXPECT_TRUE(log.Contains(std::string("未识别奖励类型：") + name));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_EQ(PlayerData().gold, 4);
        EXPECT_NE(Stored().find("\"gold\": 4,"), std::string::npos);
        // Puts 0 back into the store, or the 4 saved in the first round would satisfy the second
        // round's check even if AddData saved nothing.
        PlayerData().gold = 0;
        Data().SaveJson();
    }
}

// Damaged documents: nothing is lost, the backup is preferred, the language survives.
class DamagedSave : public SaveFixture {
protected:
    // Reads the raw file, so it sees keys beside "Data". Only the start of the key is matched,
    // which leaves its ending free, and the first match wins. The parse throws if store.json is
    // missing or is not JSON itself.
    std::string AsideText() {
        const nlohmann::json store = nlohmann::json::parse(ReadFile("store.json"));
        for (auto it = store.begin(); it != store.end(); ++it) {
            if (it.key().starts_with("Data.unreadable-")) return it->get<std::string>();
        }
        return "<none>";
    }
    // Binary mode keeps the bytes as written; a file that cannot be opened gives an empty string.
    std::string ReadFile(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(DamagedSave, ATruncatedDocumentIsKeptAsideAndTheBackupUsed) {
    std::string good = FirstBootText(1);
    // Level 2 differs from the default 1, so it marks values that came from the backup. The
    // replaced piece is exactly 10 characters long.
    good.replace(good.find("\"level\": 1"), 10, "\"level\": 2");
    // 120 characters end right after the refreshData key, past level but before language. The Ch
    // expected below therefore cannot be salvaged from the cut text, and the English device would
    // give 2.
    const std::string cut = good.substr(0, 120);
    // The cut text is stored as a string value, so the store file around it stays valid JSON and
    // only the document inside is damaged.
    WriteStore("store.json", cut);
    WriteStore("store.json.bak", good);
    Reopen();
    LogCapture log;
    Data().ReadJson();
    EXPECT_EQ(PlayerData().level, 2);
    EXPECT_EQ(PlayerData().language, Language::Ch);
    EXPECT_EQ(Stored(), good);
    Deliver();
    EXPECT_EQ(languageMessages.Count, 0) << "the backup's language is kept";
    EXPECT_EQ(AsideText(), cut);
    EXPECT_TRUE(log.Contains("Data.unreadable-")) << "the log names where the text went";
    EXPECT_TRUE(log.Contains("store.json.bak"));
}

TEST_F(DamagedSave, WithoutABackupTheDefaultsKeepASalvagedLanguage) {
    engine::Application::SetSystemLanguage(SystemLanguage::ChineseSimplified);
    const std::string en = FirstBootText(2);
    // Cutting before "music" leaves the language line whole. The device is set to Chinese, so a 2
    // in the result can only have been salvaged from the damaged text.
    const std::string cut = en.substr(0, en.find("\"music\""));
    WriteStore("store.json", cut);
    Reopen();
    Data().ReadJson();
    EXPECT_EQ(Stored(), FirstBootText(2)) << "defaults, and the English choice was not made again";
    Deliver();
    EXPECT_EQ(languageMessages.Count, 0);
    EXPECT_EQ(AsideText(), cut);
}

TEST_F(DamagedSave, TextThatIsNotJsonStartsOverWithTheDevicesLanguage) {
    // A number beyond double and nesting past the reader's limit are damage like any other.
    const std::string overflow = "{\"PlayerData\": {\"level\": 1e400}}";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The list mixes broken text with valid JSON whose top level is not an object. None of the
    // entries holds a language, so the device's is chosen and announced, and the level 4 of the
    // unfinished entry is not rescued.
    for (const std::string& bad : {std::string("not a save"), std::string("[1, 2]"), std::string("\"text\""),
                                  std::string("{\"PlayerData\": {\"level\": 4"), overflow, deep}) {
        WriteStore("store.json", bad);
        // A backup present at this point would be preferred to the defaults, so each round has to
        // start without one.
        std::filesystem::remove(folder / "store.json.bak");
        Reopen();
        LogCapture log;
        Data().ReadJson();
        EXPECT_EQ(Stored(), FirstBootText(2)) << bad.substr(0, 40);
        EXPECT_EQ(AsideText(), bad);
        EXPECT_TRUE(log.Contains("starts from the defaults")) << bad;
        Deliver();
        EXPECT_EQ(languageMessages.Count, 1) << bad;
        // The counter lives as long as the fixture, so it is cleared for the next round to expect
        // exactly 1 again.
        languageMessages.Count = 0;
        std::filesystem::remove(folder / "store.json");
    }
}

TEST_F(DamagedSave, ABackupThatIsAlsoDamagedIsNotUsed) {
    WriteStore("store.json", "{\"Play");
    WriteStore("store.json.bak", "{\"Sign");
    Reopen();
    Data().ReadJson();
    EXPECT_EQ(Stored(), FirstBootText(2));
}

TEST_F(DamagedSave, WrongMembersTakeTheirDefaultsWithOneLineEach) {
    // Four members have the wrong type: text for a number, a number for a bool, a number for text
    // and a list for an object. Level and language are sound and must survive beside them.
    WriteStore("store.json", R"({"PlayerData": {"gold": "many", "level": 4, "language": 1, "sound": 0, "gameID": 200901},)"
                             R"( "SignData": []})");
    Reopen();
    LogCapture log;
    Data().ReadJson();
    EXPECT_EQ(PlayerData().gold, 0);
    EXPECT_EQ(PlayerData().level, 4);
    EXPECT_TRUE(PlayerData().sound);
    EXPECT_EQ(PlayerData().gameID, "200901");
    EXPECT_EQ(PlayerData().language, Language::Ch);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
    // Each log line names its member by JSON pointer, and a wrong section such as SignData is
    // reported once as a whole.
    for (const char* pointer : {"/PlayerData/gold", "/PlayerData/sound", "/PlayerData/gameID", "/SignData"}) {
        EXPECT_TRUE(log.Contains(pointer)) << pointer;
    }
    EXPECT_EQ(AsideText(), "<none>") << "a readable document is not set aside";
}

TEST_F(DamagedSave, ADocumentWithoutALanguageChoosesItAgain) {
    engine::Application::SetSystemLanguage(SystemLanguage::Chinese);
    // A missing language and one of the wrong type are treated alike: the Chinese device decides,
    // while level 2 is kept from the document.
    for (const std::string partial : {R"({"PlayerData": {"level": 2}})", R"({"PlayerData": {"level": 2, "language": "Ch"}})"}) {
        WriteStore("store.json", partial);
        Reopen();
        Data().ReadJson();
        EXPECT_EQ(PlayerData().level, 2) << partial;
        EXPECT_EQ(PlayerData().language, Language::Ch) << partial;
    }
}

// Handlers compare message types by text, so if the two constants drifted apart, a listener using
// one would miss messages sent with the other.
TEST(LanguageMessage, IsTheVocabularysText) { EXPECT_EQ(Frame::MessageLanguage, Constant::Message_Language); }
