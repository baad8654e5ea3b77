#pragma once
// The wall clock the calendar reads. The system clock by default; tests fix the instant and
// the time zone so dates are exact.

#include <chrono>
#include <cstdint>
#include <optional>

namespace Frame {

// A local civil date and time (month 1..12, day 1..31, hour 0..23).
struct LocalTime {
    std::int32_t Year = 1970, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    static LocalTime LocalNow() { return ToLocal(Now()); }
    static LocalTime ToLocal(TimePoint instant);
    // The instant of a local time (a skipped or doubled hour resolves as the C library does).
    static TimePoint FromLocal(const LocalTime& local);

    // A fixed clock: Now() stays at `instant` until set or advanced again.
    static void Set(TimePoint instant);
    static void Advance(std::chrono::system_clock::duration by);
    // A fixed offset from UTC instead of the device's zone.
    static void SetZone(std::optional<std::chrono::seconds> utcOffset);
    // Back to the system clock and the device's zone.
    static void UseSystem();
};

} // namespace Frame
