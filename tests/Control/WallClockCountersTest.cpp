#include "ClockFixture.h"

#include "LuaFunctionRefs.h"
#include "TimeManager.h"
#include "TimePassByManager.h"
#include "WallClock.h"

#include <lua.hpp>

namespace {

class WallClockCountersTest : public ClockFixture {
protected:
    void SetUp() override
    {
        ClockFixture::SetUp();
        run("seen = {}\n"
            "function observer(v) seen[#seen + 1] = v end\n"
            "function other(v) seen[#seen + 1] = 'other' .. v end\n");
        // The server is 1000 s ahead of the device.
        g_TimeManager.syncServerTime(kServer);
        g_TimePassByManager.syncServerTime(kServer);
    }
    static constexpr int64_t kServer = kStart + 1000;
    void second(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            platform::WallClock::advanceSeconds(1);
            g_TimeManager.update(0);
            g_TimePassByManager.update(0);
        }
    }
    std::string seen() { return eval("table.concat(seen, ' ')"); }
};

TEST_F(WallClockCountersTest, ACountDownSeesEverySecondThenZeroTwiceAndEnds)
{
    int before = liveRefs();
    int ref = refGlobal("observer");
    EXPECT_EQ(g_TimeManager.registerLuaTimerHandler(ref, 5, kServer + 3), ref);
    EXPECT_EQ(g_TimeManager.getSecondByCounterId(5), 3);
    second(4);
    EXPECT_EQ(seen(), "2 1 0 0");
    EXPECT_EQ(g_TimeManager.counterCount(), 0u);
    EXPECT_EQ(g_TimeManager.getSecondByCounterId(5), 0);
    // The ended counter's handler is released.
    EXPECT_EQ(liveRefs(), before);
    second();
    EXPECT_EQ(seen(), "2 1 0 0");
}

TEST_F(WallClockCountersTest, ACountUpSeesTheSecondsSinceItsTime)
{
    int ref = refGlobal("observer");
    EXPECT_EQ(g_TimePassByManager.registerLuaTimerHandler(ref, 1, kServer), ref);
    second(3);
    EXPECT_EQ(seen(), "1 2 3");
    EXPECT_EQ(g_TimePassByManager.getSecondByCounterId(1), 3);
}

TEST_F(WallClockCountersTest, NothingMovesWithinASecondAndJumpsMoveAtOnce)
{
    g_TimeManager.registerLuaTimerHandler(refGlobal("observer"), 1, kServer + 100);
    platform::WallClock::advance(999);
    g_TimeManager.update(0);
    EXPECT_EQ(seen(), "");
    platform::WallClock::advance(1);
    g_TimeManager.update(0);
    platform::WallClock::advanceSeconds(10);
    g_TimeManager.update(0);
    // A clock set back is waited out.
    platform::WallClock::advanceSeconds(-30);
    g_TimeManager.update(0);
    EXPECT_EQ(seen(), "99 89");
    EXPECT_EQ(g_TimeManager.getCurServerTime(), kServer + 11);
}

TEST_F(WallClockCountersTest, OneObserverPerCounterAndRefusedHandlersAreReleased)
{
    int before = liveRefs();
    int first = refGlobal("observer");
    int second = refGlobal("other");
    EXPECT_EQ(g_TimeManager.registerLuaTimerHandler(first, 2, kServer + 10), first);
    EXPECT_EQ(g_TimeManager.registerLuaTimerHandler(second, 2, kServer + 20), 0);
    EXPECT_EQ(g_TimeManager.registerLuaTimerHandler(0, 3, kServer + 20), 0);
    EXPECT_EQ(liveRefs(), before + 1);
    EXPECT_EQ(g_TimeManager.getSecondByCounterId(2), 10);
    EXPECT_EQ(g_TimeManager.counterCount(), 1u);
}

TEST_F(WallClockCountersTest, UnregisteringReleasesTheObserverAndKeepsTheCounter)
{
    int before = liveRefs();
    int ref = refGlobal("observer");
    g_TimeManager.registerLuaTimerHandler(ref, 4, kServer + 10);
    EXPECT_EQ(g_TimeManager.unregisterLuaTimer(ref, 5), 0);
    EXPECT_EQ(g_TimeManager.unregisterLuaTimer(0, 4), 0);
    EXPECT_EQ(g_TimeManager.unregisterLuaTimer(ref + 1000, 4), 0);
    EXPECT_EQ(g_TimeManager.unregisterLuaTimer(ref, 4), 1);
    EXPECT_EQ(liveRefs(), before);
    EXPECT_EQ(g_TimeManager.observerCount(), 0u);
    second(2);
    EXPECT_EQ(seen(), "");
    EXPECT_EQ(g_TimeManager.getSecondByCounterId(4), 8);
    // A new observer may join the counter now.
    EXPECT_NE(g_TimeManager.registerLuaTimerHandler(refGlobal("observer"), 4, kServer + 5), 0);
}

TEST_F(WallClockCountersTest, StartAndStopCounters)
{
    int before = liveRefs();
    EXPECT_TRUE(g_TimeManager.startTimer(7, kServer + 2));
    EXPECT_FALSE(g_TimeManager.startTimer(7, kServer + 50));
    EXPECT_EQ(g_TimeManager.getSecondByCounterId(7), 2);
    EXPECT_TRUE(g_TimePassByManager.startTimer(7, kServer - 2));
    EXPECT_EQ(g_TimePassByManager.getSecondByCounterId(7), 2);

    g_TimeManager.registerLuaTimerHandler(refGlobal("observer"), 8, kServer + 9);
    EXPECT_TRUE(g_TimeManager.stopTimer(8));
    EXPECT_FALSE(g_TimeManager.stopTimer(8));
    EXPECT_EQ(liveRefs(), before);
    // A count-down without observer ends as well; a count-up runs on.
    second(3);
    EXPECT_EQ(g_TimeManager.getSecondByCounterId(7), 0);
    EXPECT_EQ(g_TimeManager.counterCount(), 0u);
    EXPECT_EQ(g_TimePassByManager.getSecondByCounterId(7), 5);
    EXPECT_EQ(seen(), "");
}

TEST_F(WallClockCountersTest, ServerTimeBeforeTheFirstUpdateMeasuresFromNow)
{
    // A manager made long ago, the server time delivered before its first update.
    platform::WallClock::pinSeconds(kStart - 5000);
    TimeManager early;
    platform::WallClock::pinSeconds(kStart);
    early.ResetData();
    early.syncServerTime(kServer);
    EXPECT_EQ(early.getCurServerTime(), kServer);
    early.registerLuaTimerHandler(refGlobal("observer"), 1, kServer + 10);
    platform::WallClock::advanceSeconds(1);
    early.update(0);
    EXPECT_EQ(early.getCurServerTime(), kServer + 1);
    EXPECT_EQ(seen(), "9");
    early.ResetData();

    // The same from construction, with no reset.
    platform::WallClock::pinSeconds(kStart);
    TimePassByManager fresh;
    fresh.syncServerTime(kServer);
    EXPECT_EQ(fresh.getServerMinus(), 1000);
    platform::WallClock::advanceSeconds(2);
    fresh.update(0);
    EXPECT_EQ(fresh.getCurServerTime(), kServer + 2);
}

TEST_F(WallClockCountersTest, ResetDataDropsEverythingAndReleasesHandlers)
{
    int before = liveRefs();
    g_TimeManager.registerLuaTimerHandler(refGlobal("observer"), 1, kServer + 10);
    g_TimePassByManager.registerLuaTimerHandler(refGlobal("observer"), 1, kServer);
    second();
    g_TimeManager.ResetData();
    g_TimePassByManager.ResetData();
    EXPECT_EQ(liveRefs(), before);
    EXPECT_EQ(g_TimeManager.getServerMinus(), 0);
    EXPECT_EQ(g_TimeManager.getCurServerTime(), kStart + 1);
    second();
    EXPECT_EQ(seen(), "9 1");
}

TEST_F(WallClockCountersTest, ObserversMayStopAndRegisterCountersWhileCalled)
{
    defineNative("stopCounter", [](lua_State* s) {
        g_TimeManager.stopTimer(int(lua_tointeger(s, 1)));
        return 0;
    });
    defineNative("registerCounter", [](lua_State* s) {
        lua_getglobal(s, "observer");
        int ref = platform::LuaFunctionRefs::ref_function(s, -1);
        g_TimeManager.registerLuaTimerHandler(ref, int(lua_tointeger(s, 1)), lua_tointeger(s, 2));
        return 0;
    });
    defineNative("resetCounters", [](lua_State*) {
        g_TimeManager.ResetData();
        return 0;
    });
    // Counter 1 stops itself and counter 2, registers counter 0 (before it in id order),
    // counter 2 again and counter 9, already past its time; counter 3 is called as usual.
    run("function stopper(v)\n"
        "  seen[#seen + 1] = 'stopper' .. v\n"
        "  stopCounter(1); stopCounter(2)\n"
        "  registerCounter(0, " + std::to_string(kServer + 1 + 5) + ")\n"
        "  registerCounter(2, " + std::to_string(kServer + 1 + 5) + ")\n"
        "  registerCounter(9, " + std::to_string(kServer - 10) + ")\n"
        "end\n");
    int before = liveRefs();
    g_TimeManager.registerLuaTimerHandler(refGlobal("stopper"), 1, kServer + 10);
    g_TimeManager.registerLuaTimerHandler(refGlobal("other"), 2, kServer + 10);
    g_TimeManager.registerLuaTimerHandler(refGlobal("observer"), 3, kServer + 10);
    second();
    EXPECT_EQ(seen(), "stopper9 9");
    // What the observer added is first seen on the next update; the one past its time ends
    // after showing 0.
    run("seen = {}");
    second();
    EXPECT_EQ(seen(), "4 4 8 0");
    EXPECT_EQ(g_TimeManager.getSecondByCounterId(9), 0);
    EXPECT_EQ(g_TimeManager.counterCount(), 3u);
    g_TimeManager.ResetData();
    EXPECT_EQ(liveRefs(), before);

    // An observer that resets the manager mid-walk.
    run("seen = {}\nfunction resetter(v) seen[#seen + 1] = 'reset'; resetCounters() end");
    g_TimeManager.registerLuaTimerHandler(refGlobal("resetter"), 1, kServer + 10);
    g_TimeManager.registerLuaTimerHandler(refGlobal("observer"), 2, kServer + 10);
    second();
    EXPECT_EQ(seen(), "reset");
    EXPECT_EQ(g_TimeManager.counterCount(), 0u);
}

TEST_F(WallClockCountersTest, ManyCountersEndTogether)
{
    run("ended = 0\nfunction tally(v) if v == 0 then ended = ended + 1 end end");
    for (int id = 0; id < 10000; ++id)
        g_TimeManager.registerLuaTimerHandler(refGlobal("tally"), id, kServer + 1 + id % 3);
    second(3);
    // Each counter shows 0 twice before it ends: those that started at 1 and 2 are gone after
    // three seconds, those at 3 have just shown their first 0.
    EXPECT_EQ(g_TimeManager.counterCount(), size_t(3333));
    EXPECT_EQ(eval("ended"), std::to_string(3334 * 2 + 3333 * 2 + 3333));
}

} // namespace
