/*
 * Supplies the current instant and converts between instants and local civil time. One
 * process-wide state may override the instant, the zone or both; whatever is not overridden comes
 * from the system. Both conversions consult the same zone setting, so they stay inverse under a
 * fixed offset.
 */
#include "data/Clock.h"

#include <ctime>

namespace Frame {

namespace {

using namespace std::chrono;

struct State {
    std::optional<Clock::TimePoint> fixed;
    std::optional<seconds> zone;
};

State& Current() {
    static State state;
    return state;
}

LocalTime FromCivil(sys_seconds instant) {
    // Rounding down, not toward zero, keeps the time of day non-negative before 1970: one second
    // before the epoch becomes 1969-12-31 23:59:59.
    const sys_days day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss time{instant - day};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count())};
}

sys_seconds ToCivil(const LocalTime& local) {
    const sys_days day{year{local.Year} / month{static_cast<unsigned>(local.Month)} / std::chrono::day{static_cast<unsigned>(local.Day)}};
    return day + hours{local.Hour} + minutes{local.Minute} + seconds{local.Second};
}

} // namespace

Clock::TimePoint Clock::Now() {
    const State& state = Current();
    return state.fixed ? *state.fixed : system_clock::now();
}

LocalTime Clock::ToLocal(TimePoint instant) {
    const sys_seconds whole = floor<seconds>(instant);
    if (const auto zone = Current().zone) return FromCivil(whole + *zone);
    const std::time_t t = system_clock::to_time_t(system_clock::time_point(whole));
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C structure counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

Clock::TimePoint Clock::FromLocal(const LocalTime& local) {
    if (const auto zone = Current().zone) return ToCivil(local) - *zone;
    std::tm tm{};
    tm.tm_year = local.Year - 1900;
    tm.tm_mon = local.Month - 1;
    tm.tm_mday = local.Day;
    tm.tm_hour = local.Hour;
    tm.tm_min = local.Minute;
    tm.tm_sec = local.Second;
    // A negative flag lets mktime work out whether daylight saving applies.
    tm.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&tm));
}

void Clock::Set(TimePoint instant) { Current().fixed = instant; }

// On a running clock this also freezes it, at the current instant plus `by`.
void Clock::Advance(system_clock::duration by) { Current().fixed = Now() + by; }

void Clock::SetZone(std::optional<seconds> utcOffset) { Current().zone = utcOffset; }

void Clock::UseSystem() { Current() = State{}; }

} // namespace Frame
