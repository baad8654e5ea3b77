#pragma once
// A save store in a temporary folder, a fresh GameData and a fixed device language.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "data/Clock.h"
#include "data/GameData.h"
#include "engine/core/Application.h"
#include "engine/core/KeyValueStore.h"

class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("data-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        Reopen();
    }
    void TearDown() override {
        Frame::GameData::DestroyInstance();
        engine::KeyValueStore::SetDefault(nullptr);
        engine::Application::ClearSystemLanguage();
        Frame::Clock::UseSystem();
        std::filesystem::remove_all(folder);
    }

    // A restart: the store is read from the disk again and GameData starts fresh.
    void Reopen() {
        Frame::GameData::DestroyInstance();
        auto store = engine::KeyValueStore::Open(folder);
        store->SetSaveOnChange(true);
        engine::KeyValueStore::SetDefault(std::move(store));
    }

    // Writes a store file whose "Data" is `document` (and nothing else).
    void WriteStore(const std::string& file, const std::string& document) {
        nlohmann::ordered_json store;
        store["Data"] = document;
        std::ofstream(folder / file, std::ios::binary) << store.dump(4);
    }

    static Frame::GameData& Data() { return Frame::GameData::Instance(); }
    static Player& PlayerData() { return Data().JsonData().PlayerData; }
    static std::string Stored() { return engine::KeyValueStore::GetString(Frame::GameData::Key); }

    std::filesystem::path folder;
};
