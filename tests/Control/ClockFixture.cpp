#include "ClockFixture.h"

#include "AutoreleasePool.h"
#include "ConstConfig.h"
#include "CurrentWindow.h"
#include "FileUtils.h"
#include "GuideMgr.h"
#include "LuaFunctionRefs.h"
#include "MsgBoxMgr.h"
#include "PopupMgr.h"
#include "ScriptBindings.h"
#include "ScriptEngineSlot.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptMgr.h"
#include "TableWriter.h"
#include "TimeManager.h"
#include "TimePassByManager.h"
#include "TimerManager.h"
#include "ToastMgr.h"
#include "UIMgr.h"
#include "WallClock.h"
#include "ZRLuaEngine.h"
#include "ZRServerTimerManager.h"

#include <lua.hpp>

#include <cstdlib>
#include <ctime>

ScopedTimeZone::ScopedTimeZone(const char* zone)
{
    if (const char* old = getenv("TZ")) {
        m_had = true;
        m_old = old;
    }
    setenv("TZ", zone, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (m_had)
        setenv("TZ", m_old.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

void ClockFixture::resetManagers()
{
    g_TimerManager.Clear();
    MyTimer::g_timerid = 0;
    g_TimeManager.ResetData();
    g_TimePassByManager.ResetData();
    g_ServerTimerManager.Clear();
    g_MsgBoxMgr.reset();
    g_ToastMgr.reset();
    g_PopupMgr.setPopupNum(0);
    g_UIMgr.setState(0);
    g_pControl = nullptr;
}

void ClockFixture::SetUp()
{
    platform::WallClock::pinSeconds(kStart);
    m_savedFps = GCONST.CURRENTFRAMEPERSECOND;
    GCONST.CURRENTFRAMEPERSECOND = 30;
    platform::ScriptEngineSlot::removeScriptEngine();
    g_ScriptMgr.reset();
    ScriptBindings::reset();
    for (int group = 0; group < ScriptBindings::kGroupCount; ++group)
        ScriptBindings::setRegistrar(ScriptBindings::Group(group), [](lua_State*) {});
    platform::ScriptHandlerRegistry::getInstance().forgetAll();
    platform::FileUtils& files = platform::FileUtils::GetInstance();
    files.reset();
    files.setSearchPaths({package.path()});
    files.setWritablePath(writable.path());
    ASSERT_TRUE(testsupport::writeFile(package.file("locate.lua"), "-- marks the script folder\n"));
    ASSERT_TRUE(testsupport::writeFile(package.file("lua/luaInit.lua"), "\n"));
    ASSERT_NE(L(), nullptr);
    resetManagers();
    log = std::make_unique<platform::ScopedLogCapture>();
}

void ClockFixture::TearDown()
{
    resetManagers();
    if (m_window != nullptr)
        m_window->release();
    platform::AutoreleasePool::getInstance().clear();
    platform::ScriptHandlerRegistry::getInstance().init();
    platform::ScriptEngineSlot::removeScriptEngine();
    g_ScriptMgr.reset();
    ScriptBindings::reset();
    platform::FileUtils::GetInstance().reset();
    GCONST.CURRENTFRAMEPERSECOND = uint8_t(m_savedFps);
    platform::WallClock::unpin();
    log.reset();
}

RecordingWindow& ClockFixture::window()
{
    if (m_window == nullptr) {
        m_window = new RecordingWindow();
        g_pControl = m_window;
    }
    return *m_window;
}

lua_State* ClockFixture::L()
{
    g_ScriptMgr.getScriptEngine();
    return ZRLuaEngine::currentState();
}

void ClockFixture::run(const std::string& chunk)
{
    lua_State* s = L();
    ASSERT_NE(s, nullptr);
    int top = lua_gettop(s);
    if (luaL_loadbuffer(s, chunk.data(), chunk.size(), "test") != 0 || lua_pcall(s, 0, 0, 0) != 0) {
        std::string error = lua_tostring(s, -1) != nullptr ? lua_tostring(s, -1) : "?";
        lua_settop(s, top);
        FAIL() << error << "\n" << chunk;
    }
    lua_settop(s, top);
}

std::string ClockFixture::eval(const std::string& expression)
{
    lua_State* s = L();
    int top = lua_gettop(s);
    std::string chunk = "return tostring(" + expression + ")";
    std::string out;
    if (luaL_loadbuffer(s, chunk.data(), chunk.size(), "eval") != 0 || lua_pcall(s, 0, 1, 0) != 0)
        out = std::string("error: ") + (lua_tostring(s, -1) != nullptr ? lua_tostring(s, -1) : "?");
    else
        out = lua_tostring(s, -1);
    lua_settop(s, top);
    return out;
}

int ClockFixture::refGlobal(const std::string& name)
{
    lua_State* s = L();
    lua_getglobal(s, name.c_str());
    int ref = platform::LuaFunctionRefs::ref_function(s, -1);
    lua_pop(s, 1);
    return ref;
}

int ClockFixture::liveRefs()
{
    return platform::LuaFunctionRefs::countRefs(L());
}

void ClockFixture::registerHandler(const void* object, int type, const std::string& function)
{
    platform::ScriptHandlerRegistry::getInstance().addObjectHandler(object, refGlobal(function), type);
}

void ClockFixture::defineNative(const char* name, int (*function)(lua_State*))
{
    lua_register(L(), name, function);
}
