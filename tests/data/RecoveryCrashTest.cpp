// A damaged save document recovered from the backup, the boot killed at every step of the
// recovery: the next boot still finds the backup's document. The recovery used to set the
// damaged text aside with a save of its own, which made the damaged file the backup before
// the recovered document was written.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "tests/core/FaultyFiles.h"
#include "tests/data/SaveFixture.h"

namespace {

class RecoveryCrash : public SaveFixture {
protected:
    void BootWith(std::shared_ptr<engine::StoreFiles> files) {
        Frame::GameData::DestroyInstance();
        auto store = engine::KeyValueStore::Open(folder, std::move(files));
        store->SetSaveOnChange(true);
        engine::KeyValueStore::SetDefault(std::move(store));
        Data().ReadJson();
    }
    // The backup's document: level 7, 55 gold, English.
    static std::string Good() {
        Frame::JsonData data;
        data.PlayerData.level = 7;
        data.PlayerData.gold = 55;
        data.PlayerData.language = Language::En;
        return engine::json::ToText(data);
    }
    void Prepare(const std::string& damaged) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        WriteStore("store.json", damaged);
        WriteStore("store.json.bak", Good());
    }
};

TEST_F(RecoveryCrash, KilledAtAnyStepTheNextBootFindsTheBackupsDocument) {
    const std::string good = Good();
    // Cut short, and whole but with a number no double holds.
    const std::string overflow = std::string(good).replace(good.find("\"gold\": 55"), 10, "\"gold\": 1e400");
    for (const std::string& damaged : {good.substr(0, good.size() / 2), overflow}) {
        SCOPED_TRACE(damaged.substr(0, 60));
        Prepare(damaged);
        auto counting = FaultyFiles::Counting();
        {
            engine::LogCapture quiet;
            BootWith(counting);
        }
        ASSERT_EQ(PlayerData().level, 7);
        const int steps = counting->Steps();
        ASSERT_GE(steps, 5);
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE("killed at step " + std::to_string(k) + " of " + std::to_string(steps));
            Prepare(damaged);
            {
                engine::LogCapture quiet;
                BootWith(FaultyFiles::Stop(k));
            }
            // The next boot, on the real disk.
            engine::LogCapture quiet;
            Reopen();
            Data().ReadJson();
            EXPECT_EQ(PlayerData().level, 7);
            EXPECT_EQ(PlayerData().gold, 55);
            EXPECT_EQ(PlayerData().language, Language::En);
            // And the one after that too: a boot that recovered must not have spent the copy.
            Reopen();
            Data().ReadJson();
            EXPECT_EQ(PlayerData().level, 7);
        }
    }
}

TEST_F(RecoveryCrash, TheRecoveredBootKeepsTheDamagedTextAndTheBackup) {
    const std::string good = Good();
    Prepare(good.substr(0, 40));
    engine::LogCapture log;
    BootWith(nullptr);
    EXPECT_EQ(PlayerData().level, 7);
    EXPECT_EQ(Stored(), good);
    // The backup is still the good document, not the damaged file.
    auto backup = engine::KeyValueStore::GetBackupString(Frame::GameData::Key);
    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(*backup, good);
    EXPECT_TRUE(log.Contains("Data.unreadable-"));
}

} // namespace
