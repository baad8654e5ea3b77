/*
 * Holds the player's progress, settings and sign-in state, with the defaults of a new save. Each
 * record passes its members as name and reference pairs to a visitor, and the root passes on both
 * records, so the same listing serves whatever visitor is given.
 */
#pragma once
// The records of the save document. Member order is the document's order: do not reorder.

#include <cstdint>
#include <string>

#include "frame/CommonEnums.h"

struct Player {
    std::int32_t gold = 0;
    std::int32_t gem = 0;
    std::int32_t day = 1;
    std::int32_t level = 1;
    std::string refreshData;
    std::string registerTime;
    std::int32_t PlayerBallID = 1;
    // None counts as not English, so texts come out in the CN column until a language is chosen.
    Language language = Language::None;
    bool music = true;
    bool sound = true;
    bool shake = true;
    std::string gameID = "200901";
    std::string UUID;
    std::string country;
    std::string dayTotalNums;
    std::string dayBeginNums;
    bool RemoveAd = false;

    // The quoted names are the document's keys: renaming one loses touch with existing saves, and
    // a member not listed here is not visited at all.
    template <class V> void Visit(V& v) {
        v("gold", gold); v("gem", gem); v("day", day); v("level", level); v("refreshData", refreshData);
        v("registerTime", registerTime); v("PlayerBallID", PlayerBallID); v("language", language); v("music", music);
        v("sound", sound); v("shake", shake); v("gameID", gameID); v("UUID", UUID); v("country", country);
        v("dayTotalNums", dayTotalNums); v("dayBeginNums", dayBeginNums); v("RemoveAd", RemoveAd);
    }
};

struct SignData {
    std::int32_t loginDay = 0;
    std::string loginData;
    std::int32_t signDay = 0;
    bool signToday = false;

    template <class V> void Visit(V& v) { v("loginDay", loginDay); v("loginData", loginData); v("signDay", signDay); v("signToday", signToday); }
};

namespace Frame {

// The root of the save document: {"PlayerData": {...}, "SignData": {...}}.
class JsonData {
public:
    Player PlayerData;
    ::SignData SignData;

    template <class V> void Visit(V& v) { v("PlayerData", PlayerData); v("SignData", SignData); }
};

} // namespace Frame
