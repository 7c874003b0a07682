#include "BindingFixture.h"

#include "ClockManagers.h"
#include "ConstConfig.h"
#include "CurrentWindow.h"
#include "LuaFunctionRefs.h"
#include "MsgBoxMgr.h"
#include "PopupMgr.h"
#include "TimeManager.h"
#include "TimePassByManager.h"
#include "TimerManager.h"
#include "ToastMgr.h"
#include "UIMgr.h"
#include "WallClock.h"
#include "ZRLuaEngine.h"
#include "ZRServerTimerManager.h"
#include "ZRUIWindow.h"

#include <lua.hpp>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// A current window that hands every message to the script global onWindowMessage, as a window
// relaying to scripts would, and records it.
class ScriptRelayWindow : public ZRUIWindow {
public:
    int sendMsg(uint32_t id, uint32_t a, uint32_t b, void*) override
    {
        ids.push_back(id);
        g_LuaEngine.ExecuteScriptFunction("onWindowMessage", "ddd", 0, id, a, b);
        return 1;
    }
    std::vector<uint32_t> ids;
};

class TimerQueueBindingsTest : public BindingFixture {
protected:
    static constexpr int64_t kStart = 1700000000;

    void SetUp() override
    {
        BindingFixture::SetUp();
        platform::WallClock::pinSeconds(kStart);
        m_savedFps = GCONST.CURRENTFRAMEPERSECOND;
        GCONST.CURRENTFRAMEPERSECOND = 30;
        resetClockManagers();
        run("function onWindowMessage() end");
    }
    void TearDown() override
    {
        resetClockManagers();
        if (m_window != nullptr)
            m_window->release();
        GCONST.CURRENTFRAMEPERSECOND = uint8_t(m_savedFps);
        platform::WallClock::unpin();
        BindingFixture::TearDown();
    }
    ScriptRelayWindow& window()
    {
        if (m_window == nullptr) {
            m_window = new ScriptRelayWindow();
            g_pControl = m_window;
        }
        return *m_window;
    }
    static int liveRefs() { return platform::LuaFunctionRefs::countRefs(L()); }

    ScriptRelayWindow* m_window = nullptr;
    int m_savedFps = 0;
};

TEST_F(TimerQueueBindingsTest, ScriptsHoldTheNativeManagers)
{
    setGlobalObject("nativeTimers", &g_TimerManager, "TimerManager");
    run(R"(
        assert(TimerManager:GetInstance() == nativeTimers and TimerManager.getInstance() == nativeTimers)
        assert(tolua.type(TimeManager:GetInstance()) == "TimeManager")
        assert(tolua.type(TimePassByManager:getInstance()) == "TimePassByManager")
        assert(tolua.type(ZRServerTimerManager:GetInstance()) == "ZRServerTimerManager")
        for _, name in ipairs({"MsgBoxMgr", "ToastMgr", "PopupMgr", "UIMgr", "GuideMgr"}) do
            assert(tolua.type(_G[name]:GetInstance()) == name, name)
        end
    )");
}

TEST_F(TimerQueueBindingsTest, FrameTimersFromScripts)
{
    run(R"(
        local tm = TimerManager:GetInstance()
        fired = {}
        local function note(id, type, seconds) fired[#fired + 1] = id .. ":" .. type .. ":" .. seconds end
        assert(tm:addTimerScriptFunc(note, 7, 0.1) == 1)
        assert(tm:addTimerScriptFunc(note, 8, 1, true) == 2)
        assert(tm:addTimerScriptFunc(note, 7, 0.7, false) == 3)
        local ids = tm:getTimersByType(7)
        assert(#ids == 2 and ids[1] == 1 and ids[2] == 3)
        for frame = 1, 60 do tm:update(1 / 30) end
        -- 0.7 s is 21 frames
        assert(table.concat(fired, " ") == "1:7:0 3:7:0 2:8:1 2:8:1", table.concat(fired, " "))
        tm:removeTimerByType(8)
        assert(#tm:getTimersByType(8) == 0)
        assert(TimerManager:secondsToString(3725) == "01:02:05" and TimerManager:secondsToString(125) == "02:05")
        assert(TimerManager:getTimeStringByTimeZone(0, 8) == "1970 01 01 08 00 00")
    )");
    EXPECT_EQ(g_TimerManager.activeCount(), 1u);
}

TEST_F(TimerQueueBindingsTest, CallbacksCancelThemselvesAndOthersAndAddTimers)
{
    int before = liveRefs();
    run(R"(
        local tm = TimerManager:GetInstance()
        log = {}
        local victim
        local function selfCancel(id) log[#log + 1] = "self" .. id; tm:removeTimerById(id) end
        local function killer(id)
            log[#log + 1] = "killer"
            tm:removeTimerById(victim)
            tm:addTimerScriptFunc(function(i) log[#log + 1] = "added" .. i end, 3, 0)
        end
        tm:addTimerScriptFunc(selfCancel, 1, 0, true)
        tm:addTimerScriptFunc(killer, 2, 0)
        victim = tm:addTimerScriptFunc(function() log[#log + 1] = "victim" end, 2, 0, true)
        tm:update(0)
        assert(table.concat(log, " ") == "self1 killer", table.concat(log, " "))
        tm:update(0)
        assert(table.concat(log, " ") == "self1 killer added4", table.concat(log, " "))
        -- A callback that clears everything, and one that adds after clearing.
        tm:addTimerScriptFunc(function() tm:Clear(); tm:addTimerScriptFunc(function() log[#log + 1] = "after" end, 9, 0) end, 5, 0, true)
        tm:addTimerScriptFunc(function() log[#log + 1] = "never" end, 5, 0, true)
        tm:update(0)
        tm:update(0)
        assert(table.concat(log, " ") == "self1 killer added4 after", table.concat(log, " "))
    )");
    g_TimerManager.Clear();
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(liveRefs(), before);
}

TEST_F(TimerQueueBindingsTest, TenThousandTimersFromScripts)
{
    run(R"(
        local tm = TimerManager:GetInstance()
        count = 0
        local function tick(id) count = count + 1; if id % 2 == 0 then tm:removeTimerById(id + 1) end end
        for i = 1, 10000 do tm:addTimerScriptFunc(tick, i % 5, (i % 3) / 30, true) end
        for frame = 1, 6 do tm:update(1 / 30) end
        -- Odd timers after an even one are cancelled on its first firing: timer 1 keeps running.
    )");
    EXPECT_EQ(g_TimerManager.activeCount(), 5001u);
    EXPECT_GT(number("count"), 10000);
}

TEST_F(TimerQueueBindingsTest, WrongArgumentCountsAreLogged)
{
    run(R"(
        local tm = TimerManager:GetInstance()
        assert(tm:addTimerScriptFunc(function() end, 1) == nil)
        assert(TimeManager:GetInstance():registerLuaTimerHandler(function() end, 1) == nil)
        assert(TimePassByManager:GetInstance():registerLuaTimerHandler() == nil)
        assert(tm:addTimerScriptFunc("not a function", 1, 1) == nil)
    )");
    EXPECT_TRUE(log->contains("'lua_manual_Dawnpikebindings_TimerManager_addTimerScriptFunc' has wrong number of arguments: 2, was expecting 3\n"));
    EXPECT_TRUE(log->contains("'lua_manual_Dawnpikebindings_TimeManager_registerLuaTimerHandler' has wrong number of arguments: 2, was expecting 3\n"));
    EXPECT_TRUE(log->contains("'lua_manual_Dawnpikebindings_TimePassByManager_registerLuaTimerHandler' has wrong number of arguments: 0, was expecting 3\n"));
    EXPECT_TRUE(log->contains("invalid arguments in function 'lua_manual_Dawnpikebindings_TimerManager_addTimerScriptFunc'"));
    EXPECT_EQ(g_TimerManager.activeCount(), 0u);
}

TEST_F(TimerQueueBindingsTest, CountersFromScriptsOnAPinnedClock)
{
    int before = liveRefs();
    // The server time arrives before the first update.
    run("server = " + std::to_string(kStart + 5000) + R"(
        local down, up = TimeManager:GetInstance(), TimePassByManager:GetInstance()
        down:syncServerTime(server); up:syncServerTime(server)
        assert(down:getCurServerTime() == server and down:getServerMinus() == 5000)
        seen = {}
        handler = down:registerLuaTimerHandler(function(v) seen[#seen + 1] = "d" .. v end, 5, server + 3)
        assert(handler > 0)
        assert(down:registerLuaTimerHandler(function() end, 5, server + 9) == 0)
        upHandler = up:registerLuaTimerHandler(function(v) seen[#seen + 1] = "u" .. v end, 1, server)
        assert(down:getSecondByCounterId(5) == 3)
    )");
    EXPECT_EQ(liveRefs(), before + 2);
    for (int i = 0; i < 4; ++i) {
        platform::WallClock::advanceSeconds(1);
        run("TimeManager:GetInstance():update(0); TimePassByManager:GetInstance():update(0)");
    }
    run(R"(
        assert(table.concat(seen, " ") == "d2 u1 d1 u2 d0 u3 d0 u4", table.concat(seen, " "))
        local up = TimePassByManager:GetInstance()
        assert(up:unregisterLuaTimer(upHandler, 1) == 1 and up:unregisterLuaTimer(upHandler, 1) == 0)
        assert(up:getSecondByCounterId(1) == 4 and up:stopTimer(1) and not up:stopTimer(1))
        assert(TimeManager:GetInstance():getSecondByCounterId(5) == 0)
    )");
    // The ended count-down, the refused and the unregistered handlers are all released.
    EXPECT_EQ(liveRefs(), before);
}

TEST_F(TimerQueueBindingsTest, AbsurdTimesFromScriptsStayInTheClocksRange)
{
    window();
    run("start = " + std::to_string(kStart) + R"(
        local limit = 2 ^ 50
        local down, up, st = TimeManager:GetInstance(), TimePassByManager:GetInstance(), ZRServerTimerManager:GetInstance()
        down:syncServerTime(-1e300); up:syncServerTime(1e300)
        assert(down:getServerMinus() == -limit - start and up:getCurServerTime() == limit)
        up:registerLuaTimerHandler(function() end, 1, -1e300)
        down:registerLuaTimerHandler(function() end, 1, 1e300)
        assert(up:getSecondByCounterId(1) == 2 * limit and down:getSecondByCounterId(1) == 2 * limit)
        st:resetServerTime(1e300)
        assert(st:getServerTime() == limit)
        st:addTimerByInterval(1e300, 1, 1)
        st:addTimerByTime(-1e300, 2, 2)
    )");
    platform::WallClock::advanceSeconds(1);
    run("TimeManager:GetInstance():update(0); TimePassByManager:GetInstance():update(0); ZRServerTimerManager:GetInstance():update(1)");
    EXPECT_EQ(window().ids, (std::vector<uint32_t>{8953u, 2u}));
}

TEST_F(TimerQueueBindingsTest, ObserversStopAndRegisterCountersWhileCalled)
{
    run("server = " + std::to_string(kStart) + R"(
        local down = TimeManager:GetInstance()
        seen = {}
        down:registerLuaTimerHandler(function(v)
            seen[#seen + 1] = "a" .. v
            down:stopTimer(1); down:stopTimer(2)
            down:registerLuaTimerHandler(function(w) seen[#seen + 1] = "n" .. w end, 3, server + 10)
        end, 1, server + 10)
        down:registerLuaTimerHandler(function(v) seen[#seen + 1] = "b" .. v end, 2, server + 10)
    )");
    platform::WallClock::advanceSeconds(1);
    g_TimeManager.update(0);
    platform::WallClock::advanceSeconds(1);
    g_TimeManager.update(0);
    run(R"(assert(table.concat(seen, " ") == "a9 n8", table.concat(seen, " ")))");
}

TEST_F(TimerQueueBindingsTest, ServerTimersSendToTheCurrentWindowWhoseHandlerAddsMore)
{
    window();
    platform::WallClock::pinSeconds(900);
    run(R"(
        got = {}
        local st = ZRServerTimerManager:GetInstance()
        function onWindowMessage(id, a, b)
            got[#got + 1] = id .. ":" .. a .. ":" .. b
            if id == 5000 then st:addTimerByTime(0, 5001, 1) end
        end
        st:resetServerTime(1000)
        assert(st:getServerTime() == 1000)
        st:addTimerByTime(1002, 5000, 7)
        st:addTimerByInterval(30, 6000, 8)
    )");
    for (int i = 0; i < 8; ++i) {
        platform::WallClock::advance(500);
        run("ZRServerTimerManager:GetInstance():update(0.5)");
    }
    run(R"(
        assert(table.concat(got, " ") == "8953:0:0 5000:7:0 5001:1:0", table.concat(got, " "))
        ZRServerTimerManager:GetInstance():setStop()
    )");
    platform::WallClock::advanceSeconds(60);
    g_ServerTimerManager.update(1.0f);
    EXPECT_EQ(window().ids.size(), 3u);
    EXPECT_EQ(g_ServerTimerManager.getTimers().size(), 1u);
}

TEST_F(TimerQueueBindingsTest, MessageBoxesAndToastsReachTheirHandlers)
{
    run(R"(
        local boxes, toasts = MsgBoxMgr:GetInstance(), ToastMgr:GetInstance()
        seen = {}
        boxes:registerZRScriptHandler(function(...)
            local n, type, text = select("#", ...), ...
            seen[#seen + 1] = n .. ":" .. type .. ":" .. tostring(text)
            if type == 1 then boxes:popMsgBox(3, "later") end
        end, 40)
        toasts:registerZRScriptHandler(function(text, type) seen[#seen + 1] = "toast:" .. text .. ":" .. type end, 21)
        boxes:popMsgBox(1, "first")
        boxes:popMsgBox(2, nil)
        toasts:addToast("hi", 5)
        toasts:addToast(nil, 6)
        boxes:update(0); toasts:update(0)
        assert(table.concat(seen, " ") == "2:1:first 1:2:nil toast:hi:5 toast::6", table.concat(seen, " "))
        boxes:update(0)
        assert(seen[5] == "2:3:later")
    )");
}

TEST_F(TimerQueueBindingsTest, PerFrameTicksFromScripts)
{
    run(R"(
        seen = {}
        local function note(tag) return function(...) seen[#seen + 1] = tag .. table.concat({...}, ",") end end
        local boxes, toasts, popups, ui = MsgBoxMgr:GetInstance(), ToastMgr:GetInstance(), PopupMgr:GetInstance(), UIMgr:GetInstance()
        boxes:registerZRScriptHandler(note("box"), 32)
        toasts:registerZRScriptHandler(note("toast"), 20)
        popups:registerZRScriptHandler(note("popup"), 33)
        ui:registerZRScriptHandler(note("ui"), 19)
        local function frame() popups:update(0.5); ui:update(0.5); toasts:update(0.5); boxes:update(0.5) end
        boxes:setMsgBoxCount(-1); popups:setPopupNum(-1); frame()
        assert(table.concat(seen, " ") == "box0.5", table.concat(seen, " "))
        seen = {}
        boxes:setMsgBoxCount(0); popups:setPopupNum(2); ui:setState(3); toasts:setToastCount(1); frame()
        assert(table.concat(seen, " ") == "popup0.5 ui0.5,3 toast0.5", table.concat(seen, " "))
        assert(ui:getState() == 3)
        seen = {}
        popups:setPopupNum(0); ui:setState(0); toasts:setToastCount(0); frame()
        assert(#seen == 0)
    )");
}

} // namespace
