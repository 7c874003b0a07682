#include "BindingFixture.h"

#include "ZRLuaEngine.h"

#include <lua.hpp>

#include <string>

// What LOG and LOG_Error write for each call; script text is never taken as a printf format.
TEST_F(BindingFixture, LogLines)
{
    struct Case {
        const char* setup;
        const char* call;
        const char* line; // the whole logged line; null: nothing is logged
    };
    const std::string longText(20000, 'x');
    const Case cases[] = {
        {"g_OpenDebug = nil", "LOG('a')", nullptr},
        {"g_OpenDebug = false", "LOG('a')", nullptr},
        {"g_OpenDebug = 1", "LOG('a')", nullptr},
        {"g_OpenDebug = true", "LOG('a')", "[LUA_LOG] a"},
        {"g_OpenDebug = true", "LOG('a', 'b')", "[LUA_LOG] a\tb"},
        {"g_OpenDebug = true", "LOG('x=%s y=%s', 1, true)", "[LUA_LOG] x=1 y=true"},
        {"g_OpenDebug = true", "LOG(nil, {}, print)", "[LUA_LOG] nil\ttable\tfunction"},
        {"g_OpenDebug = true", "LOG('%s', 1,2,3,4,5,6,7,8,9,10)", "[LUA_LOG] too many parameter format, no more than 10 !!!"},
        {"g_OpenDebug = true", "LOG('%s|%s', 1,2,3,4,5,6,7,8,9)", "[LUA_LOG] 1|2"},
        {"g_OpenDebug = true", "LOG(string.rep('x', 20000))", "[LUA_LOG] LOG Too Length!!! legth = 20000"},
        {"g_OpenDebug = true", "LOG('%d%n%s %x %%', 'x')", "[LUA_LOG] %d%nx %x %"},
        {"g_OpenDebug = true", "LOG('%s %s', 'only')", "[LUA_LOG] only %s"},
        {"g_OpenDebug = true", "LOG(ZRNode:create(), coroutine.create(print))", "[LUA_LOG] userdata:ZRNode\tthread"},
        {"g_OpenDebug = false", "LOG_Error('bad', 2)", "[LUA_ERROR_LOG] bad\t2"},
        {"g_OpenDebug = false", "LOG_Error('%s%n', 'p')", "[LUA_ERROR_LOG] p%n"},
    };
    for (const Case& c : cases) {
        run(c.setup);
        log->clear();
        run(c.call);
        if (c.line == nullptr)
            EXPECT_EQ(log->lines(), 0) << c.call << ": " << log->text();
        else
            EXPECT_EQ(log->text(), std::string(c.line) + "\n") << c.call;
    }
    // Formatted lines are cut at 399 characters.
    run("g_OpenDebug = true");
    log->clear();
    run("LOG('%s', string.rep('y', 500))");
    EXPECT_EQ(log->text(), "[LUA_LOG] " + std::string(399, 'y') + "\n");
}

TEST_F(BindingFixture, ChannelAndStateGlobals)
{
    run("q = getTargetQuDao(); s = getTargetState(); ConsoleColor(true); ConsoleColor(false)");
    EXPECT_EQ(number("q"), 3);
    EXPECT_EQ(number("s"), 101);
    EXPECT_NE(runError("ConsoleColor()").find("ConsoleColor has wrong number of arguments: 0, was expecting 1"),
              std::string::npos);
    EXPECT_NE(runError("ConsoleColor(1)").find("ConsoleColor"), std::string::npos);
}

// Prepare registers the class bindings, then the hand-written ones, then the protobuf module.
TEST_F(BindingFixture, PrepareRegistersEveryGroup)
{
    run(R"(
        assert(type(ZRUIWindow.sendMsg) == "function")
        assert(type(CConfigDataEx.getValue) == "function")
        local pb = require "protobuf"
        assert(type(pb.encode) == "function")
    )");
    EXPECT_FALSE(log->contains("none registered")) << log->text();
}

TEST_F(BindingFixture, AReplacedInterpreterGetsEveryBindingAgain)
{
    run("old = ZRNode:create()");
    g_LuaEngine.clearLua();
    run(R"(
        assert(old == nil)
        local w = ZRUIWindow:create()
        assert(tolua.type(w) == "ZRUIWindow" and w:sendMsg(1, 2, 3, nil) == 1)
        assert(xml.encode("<") == "&lt;" and LOG and require("protobuf"))
        assert(ServerStringUtil:parseJsonForLua("[7]")[1] == 7)
    )");
}
