#include "FileUtils.h"
#include "Log.h"
#include "LuaEngine.h"
#include "LuaFuncProxy.h"
#include "LuaFunctionRefs.h"
#include "LuaStack.h"
#include "ScriptBindings.h"
#include "ScriptEngineSlot.h"
#include "ScriptFixture.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptHandlerType.h"
#include "ScriptMgr.h"
#include "ZRLuaEngine.h"

#include <lua.hpp>
#include <tolua++.h>

#include <cstdio>
#include <vector>

using platform::ScopedLogCapture;

namespace {

class ScriptHostTest : public ScriptFixture {};

std::vector<std::string> g_registered;

TEST_F(ScriptHostTest, StartsOnceOnTheFirstCallAndSetsTheFourFoldersUpdatesFirst)
{
    int object = 0;
    {
        LuaFuncProxy proxy(ScriptHandlerType::kObjectDestroyed, 0);
        EXPECT_TRUE(proxy.executeFunction(&object, ""));
    }
    ZRLuaEngine* engine = g_ScriptMgr.getScriptEngine();
    EXPECT_EQ(engine, &g_LuaEngine);
    EXPECT_EQ(g_ScriptMgr.getScriptEngine(), engine);
    EXPECT_EQ(global("initCount"), "1");

    run("seenPath = package.path");
    const std::string upd = writable.path(); // no trailing "/"
    const std::string pkg = package.path();
    std::string expected = upd + "/?.lua;" + upd + "/csd/?.lua;" + pkg + "/?.lua;" + pkg + "/csd/?.lua;";
    std::string path = global("seenPath");
    EXPECT_EQ(path.compare(0, expected.size(), expected), 0) << path;
}

TEST_F(ScriptHostTest, ModulesOfAResourceUpdateWinOverThePackagedOnes)
{
    writePackageFile("shared_mod.lua", "return { from = 'package' }\n");
    writeUpdateFile("shared_mod.lua", "return { from = 'update' }\n");
    writePackageFile("csd/only_csd.lua", "return { from = 'package csd' }\n");
    run("a = require('shared_mod').from; b = require('only_csd').from");
    EXPECT_EQ(global("a"), "update");
    EXPECT_EQ(global("b"), "package csd");
}

TEST_F(ScriptHostTest, MissingMarkerOrWritableFolderAddsNoRootFolder)
{
    std::remove(package.file("locate.lua").c_str());
    platform::FileUtils::GetInstance().setWritablePath("");
    ScopedLogCapture log;
    run("seenPath = package.path");
    EXPECT_TRUE(log.contains("\"locate.lua\" not found")) << log.text();
    EXPECT_TRUE(log.contains("no writable folder")) << log.text();
    std::string path = global("seenPath");
    EXPECT_NE(path.compare(0, 7, "/?.lua;"), 0) << path;
    EXPECT_EQ(path.find(";/?.lua"), std::string::npos) << path;
    EXPECT_EQ(path.find("/csd/?.lua"), std::string::npos) << path;
}

TEST_F(ScriptHostTest, AfterShutdownEveryScriptCallIsSkipped)
{
    ASSERT_NE(g_ScriptMgr.getScriptEngine(), nullptr);
    platform::ScriptEngineSlot::removeScriptEngine();
    EXPECT_EQ(g_ScriptMgr.getScriptEngine(), nullptr);
    ScopedLogCapture log;
    int object = 0;
    {
        LuaFuncProxy proxy(ScriptHandlerType::kNamePlateCreate, 1);
        EXPECT_FALSE(proxy.executeFunction(&object, "o", &object));
        EXPECT_EQ(proxy.GetReturnObject(), nullptr);
        EXPECT_EQ(proxy.GetReturnInt(), 0);
    }
    EXPECT_FALSE(g_LuaEngine.executeScriptFile("lua/luaInit.lua"));
    EXPECT_EQ(log.lines(), 0) << log.text();
    EXPECT_EQ(g_ScriptMgr.getScriptEngine(), nullptr) << "no second start";
}

TEST_F(ScriptHostTest, ScriptFilesRunOrReportTheirError)
{
    struct Case {
        const char* file;   // nullptr: the file does not exist
        const char* text;
        bool result;
        int logLines;
        const char* logged; // a piece of the one line, if any
    };
    const Case cases[] = {
        {nullptr, "", false, 0, nullptr},
        {"empty.lua", "", true, 0, nullptr},
        {"syntax.lua", "x = = 1", false, 1, "[LUA ERROR] [string \"trunk\"]:1:"},
        {"raises.lua", "error('boom')", false, 1, "[string \"trunk\"]:1: boom"},
        {"sets.lua", "y=2", true, 0, nullptr},
        {"returns.lua", "return 1, 2, 3", true, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string name = c.file != nullptr ? c.file : "missing.lua";
        if (c.file != nullptr)
            writePackageFile(name, c.text);
        int before = top();
        ScopedLogCapture log;
        EXPECT_EQ(g_LuaEngine.executeScriptFile(name.c_str()), c.result) << name;
        EXPECT_EQ(log.lines(), c.logLines) << name << ": " << log.text();
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.contains(c.logged)) << name << ": " << log.text();
        }
        EXPECT_EQ(top(), before) << name;
    }
    EXPECT_EQ(global("y"), "2");
}

TEST_F(ScriptHostTest, EveryChunkIsFollowedByAFullCollection)
{
    ASSERT_NE(L(), nullptr);
    platform::LuaStack* stack = ZRLuaEngine::currentStack();
    // The bridge's own runner does not collect: the garbage survives it.
    ASSERT_EQ(stack->executeString("weak = setmetatable({}, {__mode = 'v'}); weak[1] = {}"), 0);
    ASSERT_EQ(stack->executeString("alive = weak[1] ~= nil"), 0);
    EXPECT_EQ(global("alive"), "true");
    {
        ScopedLogCapture log;
        EXPECT_FALSE(g_LuaEngine.executeStringAny("x = = 1", 7));
    }
    ASSERT_EQ(stack->executeString("alive = weak[1] ~= nil; weak[2] = {}"), 0);
    EXPECT_EQ(global("alive"), "false") << "collected although the chunk did not load";
    run("n = 1");
    ASSERT_EQ(stack->executeString("alive = weak[2] ~= nil"), 0);
    EXPECT_EQ(global("alive"), "false");
}

TEST_F(ScriptHostTest, CallsByNameFailWithOrWithoutAMessageHandler)
{
    run("function fails() error('inside') end\n"
        "function two(a, b) return a + b, a * b end");
    int msgh = 7;

    // Without "__G__TRACKBACK__": the host logs the error and pops it.
    int base = top();
    {
        ScopedLogCapture log;
        EXPECT_EQ(g_LuaEngine.executeFunctionByName("fails", 0, 0, msgh), 1);
        EXPECT_EQ(log.lines(), 1);
        EXPECT_TRUE(log.contains("[LUA ERROR] ")) << log.text();
        EXPECT_TRUE(log.contains("inside")) << log.text();
        EXPECT_EQ(msgh, 0);
        EXPECT_EQ(top(), base);
    }

    // With it: the handler reports, the host logs nothing and pops error and handler.
    run("seen = {}\nfunction __G__TRACKBACK__(msg) seen[#seen + 1] = msg; return msg end");
    {
        ScopedLogCapture log;
        EXPECT_EQ(g_LuaEngine.executeFunctionByName("fails", 0, 0, msgh), 1);
        EXPECT_EQ(log.lines(), 0) << log.text();
        EXPECT_EQ(top(), base);
    }
    run("seenCount = #seen");
    EXPECT_EQ(global("seenCount"), "1");

    // A handler that fails itself has reported nothing: the host logs what is left.
    run("function __G__TRACKBACK__(msg) error('handler broke') end");
    {
        ScopedLogCapture log;
        EXPECT_EQ(g_LuaEngine.executeFunctionByName("fails", 0, 0, msgh), 1);
        EXPECT_EQ(log.lines(), 1) << log.text();
        EXPECT_TRUE(log.contains("[LUA ERROR] ")) << log.text();
        EXPECT_EQ(top(), base);
    }
    run("function __G__TRACKBACK__(msg) return msg end");

    // A missing global with two arguments: not a function, arguments dropped.
    lua_pushinteger(L(), 1);
    lua_pushinteger(L(), 2);
    {
        ScopedLogCapture log;
        EXPECT_EQ(g_LuaEngine.executeFunctionByName("nowhere", 2, 0, msgh), 1);
        EXPECT_EQ(log.text(), "value at stack [-3] is not function\n");
        EXPECT_EQ(top(), base);
    }

    // Success: the results sit above the inserted handler.
    lua_pushinteger(L(), 3);
    lua_pushinteger(L(), 4);
    EXPECT_EQ(g_LuaEngine.executeFunctionByName("two", 2, 2, msgh), 0);
    EXPECT_EQ(msgh, -4);
    EXPECT_EQ(top(), base + 3);
    EXPECT_TRUE(lua_isfunction(L(), base + 1));
    EXPECT_EQ(g_LuaEngine.GetReturnInt(), 12);
    EXPECT_EQ(g_LuaEngine.GetReturnInt(), 7);
    lua_settop(L(), base);
}

TEST_F(ScriptHostTest, ReadersTakeTheTopAndPopOnlyWhatMatches)
{
    run("function four() return nil, 'abc', 7, true end");
    int msgh = 0;
    int base = top();
    ASSERT_EQ(g_LuaEngine.executeFunctionByName("four", 0, 4, msgh), 0);
    EXPECT_TRUE(g_LuaEngine.GetReturnBoolean());
    EXPECT_EQ(g_LuaEngine.GetReturnInt(), 7);
    EXPECT_EQ(g_LuaEngine.GetReturnString(), "abc");
    {
        ScopedLogCapture log;
        EXPECT_EQ(g_LuaEngine.GetReturnObject(), nullptr);
        EXPECT_EQ(log.lines(), 0) << "nil reads silently";
    }
    EXPECT_EQ(top(), base + 1) << "nil is not popped";
    lua_settop(L(), base);

    struct Mismatch {
        const char* chunk; // the value to push, as a chunk's result
        const char* reader;
        const char* logged;
    };
    const Mismatch mismatches[] = {
        {"return 'x'", "int", "x\n"},
        {"return {}", "float", "table\n"},
        {"return 1", "boolean", "1\n"},
        {"return false", "string", "false\n"},
        {"return 5", "object", "5\n"},
    };
    for (const Mismatch& m : mismatches) {
        ASSERT_EQ(luaL_loadstring(L(), m.chunk), 0);
        lua_call(L(), 0, 1);
        int type = lua_type(L(), -1);
        ScopedLogCapture log;
        std::string reader = m.reader;
        if (reader == "int")
            EXPECT_EQ(g_LuaEngine.GetReturnInt(), -1);
        else if (reader == "float")
            EXPECT_EQ(g_LuaEngine.GetReturnFloat(), -1.0f);
        else if (reader == "boolean")
            EXPECT_FALSE(g_LuaEngine.GetReturnBoolean());
        else if (reader == "string")
            EXPECT_EQ(g_LuaEngine.GetReturnString(), "");
        else
            EXPECT_EQ(g_LuaEngine.GetReturnObject(), nullptr);
        EXPECT_EQ(log.text(), m.logged) << m.chunk;
        EXPECT_EQ(top(), base + 1) << m.chunk << " stays for the next read";
        EXPECT_EQ(lua_type(L(), -1), type) << m.chunk << " keeps its type";
        lua_settop(L(), base);
    }

    // A string copied before the pop stays valid after the next read collects.
    lua_pushstring(L(), "kept");
    std::string kept = g_LuaEngine.GetReturnString();
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(kept, "kept");

    // Numbers beyond the int range are clamped, not undefined.
    lua_pushnumber(L(), 1e20);
    EXPECT_EQ(g_LuaEngine.GetReturnInt(), INT_MAX);

    // A native object handed to scripts by the bindings reads back as its pointer.
    static int native = 3;
    tolua_usertype(L(), "ProbeObject");
    tolua_pushusertype(L(), &native, "ProbeObject");
    EXPECT_EQ(g_LuaEngine.GetReturnObject(), &native);
    EXPECT_EQ(top(), base);
    lua_pushlightuserdata(L(), &native);
    {
        ScopedLogCapture log;
        EXPECT_EQ(g_LuaEngine.GetReturnObject(), nullptr) << "a bare pointer is no bound object";
    }
    lua_settop(L(), base);
}

int clearFromScript(lua_State*)
{
    g_LuaEngine.clearLua();
    return 0;
}

void registerGenerated(lua_State* L)
{
    g_registered.push_back("generated");
    lua_pushboolean(L, 1);
    lua_setglobal(L, "generatedBound");
}
void registerHandWritten(lua_State*) { g_registered.push_back("hand-written"); }
void registerProtobuf(lua_State*) { g_registered.push_back("protobuf"); }

TEST_F(ScriptHostTest, ClearLuaStartsAFreshInterpreterWithoutRunningLuaInit)
{
    ScriptBindings::setRegistrar(ScriptBindings::kProtobuf, registerProtobuf);
    ScriptBindings::setRegistrar(ScriptBindings::kGenerated, registerGenerated);
    ScriptBindings::setRegistrar(ScriptBindings::kHandWritten, registerHandWritten);
    g_registered.clear();
    run("before = 'set'\n"
        "function onDestroyed() destroyedCalls = (destroyedCalls or 0) + 1 end\n"
        "function callback() callbackCalls = (callbackCalls or 0) + 1 end");
    int object = 0;
    platform::ScriptHandlerRegistry::getInstance().addObjectHandler(&object, refGlobal("onDestroyed"),
                                                                     ScriptHandlerType::kObjectDestroyed);
    int oldCallback = refGlobal("callback");
    lua_State* oldState = L();

    g_LuaEngine.clearLua();

    EXPECT_EQ(global("before"), "nil");
    EXPECT_EQ(global("initCount"), "nil") << "luaInit is not run again";
    EXPECT_EQ(global("generatedBound"), "true");
    EXPECT_EQ(g_registered, (std::vector<std::string>{"generated", "hand-written", "protobuf", "generated",
                                                       "hand-written", "protobuf"}));
    run("seenPath = package.path");
    EXPECT_EQ(global("seenPath").compare(0, writable.path().size(), writable.path()), 0);
    (void)oldState;

    // The new interpreter references functions of its own, in the order the old one did: were
    // numbers counted per interpreter, the old callback's number would now name the new one.
    run("function onDestroyed() destroyedCalls = (destroyedCalls or 0) + 1 end\n"
        "function callback() callbackCalls = (callbackCalls or 0) + 1 end");
    refGlobal("onDestroyed");
    int newCallback = refGlobal("callback");
    EXPECT_NE(newCallback, oldCallback);

    ScopedLogCapture log;
    {
        LuaFuncProxy destroyed(ScriptHandlerType::kObjectDestroyed, 0);
        EXPECT_TRUE(destroyed.executeFunction(&object, ""));
    }
    EXPECT_EQ(log.lines(), 0) << "the old registration is gone: " << log.text();
    {
        LuaFuncProxy stale(ScriptHandlerType::kCallByReferenceOrName, 0);
        EXPECT_TRUE(stale.executeFunction(oldCallback, ""));
    }
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.contains("replaced interpreter")) << log.text();
    EXPECT_EQ(global("destroyedCalls"), "nil");
    EXPECT_EQ(global("callbackCalls"), "nil");
    {
        LuaFuncProxy fresh(ScriptHandlerType::kCallByReferenceOrName, 0);
        EXPECT_TRUE(fresh.executeFunction(newCallback, ""));
    }
    EXPECT_EQ(global("callbackCalls"), "1");
}

TEST_F(ScriptHostTest, ClearLuaIsRefusedFromInsideAScriptCall)
{
    lua_register(L(), "resetInterpreter", clearFromScript);
    platform::LuaStack* stack = ZRLuaEngine::currentStack();
    ScopedLogCapture log;
    run("marker = 'old'; resetInterpreter(); after = 'ran on'");
    EXPECT_TRUE(log.contains("clearLua refused: a script call is running")) << log.text();
    EXPECT_EQ(ZRLuaEngine::currentStack(), stack);
    EXPECT_EQ(global("marker"), "old");
    EXPECT_EQ(global("after"), "ran on");

    // Also when the script was entered through a native-to-script call.
    run("function viaProxy() resetInterpreter(); return 1 end");
    {
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 1);
        EXPECT_TRUE(proxy.executeFunction("viaProxy", ""));
        EXPECT_EQ(proxy.GetReturnInt(), 1);
    }
    EXPECT_EQ(global("marker"), "old");

    g_LuaEngine.clearLua();
    EXPECT_EQ(global("marker"), "nil");
}

TEST_F(ScriptHostTest, PrepareSaysWhichBindingsAreMissing)
{
    ScriptBindings::reset();
    ScopedLogCapture log;
    ASSERT_NE(L(), nullptr);
    EXPECT_TRUE(log.contains("Prepare: no generated bindings linked; none registered")) << log.text();
    EXPECT_TRUE(log.contains("Prepare: no hand-written bindings linked; none registered")) << log.text();
    EXPECT_TRUE(log.contains("Prepare: no protobuf module linked; none registered")) << log.text();
}

int g_released = 0;

TEST_F(ScriptHostTest, EngineDestructorReleasesTheBindingsState)
{
    ScriptBindings::setReleaser([] { ++g_released; });
    g_released = 0;
    { ZRLuaEngine engine; }
    EXPECT_EQ(g_released, 1);
}

TEST_F(ScriptHostTest, FacadeHelpers)
{
    run("function takesPtr(p) gotPtr = p end\n"
        "function sum(a, b, s) return a + b, s end\n"
        "function broken() error('helper failed') end\n"
        "num, text, flag = 12.5, 'hello', true");
    static int thing = 0;
    EXPECT_TRUE(g_LuaEngine.ExecuteScriptFunctionObj("takesPtr", &thing));
    lua_getglobal(L(), "gotPtr");
    EXPECT_EQ(lua_touserdata(L(), -1), &thing);
    lua_pop(L(), 1);
    {
        ScopedLogCapture log;
        EXPECT_FALSE(g_LuaEngine.ExecuteScriptFunctionObj("broken", &thing));
        EXPECT_TRUE(log.contains("ExecuteScriptEventHandler broken failed:\n")) << log.text();
        EXPECT_TRUE(log.contains("helper failed \n")) << log.text();
    }

    int base = top();
    EXPECT_TRUE(g_LuaEngine.ExecuteScriptFunction("sum", "dds", 2, 2, 3, "s"));
    EXPECT_EQ(g_LuaEngine.GetReturnString(), "s");
    EXPECT_EQ(g_LuaEngine.GetReturnInt(), 5);
    EXPECT_EQ(top(), base);
    {
        ScopedLogCapture log;
        EXPECT_FALSE(g_LuaEngine.ExecuteScriptFunction("sum", "dx", 0, 2, 3));
        EXPECT_EQ(log.text(), "scrpit variable type unidenty ,func name = sum\n");
        EXPECT_EQ(top(), base);
        log.clear();
        EXPECT_FALSE(g_LuaEngine.ExecuteScriptFunction("broken", "", 0));
        EXPECT_TRUE(log.contains("helper failed\n")) << log.text();
        EXPECT_EQ(top(), base);
    }

    int i = 0;
    float f = 0;
    std::string s;
    bool b = false;
    EXPECT_TRUE(g_LuaEngine.GetScriptVarInt("num", i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(g_LuaEngine.GetScriptVarFloat("num", f));
    EXPECT_EQ(f, 12.5f);
    EXPECT_TRUE(g_LuaEngine.GetScriptVarString("text", s));
    EXPECT_EQ(s, "hello");
    EXPECT_TRUE(g_LuaEngine.GetScriptVarBoolean("flag", b));
    EXPECT_TRUE(b);
    {
        ScopedLogCapture log;
        EXPECT_FALSE(g_LuaEngine.GetScriptVarBoolean("text", b));
        EXPECT_EQ(log.text(), "ScriptSystem: \xC0\xE0\xD0\xCD\xB4\xED\xCE\xF3\n");
        log.clear();
        EXPECT_FALSE(g_LuaEngine.GetScriptVarInt(nullptr, i));
        EXPECT_EQ(log.text(), "ScriptSystem: \xB1\xE4\xC1\xBF\xC3\xFB\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5\n");
    }
    EXPECT_EQ(top(), base);

    EXPECT_EQ(g_LuaEngine.pushUserdata(&thing), base + 1);
    g_LuaEngine.popState();
    EXPECT_EQ(top(), base);

    int ref = refGlobal("sum");
    int count = platform::LuaFunctionRefs::countRefs(L());
    g_LuaEngine.removeScriptHandlerReference(ref);
    EXPECT_EQ(ref, 0);
    EXPECT_EQ(platform::LuaFunctionRefs::countRefs(L()), count - 1);

    g_LuaEngine.close();
    EXPECT_EQ(ZRLuaEngine::currentState(), nullptr);
    EXPECT_FALSE(g_LuaEngine.executeStringAny("x = 1", 5));
    {
        ScopedLogCapture log;
        {
            LuaFuncProxy proxy(ScriptHandlerType::kMainWindowTick, 0);
            EXPECT_FALSE(proxy.executeFunction("sum", ""));
        }
        EXPECT_TRUE(log.contains("skipped: no interpreter")) << log.text();
    }
    g_LuaEngine.clearLua();
    run("reopened = true");
    EXPECT_EQ(global("reopened"), "true");
}

} // namespace
