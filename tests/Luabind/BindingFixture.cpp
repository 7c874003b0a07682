#include "BindingFixture.h"

#include "AutoreleasePool.h"
#include "DawnpikeBindings.h"
#include "FileUtils.h"
#include "ScriptBindings.h"
#include "ScriptEngineSlot.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptMgr.h"
#include "ScriptObjects.h"
#include "TableWriter.h"
#include "ZRLuaEngine.h"

#include <lua.hpp>

void BindingFixture::SetUp()
{
    platform::ScriptEngineSlot::removeScriptEngine();
    g_ScriptMgr.reset();
    ScriptBindings::reset();
    DawnpikeBindings::Install();
    platform::ScriptHandlerRegistry::getInstance().forgetAll();
    platform::FileUtils& files = platform::FileUtils::GetInstance();
    files.reset();
    files.setSearchPaths({package.path()});
    files.setWritablePath(writable.path());
    ASSERT_TRUE(testsupport::writeFile(package.file("locate.lua"), "-- marks the script folder\n"));
    ASSERT_TRUE(testsupport::writeFile(package.file("lua/luaInit.lua"), "initCount = (initCount or 0) + 1\n"));
    log = std::make_unique<platform::ScopedLogCapture>();
}

void BindingFixture::TearDown()
{
    platform::AutoreleasePool::getInstance().clear();
    platform::ScriptEngineSlot::removeScriptEngine();
    g_ScriptMgr.reset();
    ScriptBindings::reset();
    platform::FileUtils::GetInstance().reset();
    log.reset();
}

lua_State* BindingFixture::L()
{
    g_ScriptMgr.getScriptEngine();
    return ZRLuaEngine::currentState();
}

void BindingFixture::run(const std::string& chunk)
{
    ASSERT_NE(L(), nullptr);
    std::string error = runError(chunk);
    ASSERT_EQ(error, "") << chunk;
}

std::string BindingFixture::runError(const std::string& chunk)
{
    lua_State* s = L();
    int top = lua_gettop(s);
    std::string error;
    if (luaL_loadbuffer(s, chunk.data(), chunk.size(), "test") != 0 || lua_pcall(s, 0, 0, 0) != 0)
        error = lua_tostring(s, -1) != nullptr ? lua_tostring(s, -1) : "?";
    lua_settop(s, top);
    // As after every script call of the host: notices queued by the collector go out now.
    platform::ScriptObjects::runDeferred();
    return error;
}

std::string BindingFixture::global(const std::string& name)
{
    lua_State* s = L();
    lua_getglobal(s, "tostring");
    lua_getglobal(s, name.c_str());
    lua_call(s, 1, 1);
    std::string v = lua_tostring(s, -1);
    lua_pop(s, 1);
    return v;
}

double BindingFixture::number(const std::string& name)
{
    lua_State* s = L();
    lua_getglobal(s, name.c_str());
    double v = lua_tonumber(s, -1);
    lua_pop(s, 1);
    return v;
}

void BindingFixture::setGlobalObject(const char* name, void* object, const char* className)
{
    lua_State* s = L();
    platform::ScriptObjects::push(s, object, className);
    lua_setglobal(s, name);
}
