/*
 * Converts local times to text and back, and builds on that the clock readers, the daily refresh
 * and the day counter kept in the save. Time comes from Clock, so a clock fixed there drives all
 * of it. The daily steps share stamps in GameData's record: one call writes a stamp, and a later
 * call parses it to decide whether a day has passed. ResetData splits its stamp by itself, while
 * GameDayCount reads both of its own through ParseLocalTime.
 */
#include "data/Calendar.h"

#include <charconv>
#include <chrono>
#include <cstdio>

#include "data/GameData.h"
#include "data/GameSystem.h"
#include "engine/core/Log.h"

namespace Frame {

namespace {

using namespace std::chrono;

// Reads digits [minDigits, maxDigits] at `at`; advances past them.
bool Number(std::string_view text, size_t& at, int minDigits, int maxDigits, int& out) {
    // The scan stops at maxDigits, so surplus digits are left to fail the caller's next check:
    // "20245/3/5" yields 2024, then '5' is no separator.
    size_t end = at;
    while (end < text.size() && end - at < static_cast<size_t>(maxDigits) && text[end] >= '0' && text[end] <= '9') ++end;
    // A failure leaves both `at` and `out` untouched.
    if (end - at < static_cast<size_t>(minDigits)) return false;
    std::from_chars(text.data() + at, text.data() + end, out);
    at = end;
    return true;
}

// The end of the text counts as a mismatch, so callers need no bounds check before it.
bool Expect(std::string_view text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// Whole seconds from a local time to now (negative for the future).
std::int64_t SecondsSince(const LocalTime& then) {
    // The cast truncates toward zero, so less than a second either way gives 0.
    return duration_cast<seconds>(Clock::Now() - Clock::FromLocal(then)).count();
}

} // namespace

namespace Calendar {
// Month, day and hour are unpadded but minute and second have two digits, the widths
// ParseLocalTime demands.
std::string DateTimeText(const LocalTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
    return text;
}

std::string ShortDateText(const LocalTime& t) {
    return std::to_string(t.Year) + "/" + std::to_string(t.Month) + "/" + std::to_string(t.Day);
}

std::optional<LocalTime> ParseLocalTime(std::string_view text) {
    LocalTime t;
    size_t at = 0;
    if (!Number(text, at, 4, 4, t.Year)) return std::nullopt;
    if (at >= text.size() || (text[at] != '/' && text[at] != '-')) return std::nullopt;
    // The first separator is remembered because the second must match it: "2024/3-5" is refused.
    const char separator = text[at++];
    if (!Number(text, at, 1, 2, t.Month) || !Expect(text, at, separator) || !Number(text, at, 1, 2, t.Day)) return std::nullopt;
    if (at < text.size()) {
        if (!Expect(text, at, ' ')) return std::nullopt;
        if (!Number(text, at, 1, 2, t.Hour) || !Expect(text, at, ':') || !Number(text, at, 2, 2, t.Minute)) return std::nullopt;
        if (!Expect(text, at, ':') || !Number(text, at, 2, 2, t.Second) || at != text.size()) return std::nullopt;
    }
    // The calendar check refuses dates such as 2023/2/29. The time needs only upper limits, since
    // Number accepts no sign.
    const year_month_day date{year{t.Year}, month{static_cast<unsigned>(t.Month)}, day{static_cast<unsigned>(t.Day)}};
    if (!date.ok() || t.Hour > 23 || t.Minute > 59 || t.Second > 59) return std::nullopt;
    return t;
}

} // namespace Calendar

} // namespace Frame

// The calendar readers of the data room's GameSystem, beside the date texts they share.
namespace Data {

using namespace Frame;

std::int32_t GameSystem::GetYear() { return Clock::LocalNow().Year; }
std::int32_t GameSystem::GetMonth() { return Clock::LocalNow().Month; }
std::int32_t GameSystem::GetDay() { return Clock::LocalNow().Day; }
std::int32_t GameSystem::GetHour() { return Clock::LocalNow().Hour; }
std::int32_t GameSystem::GetMinute() { return Clock::LocalNow().Minute; }
std::int32_t GameSystem::GetSecond() { return Clock::LocalNow().Second; }

// Yields, for example, "2024/3/5/9/7/2". ResetData depends on the first three parts being year,
// month and day; ParseLocalTime refuses this form.
std::string GameSystem::GetData() {
    // Each part reads the clock anew, as the six readers do.
    return std::to_string(GetYear()) + "/" + std::to_string(GetMonth()) + "/" + std::to_string(GetDay()) + "/" +
           std::to_string(GetHour()) + "/" + std::to_string(GetMinute()) + "/" + std::to_string(GetSecond());
}

// One clock reading serves all six fields, so they belong to the same second.
std::string GameSystem::GetHttpData() {
    const LocalTime t = Clock::LocalNow();
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
    return text;
}

// Whole minutes, truncated: 119 seconds give 1. Unreadable text also gives 0, and a future time a
// negative count.
std::int32_t GameSystem::OutlineTime(const std::string& _leaveTime) {
    const std::optional<LocalTime> left = Calendar::ParseLocalTime(_leaveTime);
    if (!left) {
        engine::Log::Error("OutlineTime: \"" + std::string(_leaveTime) + "\" is not a date and time");
        return 0;
    }
    return static_cast<std::int32_t>(SecondsSince(*left) / 60);
}

// Counts from the Unix epoch, so the zone set in Clock has no effect on it.
std::int64_t GameSystem::MsTime() {
    return floor<milliseconds>(Clock::Now().time_since_epoch()).count();
}

// An empty stamp refreshes at once. Otherwise any later date has at least one larger part: from
// 2024/3/31 to 2024/4/1 the day shrinks but the month grows.
void GameSystem::ResetData() {
    const std::string& stamp = GameData::Instance().JsonData().PlayerData.refreshData;
    if (!stamp.empty()) {
        int stored[3] = {};
        size_t at = 0;
        for (int i = 0; i < 3; ++i) {
            const size_t end = stamp.find('/', at);
            const std::string_view part = std::string_view(stamp).substr(at, end == std::string::npos ? std::string::npos : end - at);
            const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), stored[i]);
            // The pointer test refuses parts with trailing characters, such as "5x".
            if (part.empty() || ec != std::errc{} || ptr != part.data() + part.size()) {
                engine::Log::Error("ResetData: the refresh stamp \"" + stamp + "\" is not year/month/day/...; nothing changes");
                return;
            }
            // Only the day may be the last part; anything after its slash is ignored.
            if (end == std::string::npos && i < 2) {
                engine::Log::Error("ResetData: the refresh stamp \"" + stamp + "\" is not year/month/day/...; nothing changes");
                return;
            }
            at = end + 1;
        }
        // Part by part, not as a date: a clock set back to a larger day of month still refreshes.
        const bool later = GetYear() > stored[0] || GetMonth() > stored[1] || GetDay() > stored[2];
        if (!later) return;
    }
    // Storing today's stamp makes further calls on the same day return early.
    GameData::Instance().RefreshDay(GetData());
}

void GameSystem::GameDayCount() {
    GameData& data = GameData::Instance();
    Player& player = data.JsonData().PlayerData;
    if (player.dayBeginNums.empty()) {
        // Both stamps start equal. The begin stamp then stays fixed, while the total stamp moves
        // with each counted day.
        player.dayBeginNums = player.dayTotalNums = Calendar::DateTimeText(Clock::LocalNow());
        engine::Log::Info("天数打点");
        data.SaveJson();
        return;
    }
    const std::optional<LocalTime> total = Calendar::ParseLocalTime(player.dayTotalNums);
    const std::optional<LocalTime> begin = Calendar::ParseLocalTime(player.dayBeginNums);
    if (!total || !begin) {
        engine::Log::Error("GameDayCount: the day counter stamps \"" + player.dayBeginNums + "\" and \"" + player.dayTotalNums +
                           "\" do not both read as dates; nothing changes");
        return;
    }
    // Integer division: 86399 seconds are still 0 days. A stamp in the future returns here too.
    if (SecondsSince(*total) / 86400 < 1) return;
    // Dropping the time makes the next count due from midnight. Begun 2024/3/5 9:07:02, the first
    // count waits until 9:07:02 on 3/6; the stamp "2024/3/6" then allows another at 0:00 on 3/7.
    player.dayTotalNums = Calendar::ShortDateText(Clock::LocalNow());
    engine::Log::Info("天数打点:day" + std::to_string(SecondsSince(*begin) / 86400));
    data.SaveJson();
}

} // namespace Data

namespace Frame {

void GameData::SignToday() {
    // Adding as unsigned makes the counter wrap at its maximum, where signed overflow would be
    // undefined.
    jsonData.SignData.signDay = static_cast<std::int32_t>(static_cast<std::uint32_t>(jsonData.SignData.signDay) + 1u);
    jsonData.SignData.loginData = Data::GameSystem::GetData();
    jsonData.SignData.signToday = true;
    SaveJson();
}

// Clears only the signed-today flag; the signDay count is kept.
void GameData::RefreshDay(std::string _refreshData) {
    jsonData.PlayerData.refreshData = std::move(_refreshData);
    jsonData.SignData.signToday = false;
    SaveJson();
}

} // namespace Frame
