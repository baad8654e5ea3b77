#include "data/GameData.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>

#include "data/Clock.h"
#include "data/GameSystem.h"
#include "frame/SoundManager.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"

namespace Frame {

namespace {

const char* const StoreSource = "store.json:/Data";
const char* const BackupSource = "store.json.bak:/Data";

const char* DataTypeName(DataType type) {
    switch (type) {
    case DataType::None: return "None";
    case DataType::Gold: return "Gold";
    case DataType::Level: return "Level";
    case DataType::Day: return "Day";
    case DataType::Gem: return "Gem";
    }
    return nullptr;
}

// Two's complement addition, as the game's counters have always wrapped.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A fresh key for a damaged document: "Data.unreadable-20240305T090702Z" (UTC), never reused.
std::string AsideKey() {
    const auto now = std::chrono::floor<std::chrono::seconds>(Clock::Now());
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{now - day};
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    const std::string base = std::string(GameData::Key) + ".unreadable-" + stamp;
    std::string key = base;
    for (int n = 1; engine::KeyValueStore::HasKey(key); ++n) key = base + "-" + std::to_string(n);
    return key;
}

// The language member of a document that no longer parses (for instance cut short after it):
// 1 or 2 after "language" and a colon; anything else recovers nothing.
std::optional<Language> SalvageLanguage(std::string_view text) {
    const std::string_view name = "\"language\"";
    const size_t at = text.find(name);
    if (at == std::string_view::npos) return std::nullopt;
    size_t i = at + name.size();
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    };
    skipBlanks();
    if (i >= text.size() || text[i] != ':') return std::nullopt;
    ++i;
    skipBlanks();
    if (i >= text.size()) return std::nullopt;
    const char digit = text[i];
    const bool ends = i + 1 >= text.size() || text[i + 1] == ',' || text[i + 1] == '}' || text[i + 1] == ' ' || text[i + 1] == '\r' ||
                      text[i + 1] == '\n';
    if (!ends) return std::nullopt;
    if (digit == '1') return Language::Ch;
    if (digit == '2') return Language::En;
    return std::nullopt;
}

} // namespace

GameData::GameData() {
    // The sound manager asks the save's switch through its seam (the framework sits below).
    SoundManager::IsSoundOn = [] { return Instance().JsonData().PlayerData.sound; };
}


void GameData::Init() {
    LoadCofig();
    ReadJson();
}

GameData::Stored GameData::Parse(std::string_view text, Frame::JsonData& into, std::string_view source) {
    const std::optional<engine::json::Value> parsed = engine::json::Read(text, source);
    if (!parsed) return Stored::Unreadable;
    const engine::json::Value& value = *parsed;
    if (!value.is_object()) {
        engine::Log::Error(std::string(source) + ": the save document is " + value.type_name() + ", not an object");
        return Stored::Unreadable;
    }
    Frame::JsonData data;
    // Missing members keep their defaults; each wrong one logs a line and keeps its default.
    engine::json::FromValue(value, data, source);
    into = std::move(data);
    const auto player = value.find("PlayerData");
    const bool hasLanguage = player != value.end() && player->is_object() && player->contains("language") &&
                             player->at("language").is_number_integer();
    return hasLanguage ? Stored::Document : Stored::DocumentWithoutLanguage;
}

void GameData::ReadJson() {
    hasRead = true;
    const std::string text = engine::KeyValueStore::GetString(Key);
    if (text.empty()) {
        InitData();
        return;
    }
    Frame::JsonData data;
    switch (Parse(text, data, StoreSource)) {
    case Stored::Document:
        jsonData = std::move(data);
        break;
    case Stored::DocumentWithoutLanguage:
        jsonData = std::move(data);
        Data::GameSystem::AdaptLanguage();
        break;
    case Stored::Unreadable:
        Recover(text);
        return;
    }
    // Every boot rewrites the document in the writer's form.
    SaveJson();
}

// The stored text is not a save document: keep it under a key of its own, then take the
// backup's document if it is good, else start over keeping what language can be salvaged.
void GameData::Recover(const std::string& text) {
    // Read the backup before anything is written: each save replaces it.
    const std::optional<std::string> backup = engine::KeyValueStore::GetBackupString(Key);
    const std::string aside = AsideKey();
    // The damaged text and the recovered document are written in one save that leaves the
    // backup alone: the damaged file never becomes store.json.bak, so a good copy is on the
    // disk at every instant (tests/data/RecoveryCrashTest.cpp stops it at every step).
    auto keep = [&] {
        engine::KeyValueStore::SetStrings({{aside, text}, {std::string(Key), engine::json::ToText(jsonData)}},
                                          engine::KeyValueFile::Backup::Keep);
    };

    Frame::JsonData data;
    const Stored fromBackup = backup && !backup->empty() ? Parse(*backup, data, BackupSource) : Stored::Unreadable;
    if (fromBackup != Stored::Unreadable) {
        jsonData = std::move(data);
        engine::Log::Error(std::string(StoreSource) + ": not a save document; the text is kept under the key \"" + aside +
                           "\" and the backup store.json.bak is used");
        if (fromBackup == Stored::DocumentWithoutLanguage) Data::GameSystem::AdaptLanguage();
        keep();
        return;
    }
    jsonData = Frame::JsonData{};
    const std::optional<Language> language = SalvageLanguage(text);
    engine::Log::Error(std::string(StoreSource) + ": not a save document and no usable backup; the text is kept under the key \"" +
                       aside + "\" and the game starts from the defaults" + (language ? " with the stored language" : ""));
    if (language) jsonData.PlayerData.language = *language;
    else Data::GameSystem::AdaptLanguage();
    keep();
}

void GameData::InitData() {
    Data::GameSystem::AdaptLanguage();
    SaveJson();
}

void GameData::SaveJson() { engine::KeyValueStore::SetString(Key, engine::json::ToText(jsonData)); }

void GameData::UpdateData() { SaveJson(); }

std::int32_t GameData::AddData(DataType _type, std::int32_t _num) {
    Player& player = jsonData.PlayerData;
    std::int32_t* counter = nullptr;
    switch (_type) {
    case DataType::Gold: counter = &player.gold; break;
    case DataType::Level: counter = &player.level; break;
    case DataType::Day: counter = &player.day; break;
    case DataType::Gem: counter = &player.gem; break;
    case DataType::None: break;
    }
    if (!counter) {
        const char* name = DataTypeName(_type);
        engine::Log::Error(std::string("未识别奖励类型：") + (name ? name : std::to_string(static_cast<std::int32_t>(_type))));
        SaveJson();
        return -1;
    }
    *counter = WrappingAdd(*counter, _num);
    SaveJson();
    return *counter;
}

} // namespace Frame
