// Crash points of the store: a save or a recovery stopped at every one of its steps leaves a
// disk on which the next boot finds the last good document, the way databases test commits.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "tests/core/FaultyFiles.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("storecrash-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void Fresh() {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name, std::ios::binary) << text; }

    // A boot with the real file system: what the player would find.
    std::string Boot(const std::string& key = "Data") { return KeyValueStore::Open(folder)->GetString(key, "<none>"); }

    // The number of steps a run takes with no fault.
    template <class Run>
    int StepsOf(Run run) {
        auto counting = FaultyFiles::Counting();
        run(counting);
        return counting->Steps();
    }

    fs::path folder;
};

// Two good saves, then a third stopped at step k: the document is the second or the third,
// whole, for every k; the third only once its rename has happened.
TEST_F(StoreCrashTest, ASaveKilledAtAnyStepLeavesTheLastGoodDocument) {
    for (bool noLinks : {false, true}) {
        auto prepare = [&] {
            Fresh();
            auto store = KeyValueStore::Open(folder);
            store->SetString("Data", "first");
            ASSERT_TRUE(store->Save());
            store->SetString("Data", "second");
            ASSERT_TRUE(store->Save());
        };
        auto save = [&](const std::shared_ptr<FaultyFiles>& files) {
            files->NoLinks = noLinks;
            auto store = KeyValueStore::Open(folder, files);
            store->SetString("Data", "third");
            return store->Save();
        };
        prepare();
        const int steps = StepsOf(save);
        ASSERT_GE(steps, 6) << "make folder, write, flush, the backup's steps, rename, flush folder";
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE("step " + std::to_string(k) + (noLinks ? " without hard links" : ""));
            prepare();
            LogCapture quiet;
            auto files = FaultyFiles::Stop(k);
            EXPECT_FALSE(save(files) && files->Stopped() && k < steps);
            const std::string found = Boot();
            EXPECT_TRUE(found == "second" || found == "third") << found << " after " << files->Names().back();
            // The rename of the new text is the commit: before it the old text, after it the new.
            bool committed = false;
            for (int i = 0; i + 1 < static_cast<int>(files->Names().size()); ++i) committed |= files->Names()[i] == "rename store.json.tmp";
            EXPECT_EQ(found, committed ? "third" : "second") << files->Names().back();
            // And the boot after that can save again.
            auto again = KeyValueStore::Open(folder);
            again->SetString("Data", "fourth");
            EXPECT_TRUE(again->Save());
            EXPECT_EQ(Boot(), "fourth");
        }
    }
}

// The first save of all, stopped anywhere: nothing or the whole document, never half of one.
TEST_F(StoreCrashTest, TheFirstSaveKilledAtAnyStepLeavesNothingOrTheDocument) {
    auto save = [&](const std::shared_ptr<FaultyFiles>& files) {
        auto store = KeyValueStore::Open(folder, files);
        store->SetString("Data", "first");
        return store->Save();
    };
    fs::remove_all(folder);
    const int steps = StepsOf(save);
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        fs::remove_all(folder);
        LogCapture quiet;
        save(FaultyFiles::Stop(k));
        const std::string found = Boot();
        EXPECT_TRUE(found == "<none>" || found == "first") << found;
    }
}

// A torn store.json and a good backup: the boot moves the torn file aside, reads the backup
// and saves. Stopped at any step of that, the next boot still finds the backup's document.
TEST_F(StoreCrashTest, ARecoveryKilledAtAnyStepKeepsTheGoodCopy) {
    for (bool noLinks : {false, true}) {
        auto prepare = [&] {
            Fresh();
            Write("store.json", "{\n    \"Data\": \"ne");
            Write("store.json.bak", "{\n    \"Data\": \"good\"\n}\n");
        };
        auto boot = [&](const std::shared_ptr<FaultyFiles>& files) {
            files->NoLinks = noLinks;
            auto store = KeyValueStore::Open(folder, files);
            // The game's first change after the boot.
            store->SetString("Other", "x");
            store->Save();
        };
        prepare();
        const int steps = StepsOf(boot);
        ASSERT_GE(steps, 6) << "the move aside, then a whole save";
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE("step " + std::to_string(k) + (noLinks ? " without hard links" : ""));
            prepare();
            LogCapture quiet;
            boot(FaultyFiles::Stop(k));
            EXPECT_EQ(Boot(), "good");
        }
    }
}

// A step that fails (full disk, refused rename) rather than a kill: the save reports it with
// one error line, the disk keeps the last good document, and the next save succeeds.
TEST_F(StoreCrashTest, AFailedStepIsOneErrorAndTheNextSaveWorks) {
    auto save = [&](const std::shared_ptr<FaultyFiles>& files, const std::string& value) {
        auto store = KeyValueStore::Open(folder, files);
        store->SetString("Data", value);
        return store->Save();
    };
    Fresh();
    ASSERT_TRUE(save(FaultyFiles::Counting(), "first"));
    const int steps = StepsOf([&](const std::shared_ptr<FaultyFiles>& files) { save(files, "first"); });
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        Fresh();
        ASSERT_TRUE(save(FaultyFiles::Counting(), "first"));
        LogCapture log;
        auto files = FaultyFiles::Fail(k);
        const bool saved = save(files, "second");
        const std::string found = Boot();
        if (saved) {
            // Only the folder's flush may fail without failing the save: a warning.
            EXPECT_EQ(found, "second");
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        } else {
            EXPECT_EQ(found, "first");
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains("injected failure")) << log.Lines().back().Text;
        }
        EXPECT_FALSE(fs::exists(folder / "store.json.tmp"));
        EXPECT_TRUE(save(FaultyFiles::Counting(), "third"));
        EXPECT_EQ(Boot(), "third");
    }
}

} // namespace
