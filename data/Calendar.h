#pragma once
// The date texts the save keeps. The clock readers and the daily steps are members of
// Data::GameSystem (data/GameSystem.h), defined in Calendar.cpp; all read Frame::Clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/Clock.h"

namespace Frame::Calendar {

// The device's default date-and-time form: "2024/3/5 9:07:02".
std::string DateTimeText(const LocalTime& time);
// The device's default short date form: "2024/3/5".
std::string ShortDateText(const LocalTime& time);
// Reads both forms above and "2024-03-05 09:07:02" (a date alone is its midnight); none if
// the text is not one of them or names no real date.
std::optional<LocalTime> ParseLocalTime(std::string_view text);

} // namespace Frame::Calendar
