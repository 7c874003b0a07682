#include "ClockFixture.h"

#include "AutoreleasePool.h"
#include "ClockManagers.h"
#include "ConstConfig.h"
#include "CurrentWindow.h"
#include "LuaFunctionRefs.h"
#include "ScriptHandlerRegistry.h"
#include "WallClock.h"
#include "ZRLuaEngine.h"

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

void ClockFixture::SetUp()
{
    platform::WallClock::pinSeconds(kStart);
    m_savedFps = GCONST.CURRENTFRAMEPERSECOND;
    GCONST.CURRENTFRAMEPERSECOND = 30;
    ScriptFixture::SetUp();
    writePackageFile("lua/luaInit.lua", "\n");
    ASSERT_NE(L(), nullptr);
    resetClockManagers();
    log = std::make_unique<platform::ScopedLogCapture>();
}

void ClockFixture::TearDown()
{
    resetClockManagers();
    if (m_window != nullptr)
        m_window->release();
    platform::AutoreleasePool::getInstance().clear();
    platform::ScriptHandlerRegistry::getInstance().init();
    ScriptFixture::TearDown();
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
