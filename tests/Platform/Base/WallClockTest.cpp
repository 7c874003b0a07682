#include "MainThread.h"
#include "WallClock.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <thread>

namespace {

int64_t systemSeconds()
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    return tv.tv_sec;
}

TEST(WallClock, PinnedTimeMovesOnlyWhenAdvanced)
{
    platform::WallClock::pin(1700000000123);
    EXPECT_TRUE(platform::WallClock::isPinned());
    EXPECT_EQ(platform::WallClock::nowMilliseconds(), 1700000000123);
    EXPECT_EQ(platform::WallClock::nowSeconds(), 1700000000);
    platform::WallClock::advance(877);
    EXPECT_EQ(platform::WallClock::nowSeconds(), 1700000001);
    platform::WallClock::advanceSeconds(-2);
    EXPECT_EQ(platform::WallClock::nowMilliseconds(), 1699999999000);
    // Before the epoch a second is the one the instant lies in.
    platform::WallClock::pin(-1);
    EXPECT_EQ(platform::WallClock::nowSeconds(), -1);
    platform::WallClock::pin(-1000);
    EXPECT_EQ(platform::WallClock::nowSeconds(), -1);
    platform::WallClock::pin(-1001);
    EXPECT_EQ(platform::WallClock::nowSeconds(), -2);
    platform::WallClock::unpin();
    EXPECT_FALSE(platform::WallClock::isPinned());
}

TEST(WallClock, UnpinnedItReadsTheSystemClock)
{
    {
        platform::ScopedPinnedClock pinned(5);
        EXPECT_EQ(platform::WallClock::nowSeconds(), 5);
    }
    int64_t before = systemSeconds();
    int64_t now = platform::WallClock::nowSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, systemSeconds());
}

TEST(MainThread, OnlyTheProgramsFirstThreadIsTheMainThread)
{
    EXPECT_TRUE(platform::isMainThread());
    bool other = true;
    std::thread([&] { other = platform::isMainThread(); }).join();
    EXPECT_FALSE(other);
}

} // namespace
