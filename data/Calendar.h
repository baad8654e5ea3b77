#pragma once
// Clock readers, the date texts the save keeps, and the daily refresh / day counter steps.
// All read Frame::Clock, so tests can set the date.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/Clock.h"

namespace Frame::Calendar {

std::int32_t GetYear();
std::int32_t GetMonth();
std::int32_t GetDay();
std::int32_t GetHour();
std::int32_t GetMinute();
std::int32_t GetSecond();

// "2024/3/5/9/7/2": year, month, day, hour, minute, second, no leading zeros.
std::string GetData();
// "2024-03-05 09:07:02".
std::string GetHttpData();
// Whole minutes from `_leaveTime` to now, truncated toward zero; 0 (one log line) if it does not parse.
std::int32_t OutlineTime(std::string_view _leaveTime);
void ResetData();
std::int64_t MsTime();
void GameDayCount();

// The device's default date-and-time form: "2024/3/5 9:07:02".
std::string DateTimeText(const LocalTime& time);
// The device's default short date form: "2024/3/5".
std::string ShortDateText(const LocalTime& time);
// Reads both forms above and "2024-03-05 09:07:02" (a date alone is its midnight); none if
// the text is not one of them or names no real date.
std::optional<LocalTime> ParseLocalTime(std::string_view text);

} // namespace Frame::Calendar
