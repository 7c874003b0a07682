#include "ScriptFixture.h"

#include "FileUtils.h"
#include "LuaFuncProxy.h"
#include "LuaFunctionRefs.h"
#include "ScriptBindings.h"
#include "ScriptEngineSlot.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptMgr.h"
#include "TableWriter.h"
#include "ZRLuaEngine.h"

#include <lua.hpp>

void ScriptFixture::SetUp()
{
    platform::ScriptEngineSlot::removeScriptEngine();
    g_ScriptMgr.reset();
    ScriptBindings::reset();
    installBindings();
    LuaFuncProxy::setMisuseHook(nullptr);
    platform::ScriptHandlerRegistry::getInstance().forgetAll();
    platform::FileUtils& files = platform::FileUtils::GetInstance();
    files.reset();
    files.setSearchPaths({package.path()});
    files.setWritablePath(writable.path());
    writePackageFile("locate.lua", "-- marks the script folder\n");
    writePackageFile("lua/luaInit.lua", "initCount = (initCount or 0) + 1\n");
}

void ScriptFixture::installBindings()
{
    for (int group = 0; group < ScriptBindings::kGroupCount; ++group)
        ScriptBindings::setRegistrar(ScriptBindings::Group(group), [](lua_State*) {});
}

void ScriptFixture::TearDown()
{
    platform::ScriptEngineSlot::removeScriptEngine();
    g_ScriptMgr.reset();
    ScriptBindings::reset();
    LuaFuncProxy::setMisuseHook(nullptr);
    platform::FileUtils::GetInstance().reset();
}

void ScriptFixture::writePackageFile(const std::string& relative, const std::string& text)
{
    ASSERT_TRUE(testsupport::writeFile(package.file(relative), text));
}

void ScriptFixture::writeUpdateFile(const std::string& relative, const std::string& text)
{
    ASSERT_TRUE(testsupport::writeFile(writable.file(relative), text));
}

lua_State* ScriptFixture::L()
{
    g_ScriptMgr.getScriptEngine();
    return ZRLuaEngine::currentState();
}

int ScriptFixture::top()
{
    return lua_gettop(L());
}

void ScriptFixture::run(const std::string& chunk)
{
    ASSERT_NE(L(), nullptr);
    ASSERT_TRUE(g_LuaEngine.executeStringAny(chunk.c_str(), chunk.size())) << chunk;
}

std::string ScriptFixture::global(const std::string& name)
{
    lua_State* s = L();
    lua_getglobal(s, "tostring");
    lua_getglobal(s, name.c_str());
    lua_call(s, 1, 1);
    std::string v = lua_tostring(s, -1);
    lua_pop(s, 1);
    return v;
}

int ScriptFixture::refGlobal(const std::string& name)
{
    lua_State* s = L();
    lua_getglobal(s, name.c_str());
    int ref = platform::LuaFunctionRefs::ref_function(s, -1);
    lua_pop(s, 1);
    return ref;
}
