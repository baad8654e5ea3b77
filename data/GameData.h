#pragma once
// The player's saved state and the translation table: one instance for the whole run.
// The save document is the text under the key "Data" of the engine's key-value store; see
// docs/save-data.md for its exact form and for what happens to a damaged one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/SaveRecords.h"
#include "data/Tables.h"
#include "frame/CommonEnums.h"
#include "frame/Singleton.h"

namespace Frame {

// One for the process, made on first use (Singleton: Instance, ResetForTests).
class GameData : public Singleton<GameData> {
public:
    // The store key of the save document.
    static constexpr const char* Key = "Data";

    GameData();

    // Forgets the instance so the next Instance() makes a fresh one (tests, a host's restart);
    // the same as ResetForTests.
    static void DestroyInstance() { ResetForTests(); }

    Frame::JsonData& JsonData() { return jsonData; }
    void SetJsonData(Frame::JsonData data) { jsonData = std::move(data); }

    // Loads the translation table "Configs/Translation"; a missing or broken one leaves an
    // empty table (one log line), so every text shows as authored.
    void LoadCofig();
    void ReadJson();
    // Whether ReadJson has run since the instance was made.
    bool HasRead() const { return hasRead; }
    void InitData();
    void SaveJson();
    void Init();
    void UpdateData();
    std::int32_t AddData(DataType _type, std::int32_t _num);

    void SignToday();
    void RefreshDay(std::string _refreshData);

    Translations translation;

private:
    // What the stored text held; see ReadJson.
    enum class Stored { Document, DocumentWithoutLanguage, Unreadable };
    static Stored Parse(std::string_view text, Frame::JsonData& into, std::string_view source);
    void Recover(const std::string& text);

    Frame::JsonData jsonData;
    bool hasRead = false;
};

} // namespace Frame
