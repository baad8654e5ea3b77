#pragma once
// The data room's part of the game's static operations: the calendar and day tracking
// (defined in Calendar.cpp) and the interface language (Localisation.cpp, LocalisedText.cpp).
// Data::GameSystem is Frame::GameSystem with these added, and Data::Utils is Frame::Utils
// with the localised texts, so `GameSystem::AdaptLanguage` and `Utils::GetText` read as the
// game calls them wherever a room names its own (the rooms above build on these).

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/GameSystem.h"
#include "frame/Utils.h"

namespace engine {
class Font;
class Text;
} // namespace engine

namespace Data {

class GameSystem : public Frame::GameSystem {
public:
    // --- Calendar and day tracking ---
    // Components of the local date and time now, each read from the clock anew.
    static std::int32_t GetYear();
    static std::int32_t GetMonth();
    static std::int32_t GetDay();
    static std::int32_t GetHour();
    static std::int32_t GetMinute();
    static std::int32_t GetSecond();
    // "2024/3/5/9/7/2"
    static std::string GetData();
    // "2024-03-05 09:07:02"
    static std::string GetHttpData();
    // Whole minutes from the given local time to now; 0 with one log line if it does not read.
    static std::int32_t OutlineTime(const std::string& _leaveTime);
    // The daily refresh: clears the signed-in-today mark on a later calendar day.
    static void ResetData();
    // Milliseconds since 1970-01-01 UTC.
    static std::int64_t MsTime();
    // The day counter step: whole days since its first run, logged once a day.
    static void GameDayCount();

    // --- Localisation ---
    // Chooses the save's language from the device's and posts "ChangeLanguage" (first run only).
    static void AdaptLanguage();
};

class Utils : public Frame::Utils {
public:
    // `text` in the current language; with a label, shows it there in the display font at the
    // size for that language.
    static std::string GetText(const std::string& text, engine::Text* uiText, int CNFont, int ENFont);
    // Translates `text` and every text argument (rewritten in the caller's array), then fills
    // "{0}", "{1}" ... with the arguments. `uiText` is not used.
    static std::string GetText(const std::string& text, engine::Text* uiText, std::vector<std::any>& args);
    // The first font in the resource folder "Fonts" whose name contains "IMPACT"; none if none.
    static std::shared_ptr<engine::Font> GetFont();
};

} // namespace Data
