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
#include "engine/core/World.h"
#include "frame/Message.h"
#include "frame/MessageCenter.h"
#include "frame/StaticState.h"

// Counts the messages of one type that the message center delivers.
class MessageCounter : public Frame::IMessage {
public:
    explicit MessageCounter(std::string type) : type(std::move(type)) {}
    void message(const std::shared_ptr<Frame::s_message>& message) override {
        if (message->m_type == type) ++Count;
    }
    int Count = 0;

private:
    std::string type;
};

class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Frame::StaticState::ResetAllForTests();
        Frame::MessageCenter::Instance()->add_handle(&languageMessages);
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
        Frame::StaticState::ResetAllForTests();
    }

    // Delivers what was posted.
    void Deliver() { world.Step(1.0f / 60); }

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

    engine::World world;
    MessageCounter languageMessages{"ChangeLanguage"};
    std::filesystem::path folder;
};
