/*
 * Each test writes, damages or blocks files in a scratch folder, then checks what KeyValueStore
 * reads back, what it leaves on disk and how often it logs. Values change in memory first and
 * reach store.json through Save, so most tests set a value, save, and open a second store on the
 * same folder to see what really landed. The fixture owns the folder and, when a test ends, resets
 * the failure hook and the default store, which are static and would otherwise leak into the next
 * test. LogCapture objects are created just before the call whose messages are counted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps test processes that run side by side out of each other's
        // files.
        folder = fs::temp_directory_path() / ("kvstore-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The hook can hold references to locals of the finished test, so it has to go before
        // another test saves.
        KeyValueStore::SetSaveFailureHookForTests({});
        KeyValueStore::SetDefault(nullptr);
        fs::remove_all(folder);
    }

    void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Collects the damaged files that were moved aside, recognised by name prefix. Directory
    // iteration has no fixed order, so callers check that the size is 1 before relying on front().
    std::vector<fs::path> Corrupt() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("store.json.corrupt-")) found.push_back(entry.path());
        }
        return found;
    }

    fs::path folder;
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopeningInTheirFileForm) {
    auto store = KeyValueStore::Open(folder);
    EXPECT_FALSE(store->HasKey("Data"));
    EXPECT_EQ(store->GetString("Data", "none"), "none");
    store->SetString("Data", "{\"level\": 2}");
    store->SetString("Name", "校车 🚌");
    store->SetString("Empty", "");
    ASSERT_TRUE(store->Save());

    // Pins the exact bytes: keys in the order they were set rather than sorted, four-space indent,
    // quotes inside values escaped, non-ASCII text left as plain UTF-8, and a final newline.
    EXPECT_EQ(Read(folder / "store.json"),
              "{\n    \"Data\": \"{\\\"level\\\": 2}\",\n    \"Name\": \"校车 🚌\",\n    \"Empty\": \"\"\n}\n");
    auto again = KeyValueStore::Open(folder);
    EXPECT_EQ(again->GetString("Data"), "{\"level\": 2}");
    EXPECT_EQ(again->GetString("Name"), "校车 🚌");
    // An empty value still counts as a present key; only HasKey can tell it from a missing one
    // when the default is empty too.
    EXPECT_TRUE(again->HasKey("Empty"));
    EXPECT_FALSE(fs::exists(folder / "store.json.tmp"));
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAll) {
    auto store = KeyValueStore::Open(folder);
    store->SetString("a", "1");
    store->SetString("b", "2");
    store->DeleteKey("a");
    // Deleting an unknown key must do nothing and leave "b" in place.
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetString("b"), "2");
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(KeyValueStore::Open(folder)->HasKey("a"));
    store->DeleteAll();
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(KeyValueStore::Open(folder)->HasKey("b"));
}

TEST_F(KeyValueStoreTest, EachSaveKeepsThePreviousDocumentAsBackup) {
    auto store = KeyValueStore::Open(folder);
    store->SetString("k", "first");
    ASSERT_TRUE(store->Save());
    // The first save has no earlier document to keep, so no backup appears yet.
    EXPECT_FALSE(fs::exists(folder / "store.json.bak"));
    store->SetString("k", "second");
    ASSERT_TRUE(store->Save());
    store->SetString("k", "third");
    ASSERT_TRUE(store->Save());
    // The backup trails by exactly one save: after first, second, third it holds "second" while
    // store.json holds "third".
    EXPECT_NE(Read(folder / "store.json.bak").find("second"), std::string::npos);
    EXPECT_NE(Read(folder / "store.json").find("third"), std::string::npos);
}

TEST_F(KeyValueStoreTest, FailureBeforeTheRenameLeavesTheOldValueReadable) {
    auto store = KeyValueStore::Open(folder);
    store->SetString("Data", "old");
    ASSERT_TRUE(store->Save());

    fs::path seenTemporary;
    // Save calls the hook with the path of the finished temporary file, and returning true makes
    // the save fail there, before store.json is replaced.
    KeyValueStore::SetSaveFailureHookForTests([&](const fs::path& temporary) {
        seenTemporary = temporary;
        // The new document is complete on disk at this point.
        EXPECT_NE(Read(temporary).find("new"), std::string::npos);
        return true;
    });
    LogCapture log;
    store->SetString("Data", "new");
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains((folder / "store.json").string()));
    // A failed save also has to clean up its temporary file.
    EXPECT_FALSE(fs::exists(seenTemporary));
    EXPECT_EQ(KeyValueStore::Open(folder)->GetString("Data"), "old");

    KeyValueStore::SetSaveFailureHookForTests({});
    // No second SetString is needed: the failed save kept "new" in memory, so once the hook is
    // cleared a plain retry writes it.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(KeyValueStore::Open(folder)->GetString("Data"), "new");
}

TEST_F(KeyValueStoreTest, UnwritableFolderLogsOnceAndReturnsFalse) {
    // A plain file where the folder should be: no user, root included, can write beneath it.
    Write(folder / "blocker", "x");
    auto store = KeyValueStore::Open(folder / "blocker" / "saves");
    store->SetString("k", "v");
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The blocking file must not be replaced by a folder to make the save succeed.
    EXPECT_EQ(Read(folder / "blocker"), "x");
}

TEST_F(KeyValueStoreTest, FullDiskLeavesTheOldFileIntact) {
    auto store = KeyValueStore::Open(folder);
    store->SetString("Data", "old");
    ASSERT_TRUE(store->Save());
    // The temporary file's name taken by a folder makes its creation fail like a full disk would.
    fs::create_directory(folder / "store.json.tmp");
    store->SetString("Data", "new");
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The folder that took the temporary name is still there, so this also shows that such a
    // leftover does not stop the next Open from reading store.json.
    EXPECT_EQ(KeyValueStore::Open(folder)->GetString("Data"), "old");
}

TEST_F(KeyValueStoreTest, DamagedFileIsRecoveredFromTheBackup) {
    Write(folder / "store.json", "{\n    \"Data\": \"half");
    Write(folder / "store.json.bak", "{\"Data\": \"good\"}");
    LogCapture log;
    auto store = KeyValueStore::Open(folder);
    EXPECT_EQ(store->GetString("Data"), "good");
    // One message has to carry everything: the damaged path, the position and the backup used.
    // ASSERT rather than EXPECT, because front() on an empty list would be undefined.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Lines().front().Text;
    EXPECT_NE(line.find((folder / "store.json").string()), std::string::npos) << line;
    EXPECT_NE(line.find("line 2"), std::string::npos) << line;
    EXPECT_NE(line.find("store.json.bak"), std::string::npos) << line;
    // The damaged text is kept, not overwritten.
    ASSERT_EQ(Corrupt().size(), 1u);
    EXPECT_EQ(Read(Corrupt().front()), "{\n    \"Data\": \"half");
    // Named by the UTC time it was found: store.json.corrupt-YYYYMMDDTHHMMSSZ.
    const std::string name = Corrupt().front().filename().string();
    // Checks the shape, not the calendar: months run 01 to 12, but a day such as 39 would pass.
    // Second 60 is accepted, so a leap second cannot fail the test.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(store\.json\.corrupt-20\d{2}(0[1-9]|1[0-2])[0-3]\dT[0-2]\d[0-5]\d[0-6]\dZ)"))) << name;
}

TEST_F(KeyValueStoreTest, DamagedFileWithoutBackupIsMovedAside) {
    struct Case {
        const char* Text;
        const char* Fragment;
    };
    // 100000 nested arrays must end in an ordinary error, not an exhausted stack. The string is a
    // named local because the case table keeps only its c_str() pointer.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Covers broken syntax, a root that is not an object, a value that is not a string, an empty
    // file, an overflowing number and excess depth. Positions count from 1: in the overflow case
    // 1e400 starts at the 20th character, and in the deep case the 129th bracket is the first
    // beyond 128 levels. One bad value rejects the whole file, even with a good "Data" beside it.
    const Case cases[] = {
        {"not json", "line 1"},
        {"[\"a\"]", "array"},
        {"{\"Data\": 3}", "/Data"},
        {"", "line 1"},
        {"{\"Data\": \"x\", \"n\": 1e400}", "line 1, column 20: number overflow parsing '1e400'"},
        {deep.c_str(), "line 1, column 129: nested deeper than 128"},
    };
    for (const Case& c : cases) {
        // Without a fresh folder the copy moved aside by the previous case would still be there
        // and the count of one would fail.
        fs::remove_all(folder);
        fs::create_directories(folder);
        Write(folder / "store.json", c.Text);
        LogCapture log;
        auto store = KeyValueStore::Open(folder);
        EXPECT_FALSE(store->HasKey("Data"));
        // Only the first 40 characters are printed, since the deep case is 200000 long.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << std::string(c.Text).substr(0, 40);
        EXPECT_TRUE(log.Contains(c.Fragment)) << log.Lines().front().Text;
        EXPECT_TRUE(log.Contains((folder / "store.json").string()));
        ASSERT_EQ(Corrupt().size(), 1u) << std::string(c.Text).substr(0, 40);
        EXPECT_EQ(Read(Corrupt().front()), c.Text);
        // Saving afterwards writes a fresh file and leaves the moved copy alone.
        store->SetString("k", "v");
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(Read(Corrupt().front()), c.Text);
    }
}

// With both files damaged the store starts empty and logs a single error for the pair. Only
// store.json is moved aside; the backup stays where it was, unchanged.
TEST_F(KeyValueStoreTest, DamagedBackupToo) {
    Write(folder / "store.json", "{");
    Write(folder / "store.json.bak", "{\"Data\": ");
    LogCapture log;
    auto store = KeyValueStore::Open(folder);
    EXPECT_FALSE(store->HasKey("Data"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(Corrupt().size(), 1u);
    EXPECT_EQ(Read(folder / "store.json.bak"), "{\"Data\": ");
}

TEST_F(KeyValueStoreTest, UnreadableFileIsNeverOverwritten) {
    // A folder under the file's name exists but cannot be read as a document, which is different
    // from a missing file. Open logs one error and Save then refuses with a second, so content
    // that could not be read is not replaced.
    fs::create_directory(folder / "store.json");
    LogCapture log;
    auto store = KeyValueStore::Open(folder);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    store->SetString("k", "v");
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(fs::is_directory(folder / "store.json"));
}

TEST_F(KeyValueStoreTest, MissingFileWithABackupReadsTheBackup) {
    // What a save leaves if it stopped between moving the old file away and renaming the new one.
    Write(folder / "store.json.bak", "{\"Data\": \"last good\"}");
    LogCapture log;
    EXPECT_EQ(KeyValueStore::Open(folder)->GetString("Data"), "last good");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(KeyValueStoreTest, StaticFacadeUsesTheDefaultStore) {
    // From here on the static calls work on this store, so the value is only expected on disk
    // after the explicit Save.
    KeyValueStore::SetDefault(KeyValueStore::Open(folder));
    KeyValueStore::SetString("Data", "x");
    EXPECT_TRUE(KeyValueStore::HasKey("Data"));
    EXPECT_TRUE(KeyValueStore::Save());
    EXPECT_EQ(KeyValueStore::Open(folder)->GetString("Data"), "x");
}

TEST_F(KeyValueStoreTest, LazyDefaultOpensUnderThePersistentFolderAndSavesEachChange) {
    Application::SetPersistentDataPath((folder / "persist").string());
    // Dropping the default makes the next static call open one itself, under the path set just
    // above, so that path has to be set first.
    KeyValueStore::SetDefault(nullptr);
    KeyValueStore::SetString("Data", "saved at once");
    // Save is not called anywhere in this test: a default opened this way writes each SetString
    // and DeleteKey through to disk, and a second store sees the change at once.
    EXPECT_EQ(KeyValueStore::Open(folder / "persist")->GetString("Data"), "saved at once");
    KeyValueStore::DeleteKey("Data");
    EXPECT_FALSE(KeyValueStore::Open(folder / "persist")->HasKey("Data"));
    // The path is static and TearDown does not reset it, so it is cleared here before the folder
    // it names is deleted.
    Application::ClearPersistentDataPath();
}

} // namespace
