/*
 * Sets a controllable clock to chosen local times and checks what the game derives from them: date
 * texts, the daily refresh, sign-ins, the day counter and elapsed minutes. The fixture fixes the
 * zone and the time before it loads the player document, and the tests then move the clock and
 * call the game's functions on that shared document. Stamps are kept as text, so much depends on
 * which written forms can be read back. Several tests reopen the store and read it again to tell a
 * saved value from one that only changed in memory.
 */
#include <chrono>

#include "SaveFixture.h"
#include "data/Calendar.h"
#include "data/GameSystem.h"
#include "engine/core/Log.h"

using namespace Frame;
using namespace std::chrono;
using engine::LogCapture;

namespace {

// A device in UTC+8, so local dates differ from UTC ones around midnight.
class CalendarTest : public SaveFixture {
protected:
    // The zone must be set before the time, because the local time is converted through it:
    // 09:07:02 here is 01:07:02 in UTC.
    void SetUp() override {
        SaveFixture::SetUp();
        Clock::SetZone(hours{8});
        SetLocal({2024, 3, 5, 9, 7, 2});
        Data().ReadJson();
    }
    static void SetLocal(const LocalTime& t) { Clock::Set(Clock::FromLocal(t)); }
    // A reference into the live document, fetched anew at each use, so a check after reopening
    // looks at the document just read.
    static SignData& Sign() { return Data().JsonData().SignData; }
};

TEST_F(CalendarTest, ClockReadersAndStamps) {
    EXPECT_EQ(Data::GameSystem::GetYear(), 2024);
    EXPECT_EQ(Data::GameSystem::GetMonth(), 3);
    EXPECT_EQ(Data::GameSystem::GetDay(), 5);
    EXPECT_EQ(Data::GameSystem::GetHour(), 9);
    EXPECT_EQ(Data::GameSystem::GetMinute(), 7);
    EXPECT_EQ(Data::GameSystem::GetSecond(), 2);
    // The two stamps differ in more than separators: this one pads nothing and puts slashes
    // between all six parts, while the other pads to two digits and has a space before the time.
    EXPECT_EQ(Data::GameSystem::GetData(), "2024/3/5/9/7/2");
    EXPECT_EQ(Data::GameSystem::GetHttpData(), "2024-03-05 09:07:02");
    SetLocal({2024, 12, 31, 23, 59, 59});
    EXPECT_EQ(Data::GameSystem::GetData(), "2024/12/31/23/59/59");
    EXPECT_EQ(Data::GameSystem::GetHttpData(), "2024-12-31 23:59:59");
    // 1 March 2024 00:30 in UTC+8 is still 29 February in UTC.
    SetLocal({2024, 3, 1, 0, 30, 0});
    // A reader that forgot the zone would give 2024/2/29/16/30/0, with the month, day and hour all
    // wrong.
    EXPECT_EQ(Data::GameSystem::GetData(), "2024/3/1/0/30/0");
}

TEST_F(CalendarTest, MsTimeCountsUtcMilliseconds) {
    Clock::Set(system_clock::time_point{seconds{1}});
    EXPECT_EQ(Data::GameSystem::MsTime(), 1000);
    // The 999 microseconds are dropped, not rounded up to the next millisecond.
    Clock::Set(system_clock::time_point{milliseconds{1'709'600'822'123} + microseconds{999}});
    EXPECT_EQ(Data::GameSystem::MsTime(), 1'709'600'822'123);
}

TEST_F(CalendarTest, DateFormsReadBack) {
    const LocalTime t{2024, 3, 5, 9, 7, 2};
    // Only minutes and seconds are padded in this form; month, day and hour are not.
    EXPECT_EQ(Calendar::DateTimeText(t), "2024/3/5 9:07:02");
    EXPECT_EQ(Calendar::ShortDateText(t), "2024/3/5");
    EXPECT_EQ(Calendar::ParseLocalTime("2024/3/5 9:07:02"), t);
    EXPECT_EQ(Calendar::ParseLocalTime("2024-03-05 09:07:02"), t);
    EXPECT_EQ(Calendar::ParseLocalTime("2024/3/5"), (LocalTime{2024, 3, 5, 0, 0, 0}));
    EXPECT_EQ(Calendar::ParseLocalTime("2024/12/31 23:59:59"), (LocalTime{2024, 12, 31, 23, 59, 59}));
    // Each text breaks one rule: no such day or month, hour 24, a time without seconds, mixed
    // separators, a trailing space, a short year. The last is the all-slash stamp, which is a
    // separate format that this parser refuses.
    for (const char* bad : {"", "yesterday", "2024/2/30", "2024/13/1", "2024/3/5 24:00:00", "2024/3/5 9:07", "2024-3/5",
                            "2024/3/5 9:07:02 ", "24/3/5", "2024/3/5/9/7/2"}) {
        EXPECT_FALSE(Calendar::ParseLocalTime(bad)) << bad;
    }
}

// The clock time of the second visit, and whether it must replace a stamp made on 5 March 2024.
struct RefreshCase {
    LocalTime Now;
    bool Refreshes;
};

class ResetData : public CalendarTest, public ::testing::WithParamInterface<RefreshCase> {};

// A refresh needs one of year, month or day to be greater than the stamp's. 1 April counts
// although its day 1 is below 5, because month 4 is above 3. A refresh writes a new stamp and
// clears the sign-in flag; otherwise both stay.
TEST_P(ResetData, RefreshesOnALaterDayByThePartRule) {
    Data().RefreshDay("2024/3/5/9/7/2");
    // Raises the flag first, so that a refresh has something to clear.
    Data().SignToday();
    SetLocal(GetParam().Now);
    Data::GameSystem::ResetData();
    const std::string expected = GetParam().Refreshes ? Data::GameSystem::GetData() : "2024/3/5/9/7/2";
    EXPECT_EQ(PlayerData().refreshData, expected);
    EXPECT_EQ(Sign().signToday, !GetParam().Refreshes);
    Reopen();
    Data().ReadJson();
    EXPECT_EQ(PlayerData().refreshData, expected) << "saved";
    EXPECT_EQ(Sign().signToday, !GetParam().Refreshes);
}

INSTANTIATE_TEST_SUITE_P(Dates, ResetData,
                         ::testing::Values(RefreshCase{{2024, 3, 5, 23, 59, 59}, false}, RefreshCase{{2024, 3, 6, 0, 0, 1}, true},
                                           RefreshCase{{2024, 4, 1, 8, 0, 0}, true}, RefreshCase{{2025, 1, 1, 0, 0, 0}, true},
                                           // The clock set back: the day of month alone decides.
                                           RefreshCase{{2024, 2, 20, 12, 0, 0}, true}, RefreshCase{{2024, 2, 3, 12, 0, 0}, false}));

// A new document has no stamp to compare with, so the current time becomes the first one.
TEST_F(CalendarTest, ResetDataWithoutAStampRefreshesAtOnce) {
    Data::GameSystem::ResetData();
    EXPECT_EQ(PlayerData().refreshData, "2024/3/5/9/7/2");
}

// An unreadable stamp is neither replaced nor treated as missing: the bad text and the sign-in
// flag stay, and one error is logged. The capture starts after the setup, so it counts the lines
// of this call alone.
TEST_F(CalendarTest, AStampThatDoesNotReadChangesNothing) {
    for (const char* bad : {"2024/3", "2024/x/5/1/1/1", "soon"}) {
        Data().RefreshDay(bad);
        Data().SignToday();
        LogCapture log;
        Data::GameSystem::ResetData();
        EXPECT_EQ(PlayerData().refreshData, bad);
        EXPECT_TRUE(Sign().signToday);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << bad;
    }
}

// Signing does not check whether today was signed already: the count rises each time and the login
// stamp moves to the latest call, here five minutes on.
TEST_F(CalendarTest, SigningTwiceCountsTwiceAndSaves) {
    Data().SignToday();
    Clock::Advance(minutes{5});
    Data().SignToday();
    EXPECT_EQ(Sign().signDay, 2);
    EXPECT_TRUE(Sign().signToday);
    EXPECT_EQ(Sign().loginData, "2024/3/5/9/12/2");
    Reopen();
    Data().ReadJson();
    EXPECT_EQ(Sign().signDay, 2);
    EXPECT_EQ(Sign().loginData, "2024/3/5/9/12/2");
}

// The first call stamps both fields with date and time. Later calls act only once a whole day has
// passed since the total stamp, and then replace it with a short date.
TEST_F(CalendarTest, DayCounterStartsThenCountsWholeDays) {
    {
        LogCapture log;
        Data::GameSystem::GameDayCount();
        EXPECT_EQ(PlayerData().dayBeginNums, "2024/3/5 9:07:02");
        EXPECT_EQ(PlayerData().dayTotalNums, "2024/3/5 9:07:02");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].Text, "天数打点");
        EXPECT_NE(Stored().find("\"dayBeginNums\": \"2024/3/5 9:07:02\""), std::string::npos);
    }
    {
        // It is now 6 March 08:07:02, a new calendar day but only 23 hours after the stamp, so
        // nothing is logged or written.
        Clock::Advance(hours{23});
        const std::string before = Stored();
        LogCapture log;
        Data::GameSystem::GameDayCount();
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(PlayerData().dayTotalNums, "2024/3/5 9:07:02");
        EXPECT_EQ(Stored(), before);
    }
    {
        // Now 25 hours after the first stamp. The short date written here loses the time of day,
        // so the next interval is measured from midnight.
        Clock::Advance(hours{2});
        LogCapture log;
        Data::GameSystem::GameDayCount();
        EXPECT_EQ(PlayerData().dayTotalNums, "2024/3/6");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].Text, "天数打点:day1");
        EXPECT_NE(Stored().find("\"dayTotalNums\": \"2024/3/6\""), std::string::npos);
    }
    {
        // From the short date's midnight: 6 March 00:00 to 8 March 10:07 is two whole days.
        Clock::Advance(hours{49});
        LogCapture log;
        Data::GameSystem::GameDayCount();
        EXPECT_EQ(PlayerData().dayTotalNums, "2024/3/8");
        // The number in the line covers the whole count, not just the time since the last stamp:
        // three whole days have passed since 5 March 09:07:02.
        EXPECT_EQ(log.Lines()[0].Text, "天数打点:day3");
    }
}

TEST_F(CalendarTest, DayCounterReadsTheOtherFormAndRefusesGarbage) {
    PlayerData().dayBeginNums = "2024-03-01 09:07:02";
    PlayerData().dayTotalNums = "2024-03-01 09:07:02";
    // Exactly four days lie between the dashed stamp and the clock, so the count moves on and the
    // stamp is rewritten in the short slashed form.
    Data::GameSystem::GameDayCount();
    EXPECT_EQ(PlayerData().dayTotalNums, "2024/3/5");

    PlayerData().dayTotalNums = "last week";
    LogCapture log;
    Data::GameSystem::GameDayCount();
    EXPECT_EQ(PlayerData().dayTotalNums, "last week");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(CalendarTest, OutlineTimeInWholeMinutes) {
    // Gives the text of a moment that long before now; a negative argument gives one in the
    // future.
    const auto at = [](seconds ago) { return Calendar::DateTimeText(Clock::ToLocal(Clock::Now() - ago)); };
    EXPECT_EQ(Data::GameSystem::OutlineTime(at(seconds{90})), 1);
    EXPECT_EQ(Data::GameSystem::OutlineTime(at(seconds{59})), 0);
    EXPECT_EQ(Data::GameSystem::OutlineTime(at(seconds{-90})), -1) << "the future is negative, truncated toward zero";
    EXPECT_EQ(Data::GameSystem::OutlineTime("2024-03-04 09:07:02"), 24 * 60);
    // A date without a time means midnight, so 09:07:02 is 547 whole minutes later and the two
    // seconds are dropped.
    EXPECT_EQ(Data::GameSystem::OutlineTime("2024/3/5"), 9 * 60 + 7);
    LogCapture log;
    // Zero is also the answer for less than a minute, so only the error line tells an unreadable
    // text apart.
    EXPECT_EQ(Data::GameSystem::OutlineTime("a while ago"), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

} // namespace
