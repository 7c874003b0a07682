#include "ClockFixture.h"

#include "LuaFunctionRefs.h"
#include "ScriptEngineSlot.h"
#include "TimerManager.h"

#include <lua.hpp>

#include <cmath>
#include <limits>

namespace {

class TimerManagerTest : public ClockFixture {
protected:
    void SetUp() override
    {
        ClockFixture::SetUp();
        run("calls = {}\n"
            "function onTimer(id, type, seconds)\n"
            "  calls[#calls + 1] = id .. ':' .. type .. ':' .. seconds\n"
            "end\n");
        // Test-only doors from scripts into the manager, as a callback would use them.
        defineNative("cancelTimer", [](lua_State* s) {
            g_TimerManager.removeTimerById(int(lua_tointeger(s, 1)));
            return 0;
        });
        defineNative("addTimer", [](lua_State* s) {
            lua_getglobal(s, "onTimer");
            int ref = platform::LuaFunctionRefs::ref_function(s, -1);
            lua_pushinteger(s, g_TimerManager.addTimerScriptFunc(ref, int(lua_tointeger(s, 1)), float(lua_tonumber(s, 2)), false));
            return 1;
        });
        defineNative("clearTimers", [](lua_State*) {
            g_TimerManager.Clear();
            return 0;
        });
    }
    int add(int type, float seconds, bool repeat, const char* function = "onTimer")
    {
        return g_TimerManager.addTimerScriptFunc(refGlobal(function), type, seconds, repeat);
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            g_TimerManager.update(1.0f / 30);
    }
    std::string calls() { return eval("table.concat(calls, ' ')"); }
};

TEST_F(TimerManagerTest, AOneShotFiresOnItsLastFrameOnceAndIsRecycled)
{
    EXPECT_EQ(add(7, 0.1f, false), 1);
    tick(2);
    EXPECT_EQ(calls(), "");
    tick();
    EXPECT_EQ(calls(), "1:7:0");
    EXPECT_EQ(g_TimerManager.activeCount(), 0u);
    EXPECT_EQ(g_TimerManager.spareCount(), 1u);
    tick(5);
    EXPECT_EQ(calls(), "1:7:0");
}

TEST_F(TimerManagerTest, RepeatingTimersFireEveryPeriodWithTheirWholeSeconds)
{
    add(1, 0.0f, true);
    tick(3);
    EXPECT_EQ(calls(), "1:1:0 1:1:0 1:1:0");
    run("calls = {}");
    g_TimerManager.removeTimerById(1);
    add(2, 1.0f, true);
    tick(29);
    EXPECT_EQ(calls(), "");
    tick();
    EXPECT_EQ(calls(), "2:2:1");
    tick(30);
    EXPECT_EQ(calls(), "2:2:1 2:2:1");
    EXPECT_EQ(g_TimerManager.activeCount(), 1u);
}

TEST_F(TimerManagerTest, DurationsRoundToTheNearestFrame)
{
    struct Case {
        float seconds;
        uint32_t frames;
    } cases[] = {
        {0.1f, 3}, {0.7f, 21}, {1.0f, 30}, {2.5f, 75}, {0.02f, 1}, {0.016f, 0}, {0.0f, 0}, {-1.0f, 0},
        {-0.0001f, 0}, {std::nanf(""), 0}, {1e12f, uint32_t(std::numeric_limits<int32_t>::max())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MyTimer::framesFor(c.seconds), c.frames) << c.seconds;
    // A negative duration fires on every frame, like 0.
    add(3, -2.0f, true);
    tick(2);
    EXPECT_EQ(calls(), "1:3:0 1:3:0");
}

TEST_F(TimerManagerTest, IdsRunOnAndTypesListRunningTimersInCreationOrder)
{
    EXPECT_EQ(add(5, 1.0f, false), 1);
    EXPECT_EQ(add(6, 1.0f, false), 2);
    EXPECT_EQ(add(5, 2.0f, true), 3);
    EXPECT_EQ(g_TimerManager.getTimersByType(5), (std::vector<int>{1, 3}));
    g_TimerManager.removeTimerByType(5);
    // Cancelled timers are gone for scripts at once, and never fire again, not even on the
    // update that recycles them.
    EXPECT_TRUE(g_TimerManager.getTimersByType(5).empty());
    EXPECT_EQ(g_TimerManager.getTimersByType(6), (std::vector<int>{2}));
    tick(60);
    EXPECT_EQ(calls(), "2:6:1");
    EXPECT_EQ(add(5, 1.0f, false), 4);
}

TEST_F(TimerManagerTest, IdsStartAgainAtOneAfterTheLargest)
{
    MyTimer::g_timerid = std::numeric_limits<int>::max() - 1;
    EXPECT_EQ(add(1, 1.0f, false), std::numeric_limits<int>::max());
    EXPECT_EQ(add(1, 1.0f, false), 1);
}

TEST_F(TimerManagerTest, ACancelledTimerDueOnTheSameFrameDoesNotFire)
{
    add(1, 0.1f, false);
    tick(2);
    g_TimerManager.removeTimerById(1);
    tick();
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(g_TimerManager.spareCount(), 1u);
}

TEST_F(TimerManagerTest, AtMostAHundredSpareTimersAreKeptAndTheOldestIsReused)
{
    int before = liveRefs();
    for (int i = 0; i < 150; ++i)
        add(1, 0.0f, false);
    EXPECT_EQ(liveRefs(), before + 150);
    tick();
    EXPECT_EQ(eval("#calls"), "150");
    EXPECT_EQ(g_TimerManager.activeCount(), 0u);
    EXPECT_EQ(g_TimerManager.spareCount(), 100u);
    // Recycled timers hold no script reference.
    EXPECT_EQ(liveRefs(), before);
    std::unique_ptr<MyTimer> reused = g_TimerManager.createTimer(0, 9, 1.0f, true);
    EXPECT_EQ(g_TimerManager.spareCount(), 99u);
    EXPECT_EQ(reused->getId(), 151);
    EXPECT_EQ(reused->getType(), 9);
    EXPECT_EQ(reused->getTotalFrames(), 30u);
    EXPECT_EQ(reused->getElapsedFrames(), 0);
    EXPECT_FALSE(reused->isFinished());
    EXPECT_TRUE(reused->isRepeat());
}

TEST_F(TimerManagerTest, ClearReleasesEveryReference)
{
    int before = liveRefs();
    add(1, 5.0f, true);
    add(2, 0.0f, false);
    tick();
    g_TimerManager.Clear();
    EXPECT_EQ(g_TimerManager.activeCount(), 0u);
    EXPECT_EQ(g_TimerManager.spareCount(), 0u);
    EXPECT_EQ(liveRefs(), before);
}

TEST_F(TimerManagerTest, CallbacksThatCancelAddOrClearTimersAreSafe)
{
    // Timer 1 cancels itself and timer 3 and adds a timer; timer 2 runs normally; timer 3 was
    // due on the same frame but was cancelled first.
    run("function first(id, type, seconds)\n"
        "  calls[#calls + 1] = 'first'\n"
        "  cancelTimer(id); cancelTimer(3)\n"
        "  added = addTimer(8, 0)\n"
        "end\n");
    add(1, 0.0f, true, "first");
    add(2, 0.0f, true);
    add(3, 0.0f, true);
    tick();
    EXPECT_EQ(calls(), "first 2:2:0");
    EXPECT_EQ(eval("added"), "4");
    // The added timer first counts on the next update.
    run("calls = {}");
    tick();
    EXPECT_EQ(calls(), "2:2:0 4:8:0");

    // A callback that clears every timer, its own included, mid-walk.
    run("calls = {}\n"
        "function clearing(id) calls[#calls + 1] = 'clear'; clearTimers() end\n");
    add(9, 0.0f, true, "clearing");
    add(9, 0.0f, true);
    tick();
    EXPECT_EQ(calls(), "2:2:0 clear");
    EXPECT_EQ(g_TimerManager.activeCount(), 0u);
    tick();
    EXPECT_EQ(calls(), "2:2:0 clear");
}

TEST_F(TimerManagerTest, TenThousandTimersRunAndRecycle)
{
    run("fired = 0\nfunction count() fired = fired + 1 end");
    size_t repeatingOfType0 = 0;
    for (int i = 0; i < 10000; ++i) {
        bool repeat = i % 4 < 2;
        add(i % 7, i % 2 == 0 ? 0.1f : 0.0f, repeat, "count");
        if (repeat && i % 7 == 0)
            ++repeatingOfType0;
    }
    tick(3);
    // 0 s timers fire on every frame until recycled, 0.1 s ones on frame 3.
    EXPECT_EQ(eval("fired"), std::to_string(2500 * 3 + 2500 + 2500 + 2500));
    EXPECT_EQ(g_TimerManager.activeCount(), 5000u);
    EXPECT_EQ(g_TimerManager.spareCount(), 100u);
    EXPECT_EQ(g_TimerManager.getTimersByType(0).size(), repeatingOfType0);
}

TEST_F(TimerManagerTest, WithoutAnInterpreterTimersStillFinish)
{
    add(1, 0.0f, false);
    // The slot emptied as at shutdown: the script side does not start again, nothing is called.
    platform::ScriptEngineSlot::removeScriptEngine();
    g_TimerManager.update(0);
    EXPECT_EQ(g_TimerManager.activeCount(), 0u);
    EXPECT_EQ(g_TimerManager.spareCount(), 1u);
}

TEST(TimeText, SecondsToString)
{
    struct Case {
        long seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"}, {-5, "00:00"}, {59, "00:59"}, {125, "02:05"}, {3599, "59:59"},
        {3600, "01:00:00"}, {3725, "01:02:05"}, {360000, "100:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimerManager::secondsToString(c.seconds), c.text) << c.seconds;
}

} // namespace
