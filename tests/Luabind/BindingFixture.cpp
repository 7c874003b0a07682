#include "BindingFixture.h"

#include "AutoreleasePool.h"
#include "DawnpikeBindings.h"
#include "ScriptObjects.h"

#include <lua.hpp>

void BindingFixture::SetUp()
{
    ScriptFixture::SetUp();
    log = std::make_unique<platform::ScopedLogCapture>();
}

void BindingFixture::installBindings()
{
    DawnpikeBindings::Install();
}

void BindingFixture::TearDown()
{
    platform::AutoreleasePool::getInstance().clear();
    ScriptFixture::TearDown();
    log.reset();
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
