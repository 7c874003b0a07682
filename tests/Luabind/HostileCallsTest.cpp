// Every bound function called with arguments of every wrong kind: missing, nil, tables, huge and
// not-a-number values, objects of other classes, objects that have died. Scripts get an error or
// a harmless answer, never a crash or undefined behaviour (the suite runs under the sanitizers).
#include "BindingFixture.h"

#include "ClockManagers.h"
#include "ConfigData.h"
#include "ConfigDataEx.h"
#include "ConstConfig.h"
#include "Director.h"
#include "DirtyWords.h"
#include "GuideData.h"
#include "LuaXml.h"
#include "MapDataManager.h"

#include <lua.hpp>

namespace {

// The sweep, as a script: calls fn for every bound class and every function it or its bases
// show, in name order. Lua's own libraries and tolua++'s are not ours and are left out, and so
// are the functions that end the interpreter or the process-wide managers under the sweep.
const char* const kSweep = R"(
    local skip = { clearLua = true, Destroy = true, TestSkipGuide = true, close = true, popState = true,
                   release = true, autorelease = true, retain = true }
    local notOurs = { _G = true, package = true, os = true, io = true, debug = true, coroutine = true,
                      jit = true, bit = true, string = true, table = true, math = true, tolua = true }
    garbage = { {}, {nil}, {1}, {"x"}, {{}}, {1, 2, 3}, {"x", "y", "z", 1, 2}, {true}, {-1, -1},
                {1e300, -1e300}, {0/0, 0/0}, {2^31, 2^31}, {-2^31 - 1, -2^63} }
    function eachFunction(fn)
        local classes = {}
        for name, value in pairs(_G) do
            if type(value) == "table" and type(name) == "string" and not notOurs[name] then classes[#classes + 1] = name end
        end
        table.sort(classes)
        for _, className in ipairs(classes) do
            local names, seen = {}, {}
            local cls = _G[className]
            while type(cls) == "table" do
                for name, value in pairs(cls) do
                    if type(value) == "function" and type(name) == "string" and not name:find("^[_.]") and
                       not skip[name] and not seen[name] then
                        seen[name] = true
                        names[#names + 1] = name
                    end
                end
                cls = getmetatable(cls)
            end
            table.sort(names)
            fn(className, names)
        end
    end
    function instanceOf(className)
        local cls = _G[className]
        for _, make in ipairs({ "create", "new", "GetInstance", "getInstance", "sharedManager" }) do
            if type(rawget(cls, make)) == "function" then
                local ok, made = pcall(cls[make], cls)
                if ok and type(made) == "userdata" then return made end
            end
        end
    end
)";

// The sweep calls every setter too: every process-wide object it can reach is put back.
class HostileCalls : public BindingFixture {
protected:
    void SetUp() override
    {
        BindingFixture::SetUp();
        m_constants = GCONST;
    }
    void TearDown() override
    {
        LuaXml::ReleaseEntities();
        MapDataManager::Destroy();
        g_GuideData.ClearAllData();
        g_GuideData.SetQueueSize(0);
        g_DirtyWords.reset();
        resetClockManagers();
        g_ConfigEx.clear();
        g_Config.Reset();
        GCONST = m_constants;
        BindingFixture::TearDown();
    }
    CConstConfig m_constants;
};

TEST_F(HostileCalls, EveryBoundFunctionSurvivesWrongArguments)
{
    run(kSweep);
    const int top = lua_gettop(L());
    run(R"(
        calls = 0
        eachFunction(function(className, names)
            local cls = _G[className]
            local object = instanceOf(className)
            for _, name in ipairs(names) do
                for _, args in ipairs(garbage) do
                    pcall(cls[name], unpack(args))
                    pcall(cls[name], cls, unpack(args))
                    if object then pcall(object[name], object, unpack(args)) end
                    calls = calls + 1
                end
            end
        end)
    )");
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_GT(number("calls"), 1000);
    // The interpreter is still whole.
    run("assert(ZRNode:create():getTag() == -1)");
}

TEST_F(HostileCalls, DeadObjectsRefuseEveryMethod)
{
    run(kSweep);
    run(R"(
        dead = {}
        for _, className in ipairs({ "ZRNode", "ZRLayer", "ZRLayout", "ZRWidget", "ZRUIWindow" }) do
            local parent, child = _G[className]:create(), _G[className]:create()
            parent:addChild(child)
            dead[className] = { parent, child }
        end
        alive = ZRNode:create()
        alive:retain()
    )");
    // The frame's pool held the only references.
    platform::Director::getInstance().drawFrame();
    run(R"(
        refused = 0
        eachFunction(function(className, names)
            if not dead[className] then return end
            for _, object in ipairs(dead[className]) do
                for _, name in ipairs(names) do
                    local method = _G[className][name]
                    for _, args in ipairs(garbage) do
                        if not pcall(method, object, unpack(args)) then refused = refused + 1 end
                    end
                    pcall(alive[name] or method, alive, object)
                end
            end
        end)
        assert(not pcall(function() return dead.ZRNode[1]:getTag() end))
        alive:release()
    )");
    EXPECT_GT(number("refused"), 100);
}

} // namespace
