#include "Log.h"
#include "LuaFuncProxy.h"
#include "LuaFunctionRefs.h"
#include "ScriptFixture.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptHandlerType.h"
#include "ZRLuaEngine.h"

#include <lua.hpp>

#include <functional>

using platform::ScopedLogCapture;
using platform::ScriptHandlerRegistry;

namespace {

class LuaFuncProxyTest : public ScriptFixture {
protected:
    void registerOn(const void* object, int type, const std::string& function)
    {
        ScriptHandlerRegistry::getInstance().addObjectHandler(object, refGlobal(function), type);
    }
};

int g_misuse = 0;

TEST_F(LuaFuncProxyTest, LettersReachTheScriptAsTheirTypes)
{
    run("function seeArgs(b, d, f, o, s, t)\n"
        "  seen = { type(b), tostring(b), d, f, type(o), s, #t, t:byte(2), t }\n"
        "  seenO = o\n"
        "end\n"
        "function seeBytes(t, w) bytesSeen = '[' .. t .. ']' .. tostring(w) end");
    static int native = 0;
    const char bytes[] = {'a', '\0', 'b'};
    {
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 0);
        EXPECT_TRUE(proxy.executeFunction("seeArgs", "bdfost", 1, 42, 2.5, &native, "hi", bytes, 3));
    }
    run("s1, s2, s3, s4, s5, s6, s7, s8 = unpack(seen)\n"
        "s9 = (seen[9] == 'a\\0b')");
    EXPECT_EQ(global("s1"), "boolean");
    EXPECT_EQ(global("s2"), "true");
    EXPECT_EQ(global("s3"), "42");
    EXPECT_EQ(global("s4"), "2.5");
    EXPECT_EQ(global("s5"), "userdata");
    EXPECT_EQ(global("s6"), "hi");
    EXPECT_EQ(global("s7"), "3");
    EXPECT_EQ(global("s8"), "0");
    EXPECT_EQ(global("s9"), "true");
    lua_getglobal(L(), "seenO");
    EXPECT_TRUE(lua_islightuserdata(L(), -1));
    EXPECT_EQ(lua_touserdata(L(), -1), &native);
    lua_pop(L(), 1);

    {
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 0);
        // An unsigned message word keeps its 32 bits, as a 32-bit int argument.
        EXPECT_TRUE(proxy.executeFunction("seeBytes", "td", nullptr, 0, 4294967295u));
    }
    EXPECT_EQ(global("bytesSeen"), "[]-1");

    // A value that does not fit its letter is refused, not reinterpreted.
    ScopedLogCapture log;
    {
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 0);
        EXPECT_FALSE(proxy.executeFunction("seeBytes", "d", "not a number"));
        EXPECT_FALSE(proxy.executeFunction("seeBytes", "dd", 1));
    }
    EXPECT_TRUE(log.contains("does not fit the letters \"d\"")) << log.text();
    EXPECT_TRUE(log.contains("does not fit the letters \"dd\"")) << log.text();
}

TEST_F(LuaFuncProxyTest, ObjectWithoutHandlerCallsNothingAndReadsEmpty)
{
    int object = 0;
    int base = top();
    ScopedLogCapture log;
    {
        LuaFuncProxy proxy(ScriptHandlerType::kNamePlateCreate, 1);
        EXPECT_TRUE(proxy.executeFunction(&object, "o", &object));
        EXPECT_EQ(proxy.GetReturnObject(), nullptr) << "the argument is not read back";
    }
    {
        LuaFuncProxy proxy(ScriptHandlerType::kWindowMessageSearched, 1);
        EXPECT_TRUE(proxy.executeFunction(&object, "dddo", 5, 6, 7, &object));
        EXPECT_EQ(proxy.GetReturnInt(), 0);
    }
    EXPECT_EQ(log.lines(), 0) << log.text();
    EXPECT_EQ(top(), base);
}

TEST_F(LuaFuncProxyTest, MisuseIsLoggedAndTheCallersSlotsSurvive)
{
    run("function raises() error('script raised') end\n"
        "function one() return 5 end\n"
        "function two() return 1, 2 end");
    LuaFuncProxy::setMisuseHook([] { ++g_misuse; });
    struct Case {
        const char* what;
        std::function<void()> use;
        const char* expected; // the whole log
    };
    const Case cases[] = {
        {"unknown letter",
         [] {
             LuaFuncProxy p(ScriptHandlerType::kCallByReferenceOrName, 1);
             EXPECT_FALSE(p.executeFunction("one", "dxd", 1, 2));
         },
         "scrpit variable type unidenty\nnot all return be gained\n"},
        {"script raises",
         [] {
             LuaFuncProxy p(ScriptHandlerType::kCallByReferenceOrName, 0);
             EXPECT_FALSE(p.executeFunction("raises", ""));
         },
         nullptr},
        {"two executes",
         [] {
             LuaFuncProxy p(ScriptHandlerType::kCallByReferenceOrName, 0);
             EXPECT_TRUE(p.executeFunction("one", ""));
             EXPECT_TRUE(p.executeFunction("one", ""));
         },
         "only one execute\n"},
        {"no execute", [] { LuaFuncProxy p(ScriptHandlerType::kCallByReferenceOrName, 0); }, "only one execute\n"},
        {"one of two read",
         [] {
             LuaFuncProxy p(ScriptHandlerType::kCallByReferenceOrName, 2);
             EXPECT_TRUE(p.executeFunction("two", ""));
             EXPECT_EQ(p.GetReturnInt(), 2);
         },
         "not all return be gained\n"},
        {"two read of one",
         [] {
             LuaFuncProxy p(ScriptHandlerType::kCallByReferenceOrName, 1);
             EXPECT_TRUE(p.executeFunction("one", ""));
             EXPECT_EQ(p.GetReturnInt(), 5);
             EXPECT_EQ(p.GetReturnInt(), 0) << "the caller's number is not taken";
         },
         "not all return be gained\n"},
    };
    for (const Case& c : cases) {
        for (bool withTraceback : {false, true}) {
            run(withTraceback ? "function __G__TRACKBACK__(m) return m end" : "__G__TRACKBACK__ = nil");
            int base = top();
            lua_pushinteger(L(), 777); // the caller's own slot, below the proxy's saved top
            g_misuse = 0;
            ScopedLogCapture log;
            c.use();
            if (c.expected != nullptr)
                EXPECT_EQ(log.text(), c.expected) << c.what;
            else
                EXPECT_TRUE(log.contains("lua call failed\n")) << c.what << ": " << log.text();
            EXPECT_EQ(g_misuse, 1) << c.what;
            ASSERT_EQ(top(), base + 1) << c.what << (withTraceback ? " with" : " without") << " handler";
            EXPECT_EQ(lua_tointeger(L(), -1), 777) << c.what;
            lua_settop(L(), base);
        }
    }
    // A clean call does not count as misuse.
    g_misuse = 0;
    {
        LuaFuncProxy p(ScriptHandlerType::kCallByReferenceOrName, 1);
        EXPECT_TRUE(p.executeFunction("one", ""));
        EXPECT_EQ(p.GetReturnInt(), 5);
    }
    EXPECT_EQ(g_misuse, 0);
}

TEST_F(LuaFuncProxyTest, IsFuncOpenMissingOrDefined)
{
    int base = top();
    {
        ScopedLogCapture log;
        bool open = true;
        {
            LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 1);
            if (proxy.executeFunction("isFuncOpen", "dd", 58, 0))
                open = proxy.GetReturnBoolean();
            else
                open = false;
        }
        EXPECT_FALSE(open);
        EXPECT_EQ(log.text(), "value at stack [-3] is not function\nlua call failed\n");
    }
    run("function isFuncOpen(id, sub) return id == 58 and sub == 0 end");
    {
        ScopedLogCapture log;
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 1);
        EXPECT_TRUE(proxy.executeFunction("isFuncOpen", "dd", 58, 0));
        EXPECT_TRUE(proxy.GetReturnBoolean());
        EXPECT_EQ(log.lines(), 0) << log.text();
    }
    EXPECT_EQ(top(), base);
}

TEST_F(LuaFuncProxyTest, ResultsReadLastFirst)
{
    run("function size(view, index) return 40, 120 end\n"
        "function dns(text) return 'ip ' .. text, 'port 9' end");
    int view = 0;
    registerOn(&view, ScriptHandlerType::kTableCellSize, "size");
    for (bool withTraceback : {false, true}) {
        run(withTraceback ? "function __G__TRACKBACK__(m) return m end" : "__G__TRACKBACK__ = nil");
        int base = top();
        {
            LuaFuncProxy proxy(ScriptHandlerType::kTableCellSize, 2);
            EXPECT_TRUE(proxy.executeFunction(&view, "od", &view, 3));
            EXPECT_EQ(proxy.GetReturnFloat(), 120.0f);
            EXPECT_EQ(proxy.GetReturnFloat(), 40.0f);
        }
        {
            LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 2);
            EXPECT_TRUE(proxy.executeFunction("dns", "s", "1.2.3.4"));
            std::string port = proxy.GetReturnString();
            std::string ip = proxy.GetReturnString();
            EXPECT_EQ(ip, "ip 1.2.3.4");
            EXPECT_EQ(port, "port 9");
        }
        EXPECT_EQ(top(), base);
    }
}

TEST_F(LuaFuncProxyTest, PerFrameCallsLeaveTheStackBalanced)
{
    run("ticks = 0\n"
        "function tick(dt) ticks = ticks + 1 end\n"
        "function badTick(dt) error('tick failed') end");
    int quiet = 0, normal = 0, failing = 0;
    registerOn(&normal, ScriptHandlerType::kMainWindowTick, "tick");
    registerOn(&failing, ScriptHandlerType::kMainWindowTick, "badTick");
    int base = top();
    int refs = platform::LuaFunctionRefs::countRefs(L());
    for (bool withTraceback : {false, true}) {
        run(withTraceback ? "function __G__TRACKBACK__(m) return m end" : "__G__TRACKBACK__ = nil");
        ScopedLogCapture log;
        for (const int* object : {&quiet, &normal, &failing}) {
            for (int frame = 0; frame < 10000; ++frame) {
                LuaFuncProxy proxy(ScriptHandlerType::kMainWindowTick, 0);
                proxy.executeFunction(object, "f", 1.0 / 30);
            }
            EXPECT_EQ(top(), base);
        }
        EXPECT_EQ(log.lines(), withTraceback ? 10000 : 20000);
    }
    EXPECT_EQ(global("ticks"), "20000");
    EXPECT_EQ(platform::LuaFunctionRefs::countRefs(L()), refs);
}

TEST_F(LuaFuncProxyTest, ReferenceFormAndTableArguments)
{
    run("function onEnd() ended = (ended or 0) + 1 end\n"
        "function shake(a, b, c) shook = a + b + c end\n"
        "function hits(t, n) got = #t .. ':' .. t[1] .. t[2] .. tostring(t[3]) .. ':' .. n; return #t end");
    int endRef = refGlobal("onEnd");
    {
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 0);
        EXPECT_TRUE(proxy.executeFunction(endRef, ""));
    }
    {
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 0);
        EXPECT_TRUE(proxy.executeFunction(refGlobal("shake"), "ddf", 1, 2, 0.5));
    }
    EXPECT_EQ(global("ended"), "1");
    EXPECT_EQ(global("shook"), "3.5");

    // A released reference calls nothing, and its argument is not read back as the result.
    g_LuaEngine.removeScriptHandlerReference(endRef);
    int released = refGlobal("onEnd");
    g_LuaEngine.removeScriptHandlerReference(released);
    {
        ScopedLogCapture log;
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 1);
        EXPECT_TRUE(proxy.executeFunction(released, "d", 41));
        EXPECT_EQ(proxy.GetReturnInt(), 0);
        EXPECT_EQ(log.lines(), 1) << log.text();
    }
    EXPECT_EQ(global("ended"), "1");

    int layer = 0;
    registerOn(&layer, ScriptHandlerType::kHudLinkSkillList, "hits");
    int base = top();
    {
        LuaFuncProxy proxy(ScriptHandlerType::kHudLinkSkillList, 1);
        proxy.pushParameterTable("dsb", 7, "x", 1);
        lua_pushinteger(L(), 9);
        EXPECT_TRUE(proxy.callFunction(&layer, 2));
        EXPECT_EQ(proxy.GetReturnInt(), 3);
    }
    EXPECT_EQ(global("got"), "3:7xtrue:9");
    EXPECT_EQ(top(), base);

    // More arguments than the caller pushed after the proxy was made would take the caller's slots.
    lua_pushinteger(L(), 777);
    {
        ScopedLogCapture log;
        LuaFuncProxy proxy(ScriptHandlerType::kHudLinkSkillList, 0);
        lua_pushinteger(L(), 1);
        EXPECT_FALSE(proxy.callFunction(&layer, 2));
        EXPECT_TRUE(log.contains("2 arguments announced, 1 pushed")) << log.text();
    }
    ASSERT_EQ(top(), base + 1);
    EXPECT_EQ(lua_tointeger(L(), -1), 777);
    lua_settop(L(), base);
}

TEST_F(LuaFuncProxyTest, ProxyOfAReplacedInterpreterCallsNothing)
{
    run("function f() called = true end");
    ScopedLogCapture log;
    {
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 0);
        g_LuaEngine.clearLua();
        run("function f() called = true end");
        int base = top();
        EXPECT_FALSE(proxy.executeFunction("f", ""));
        EXPECT_EQ(top(), base);
    }
    EXPECT_TRUE(log.contains("skipped")) << log.text();
    EXPECT_EQ(global("called"), "nil");
}

} // namespace
