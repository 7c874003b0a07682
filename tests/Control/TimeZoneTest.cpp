#include "ClockFixture.h"

#include "TimerManager.h"
#include "WallClock.h"

namespace {

// 2024-01-01 00:10:00 and 00:40:00 UTC.
constexpr int64_t kTenPast = 1704067800;
constexpr int64_t kTwentyTo = 1704069600;

class TimeZoneTest : public ClockFixture {};

TEST_F(TimeZoneTest, WholeHourZonesFoldIntoTwelveEitherSide)
{
    struct Case {
        const char* tz;
        int64_t now;
        int zone;
    } cases[] = {
        {"UTC0", kTenPast, 0},
        {"JST-9", kTenPast, 9},
        {"JST-9", kStart, 9},          // 22:13 UTC, 07:13 the next day in Tokyo
        {"EST5", kTenPast, -5},        // the previous day there
        // At 12 hours either side the sign follows the UTC hour: UTC+12 reads -12 and UTC-12
        // reads 12 for half of each day.
        {"XYZ-12", kTenPast, 12},
        {"XYZ-12", kStart, -12},
        {"XYZ+12", kStart, -12},
        {"XYZ+12", kTenPast, 12},
        // Beyond 12 the fold gives the wrong side of the date line.
        {"XYZ-13", kTenPast, -11},
        {"XYZ-14", kTenPast, -10},
        {"XYZ-14", kStart, -10},
        // Half-hour zones read one neighbour or the other, by the minute.
        {"IST-5:30", kTenPast, 5},
        {"IST-5:30", kTwentyTo, 6},
        {"NST3:30", kTenPast, -4},
        {"NST3:30", kTwentyTo, -3},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.tz);
        platform::WallClock::pinSeconds(c.now);
        EXPECT_EQ(TimerManager::getTimeZone(), c.zone) << c.tz << " at " << c.now;
    }
}

TEST_F(TimeZoneTest, TimeStringsAreTheCalendarTimeOfTheZone)
{
    ScopedTimeZone zone("JST-9"); // the local zone plays no part
    EXPECT_EQ(TimerManager::getTimeStringByTimeZone(0, 8), "1970 01 01 08 00 00");
    EXPECT_EQ(TimerManager::getTimeStringByTimeZone(0, -1), "1969 12 31 23 00 00");
    EXPECT_EQ(TimerManager::getTimeStringByTimeZone(kTenPast, 0), "2024 01 01 00 10 00");
    log->clear();
    EXPECT_EQ(TimerManager::getTimeStringByTimeZone(INT64_MAX, 1), "");
    EXPECT_EQ(TimerManager::getTimeStringByTimeZone(INT64_MAX - 10, 0), "");
    EXPECT_EQ(log->lines(), 2);
}

TEST_F(TimeZoneTest, DatesWrittenInAZoneBecomeEpochSeconds)
{
    platform::WallClock::pinSeconds(kTenPast);
    struct Case {
        const char* tz;
        const char* text;
        int zone;
        int64_t seconds;
    } cases[] = {
        {"UTC0", "1970 01 01 08 00 00", 8, 0},
        {"CST-8", "1970 01 01 08 00 00", 8, 0},
        {"JST-9", "1970 01 01 08 00 00", 8, 0},
        {"UTC0", "2024 01 01 00 10 00", 0, kTenPast},
        {"EST5", "2023 12 31 19 10 00", -5, kTenPast},
        // Missing parts read as 0; extra blanks separate nothing.
        {"UTC0", "2020 1 2", 0, 1577923200},
        {"UTC0", "2020  1   2 ", 0, 1577923200},
        {"CST-8", "2020 1 2 8", 8, 1577923200},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(TimerManager::getTimeByDateStrWithTimeZone(c.text, c.zone), c.seconds) << c.tz << " " << c.text;
    }
}

TEST_F(TimeZoneTest, DatesBeyondTheCalendarAreRefused)
{
    ScopedTimeZone zone("UTC0");
    log->clear();
    EXPECT_EQ(TimerManager::getTimeByDateStrWithTimeZone("-99999999999999999999 1 1", 0), -1);
    EXPECT_EQ(log->lines(), 1);
    EXPECT_TRUE(log->contains("no time for the date"));
    // Parts at the ends of the number range are converted or refused, never overflowed
    // (the sanitizers watch the arithmetic).
    const char* hostile[] = {
        "", "abc", "-1 -1 -1 -1 -1 -1", "99999999999999999999 1 1",
        "2147483647 2147483647 2147483647 2147483647 2147483647 2147483647",
        "-2147483648 -2147483648 -2147483648 -2147483648 -2147483648 -2147483648",
    };
    for (const char* text : hostile) {
        int64_t t = TimerManager::getTimeByDateStrWithTimeZone(text, 14);
        if (t == -1) {
            EXPECT_TRUE(log->contains(std::string("\"") + text + "\"")) << text;
        }
    }
    EXPECT_EQ(TimerManager::getTimeByDateStrWithTimeZone("abc", 0), TimerManager::getTimeByDateStrWithTimeZone("0 0 0", 0));
}

} // namespace
