#include "FileUtils.h"
#include "Log.h"
#include "LuaBoundObjects.h"
#include "LuaEngine.h"
#include "LuaFunctionRefs.h"
#include "LuaStack.h"
#include "ScriptEngineSlot.h"
#include "ScriptHandlerRegistry.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include <string>

using platform::FileUtils;
using platform::LuaEngine;
using platform::LuaFunctionRefs;
using platform::LuaStack;
using platform::ScopedLogCapture;
using platform::ScriptEngineSlot;
using platform::ScriptHandlerRegistry;

namespace {

class ScriptBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileUtils::GetInstance().reset();
        ScriptEngineSlot::setScriptEngine(LuaEngine::getInstance());
    }
    void TearDown() override
    {
        ScriptEngineSlot::removeScriptEngine();
        FileUtils::GetInstance().reset();
    }

    static lua_State* L() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }
    static LuaStack* stack() { return LuaEngine::getInstance()->getLuaStack(); }

    // Defines a global function in the interpreter and references it.
    static int refGlobal(const char* chunk, const char* name)
    {
        EXPECT_EQ(stack()->executeString(chunk), 0);
        lua_getglobal(L(), name);
        int ref = LuaFunctionRefs::ref_function(L(), -1);
        lua_pop(L(), 1);
        return ref;
    }

    static std::string globalString(const char* name)
    {
        lua_getglobal(L(), name);
        const char* s = lua_tostring(L(), -1);
        std::string v = s != nullptr ? s : "<nil>";
        lua_pop(L(), 1);
        return v;
    }

    static std::string packagePath()
    {
        EXPECT_EQ(stack()->executeString("path_seen = package.path"), 0);
        return globalString("path_seen");
    }
};

TEST_F(ScriptBridgeTest, ReferencesLeadToTheirFunctionUntilReleased)
{
    int top = lua_gettop(L());
    int ref = refGlobal("function f() hit = 'f' end", "f");
    ASSERT_GT(ref, 0);

    lua_pushinteger(L(), 5);
    EXPECT_EQ(LuaFunctionRefs::ref_function(L(), -1), 0) << "a number is no function";
    lua_pop(L(), 1);

    ASSERT_TRUE(stack()->pushFunctionByHandler(ref));
    ASSERT_EQ(lua_pcall(L(), 0, 0, 0), 0);
    EXPECT_EQ(globalString("hit"), "f");
    EXPECT_EQ(LuaFunctionRefs::countRefs(L()), 1);

    stack()->removeScriptHandler(ref);
    EXPECT_EQ(LuaFunctionRefs::countRefs(L()), 0);
    ScopedLogCapture log;
    EXPECT_FALSE(stack()->pushFunctionByHandler(ref));
    EXPECT_EQ(log.lines(), 1);
    EXPECT_TRUE(log.contains("leads to no function")) << log.text();
    EXPECT_EQ(lua_gettop(L()), top) << "nothing pushed for a released reference";
}

TEST_F(ScriptBridgeTest, ReferenceOfAReplacedInterpreterNamesNothingInTheNewOne)
{
    int oldRef = refGlobal("function old() hit = 'old' end", "old");
    ASSERT_TRUE(LuaEngine::getInstance()->replaceLuaStack());

    // The new interpreter references functions of its own; none may get the old number.
    int first = refGlobal("function a() hit = 'a' end", "a");
    int second = refGlobal("function b() hit = 'b' end", "b");
    EXPECT_NE(first, oldRef);
    EXPECT_NE(second, oldRef);

    ScopedLogCapture log;
    int top = lua_gettop(L());
    EXPECT_FALSE(stack()->pushFunctionByHandler(oldRef));
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(log.lines(), 1);
    EXPECT_TRUE(log.contains("replaced interpreter")) << log.text();
    // Releasing the old number leaves the new interpreter's references alone.
    stack()->removeScriptHandler(oldRef);
    EXPECT_EQ(LuaFunctionRefs::countRefs(L()), 2);
}

TEST_F(ScriptBridgeTest, UpdatedFoldersComeBeforeThePackageInTheModulePath)
{
    testsupport::TempDir writable;
    FileUtils::GetInstance().setWritablePath(writable.path());
    const std::string pkg = "/opt/game/res";
    const std::string upd = writable.path();
    // The order the script host adds them in: package, writable, package csd, writable csd.
    stack()->addSearchPath(pkg);
    stack()->addSearchPath(upd);
    stack()->addSearchPath(pkg + "/csd");
    stack()->addSearchPath(upd + "/csd");
    stack()->addSearchPath(pkg); // already there
    std::string expected = upd + "/?.lua;" + upd + "/csd/?.lua;" + pkg + "/?.lua;" + pkg + "/csd/?.lua;";
    std::string path = packagePath();
    EXPECT_EQ(path.compare(0, expected.size(), expected), 0) << path;
    EXPECT_EQ(path.find(pkg + "/?.lua", expected.size()), std::string::npos) << "no second entry: " << path;

    ScopedLogCapture log;
    stack()->addSearchPath("/a;./?");
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_EQ(packagePath(), path);
}

TEST_F(ScriptBridgeTest, StringRunnerReportsErrorsAndKeepsTheStack)
{
    int top = lua_gettop(L());
    EXPECT_EQ(stack()->executeString("ran = 'yes'; return 1, 2"), 0);
    EXPECT_EQ(globalString("ran"), "yes");
    EXPECT_EQ(lua_gettop(L()), top);

    ScopedLogCapture log;
    EXPECT_EQ(stack()->executeString("error('bad chunk')"), 1);
    EXPECT_EQ(stack()->executeString("x = = 1"), 1);
    EXPECT_EQ(log.lines(), 2);
    EXPECT_TRUE(log.contains("[LUA ERROR] ")) << log.text();
    EXPECT_TRUE(log.contains("bad chunk")) << log.text();
    EXPECT_EQ(lua_gettop(L()), top);
}

TEST_F(ScriptBridgeTest, RegistryKeysByObjectAndTypeAndReleasesWhatItDrops)
{
    ScriptHandlerRegistry& registry = ScriptHandlerRegistry::getInstance();
    int a = 0, b = 0;
    int f1 = refGlobal("function f1() end", "f1");
    int f2 = refGlobal("function f2() end", "f2");
    int f3 = refGlobal("function f3() end", "f3");
    int f4 = refGlobal("function f4() end", "f4");
    registry.addObjectHandler(&a, f1, 10066);
    registry.addObjectHandler(&a, f2, 10125);
    registry.addObjectHandler(&b, f3, 10066);
    EXPECT_EQ(registry.getObjectHandler(&a, 10066), f1);
    EXPECT_EQ(registry.getObjectHandler(&a, 10125), f2);
    EXPECT_EQ(registry.getObjectHandler(&b, 10066), f3);
    EXPECT_EQ(registry.getObjectHandler(&b, 10125), 0);

    // Replacing releases the replaced function.
    registry.addObjectHandler(&a, f4, 10066);
    EXPECT_EQ(registry.getObjectHandler(&a, 10066), f4);
    {
        ScopedLogCapture log;
        EXPECT_FALSE(stack()->pushFunctionByHandler(f1));
    }
    EXPECT_EQ(LuaFunctionRefs::countRefs(L()), 3);

    registry.removeObjectHandler(&a, 10125);
    EXPECT_EQ(registry.getObjectHandler(&a, 10125), 0);
    EXPECT_EQ(LuaFunctionRefs::countRefs(L()), 2);

    registry.removeObjectAllHandlers(&a);
    EXPECT_EQ(registry.getObjectHandler(&a, 10066), 0);
    EXPECT_EQ(registry.getObjectHandler(&b, 10066), f3) << "another object keeps its handlers";
    EXPECT_EQ(LuaFunctionRefs::countRefs(L()), 1);

    registry.init();
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_EQ(LuaFunctionRefs::countRefs(L()), 0);
}

int replaceFromScript(lua_State* L)
{
    lua_pushboolean(L, LuaEngine::getInstance()->replaceLuaStack());
    return 1;
}

TEST_F(ScriptBridgeTest, InterpreterIsNotReplacedFromInsideAScriptCall)
{
    lua_State* before = L();
    uint64_t serial = stack()->getSerial();
    EXPECT_FALSE(stack()->isRunning());
    lua_register(L(), "replace", replaceFromScript);
    ScopedLogCapture log;
    EXPECT_EQ(stack()->executeString("replaced = tostring(replace())"), 0);
    EXPECT_EQ(globalString("replaced"), "false");
    EXPECT_TRUE(log.contains("refused")) << log.text();
    // Also from inside a coroutine: the main interpreter is suspended in resume, not idle.
    EXPECT_EQ(stack()->executeString("local co = coroutine.create(function() return replace() end)\n"
                                     "local ok, r = coroutine.resume(co); fromCo = tostring(r)"),
              0);
    EXPECT_EQ(globalString("fromCo"), "false");
    EXPECT_EQ(L(), before);

    EXPECT_TRUE(LuaEngine::getInstance()->replaceLuaStack());
    EXPECT_NE(stack()->getSerial(), serial);
}

TEST_F(ScriptBridgeTest, EmptyingTheSlotClosesTheEngine)
{
    EXPECT_EQ(ScriptEngineSlot::getScriptEngine(), LuaEngine::peekInstance());
    ScriptEngineSlot::removeScriptEngine();
    EXPECT_EQ(ScriptEngineSlot::getScriptEngine(), nullptr);
    EXPECT_EQ(LuaEngine::peekInstance(), nullptr);
    // Handlers named functions of the closed interpreter; they are gone with it.
    int obj = 0;
    ScriptHandlerRegistry::getInstance().addObjectHandler(&obj, 7, 10066);
    ScriptEngineSlot::setScriptEngine(LuaEngine::getInstance());
    ScriptEngineSlot::removeScriptEngine();
    EXPECT_EQ(ScriptHandlerRegistry::getInstance().getObjectHandler(&obj, 10066), 0);
}

TEST_F(ScriptBridgeTest, OnlyUserdataOfTheBindingsIsANativeObject)
{
    static int native = 42;
    tolua_usertype(L(), "Probe");
    tolua_module(L(), nullptr, 0);
    tolua_beginmodule(L(), nullptr);
    tolua_cclass(L(), "Probe", "Probe", "", nullptr);
    tolua_endmodule(L());
    int top = lua_gettop(L());

    void* out = &native;
    tolua_pushusertype(L(), &native, "Probe");
    EXPECT_TRUE(platform::LuaBoundObjects::toObject(L(), -1, &out));
    EXPECT_EQ(out, &native);

    struct Case {
        const char* what;
        void (*push)(lua_State*);
    };
    const Case others[] = {
        {"light userdata", [](lua_State* s) { lua_pushlightuserdata(s, &native); }},
        {"plain userdata", [](lua_State* s) { lua_newuserdata(s, sizeof(void*)); }},
        {"file handle", [](lua_State* s) { luaL_dostring(s, "return io.stdout"); }},
        {"table", [](lua_State* s) { lua_newtable(s); }},
    };
    for (const Case& c : others) {
        c.push(L());
        out = &native;
        EXPECT_FALSE(platform::LuaBoundObjects::toObject(L(), -1, &out)) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
    lua_settop(L(), top);
}

} // namespace
