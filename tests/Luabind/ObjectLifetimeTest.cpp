#include "AutoreleasePool.h"
#include "BindingFixture.h"
#include "Director.h"
#include "LuaBinder.h"
#include "LuaFuncProxy.h"
#include "Magic_Show_s.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptHandlerType.h"
#include "ScriptObjects.h"
#include "ZRLuaEngine.h"
#include "ZRNode.h"
#include "ZRLuaHandler.h"
#include "ZRObjectMgr.h"
#include "ZRUIWindow.h"

#include <lua.hpp>

#include <new>
#include <string>

namespace {

// A second polymorphic base, as the rich text and the preload participants have.
class SecondBase {
public:
    virtual ~SecondBase() = default;
    int GetSecondValue() const { return m_second; }
    void SetSecondValue(int v) { m_second = v; }

private:
    int m_second = 7;
};

class TwoBases : public ZRNode, public SecondBase {
public:
    static TwoBases* create()
    {
        TwoBases* object = new TwoBases();
        object->autorelease();
        return object;
    }
};

// Always allocated at the same address, so that a new object lands where a dead one was.
class SameAddress : public ZRNode {
public:
    static void* operator new(size_t size)
    {
        (void)size;
        return s_storage;
    }
    static void operator delete(void*) {}

private:
    alignas(std::max_align_t) static unsigned char s_storage[1024];
};
alignas(std::max_align_t) unsigned char SameAddress::s_storage[1024];

void registerTestClasses(lua_State* L)
{
    luabind::declareType<SecondBase>(L, "SecondBase");
    luabind::declareType<TwoBases>(L, "TwoBases");
    luabind::declareType<SameAddress>(L, "SameAddress");
    tolua_beginmodule(L, nullptr);
    luabind::Class<SecondBase>(L, "SecondBase")
        .def<&SecondBase::GetSecondValue>("GetSecondValue")
        .def<&SecondBase::SetSecondValue>("SetSecondValue");
    luabind::Class<TwoBases, ZRNode, SecondBase>(L, "TwoBases").def<&TwoBases::create>("create");
    luabind::Class<SameAddress, ZRNode>(L, "SameAddress");
    tolua_endmodule(L);
    luabind::linkSecondaryBases(L);
}

class ObjectLifetime : public BindingFixture {
protected:
    void SetUp() override
    {
        BindingFixture::SetUp();
        registerTestClasses(L());
    }
};

} // namespace

TEST_F(ObjectLifetime, PushedObjectsGetTheirMostDerivedClassAndOneUserdata)
{
    ZRUIWindow* window = ZRUIWindow::create();
    setGlobalObject("asNode", static_cast<platform::Node*>(window), "platform.Node");
    setGlobalObject("asWindow", window, "ZRUIWindow");
    run(R"(
        assert(tolua.type(asNode) == "ZRUIWindow", tolua.type(asNode))
        assert(rawequal(asNode, asWindow))
        assert(asNode:sendMsg(3621, 327680, 0, nil) == 1)
        asNode:setTag(12)
        assert(asWindow:getTag() == 12)
        -- Scripts keep fields of their own on an object.
        asNode.extra = "kept"
        assert(asWindow.extra == "kept" and extra == nil)
    )");
    EXPECT_EQ(window->getTag(), 12);
}

TEST_F(ObjectLifetime, AMethodOfASecondBaseGetsThatBase)
{
    TwoBases* object = TwoBases::create();
    object->SetSecondValue(41);
    setGlobalObject("both", object, "platform.Node");
    run(R"(
        assert(tolua.type(both) == "TwoBases")
        assert(both:GetSecondValue() == 41, both:GetSecondValue())
        both:SetSecondValue(99)
        both:setTag(3)
    )");
    EXPECT_EQ(object->GetSecondValue(), 99);
    EXPECT_EQ(object->getTag(), 3);
    // Handed to scripts as the second base, it is still the same object.
    setGlobalObject("second", static_cast<SecondBase*>(object), "SecondBase");
    run("assert(rawequal(second, both)); assert(second:getTag() == 3)");
}

TEST_F(ObjectLifetime, TheSafeCastConvertsAlongTheClassesOnly)
{
    ZRUIWindow* window = ZRUIWindow::create();
    ZRNode* node = ZRNode::create();
    setGlobalObject("window", window, "ZRUIWindow");
    setGlobalObject("node", node, "ZRNode");
    lua_pushlightuserdata(L(), static_cast<platform::Node*>(window));
    lua_setglobal(L(), "light");
    run(R"(
        assert(rawequal(tolua.cast(window, "platform.Node"), window))
        assert(tolua.cast(node, "ZRUIWindow") == nil)
        assert(tolua.cast(node, "NoSuchClass") == nil)
        local w = tolua.cast(light, "platform.Node")
        assert(rawequal(w, window) and tolua.type(w) == "ZRUIWindow")
    )");
}

TEST_F(ObjectLifetime, DeadObjectsStayDead)
{
    run(R"(
        kept = ZRNode:create()
        kept:setTag(5)
    )");
    // The frame's pool held the only reference.
    platform::Director::getInstance().drawFrame();
    std::string error = runError("return kept:getTag()");
    EXPECT_NE(error.find("invalid 'cobj' in function 'platform.Node:getTag'"), std::string::npos) << error;

    // A new object at the same address is a new script object; the old one stays dead.
    SameAddress* first = new SameAddress();
    setGlobalObject("first", first, "SameAddress");
    run("first:setTag(1)");
    first->release();
    SameAddress* second = new SameAddress();
    ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    setGlobalObject("second", second, "SameAddress");
    run(R"(
        assert(not rawequal(first, second))
        assert(not pcall(function() return first:getTag() end))
        assert(second:getTag() == -1)
    )");
    second->release();
}

TEST_F(ObjectLifetime, AManagerThatDiesReadsAsDeadAndLosesItsHandlers)
{
    ZRLuaHandler* manager = new ZRLuaHandler();
    setGlobalObject("manager", manager, "ZRLuaHandler");
    run("manager:registerZRScriptHandler(function() end, 3)");
    EXPECT_NE(platform::ScriptHandlerRegistry::getInstance().getObjectHandler(manager, ScriptHandlerType::kScriptRegisteredBase + 3), 0);
    delete manager;
    EXPECT_EQ(platform::ScriptHandlerRegistry::getInstance().getObjectHandler(manager, ScriptHandlerType::kScriptRegisteredBase + 3), 0);
    log->clear();
    run("manager:registerZRScriptHandler(function() end, 3)");
    EXPECT_TRUE(log->contains("registerZRScriptHandler: Invalid Native Object")) << log->text();
    EXPECT_EQ(platform::ScriptHandlerRegistry::getInstance().size(), 0u);
}

TEST_F(ObjectLifetime, BattleObjectsThatDieReadAsDead)
{
    Magic_Show_s* show = new Magic_Show_s();
    show->frames = 12;
    setGlobalObject("show", show, "Magic_Show_s");
    run("assert(show.frames == 12); show.frames = 13");
    EXPECT_EQ(show->frames, 13);
    delete show;
    EXPECT_NE(runError("return show.frames").find("invalid 'self'"), std::string::npos);
    EXPECT_NE(runError("show:SetVisible(true)").find("invalid 'cobj'"), std::string::npos);
}

TEST_F(ObjectLifetime, ALightUserdataIsNoObjectUntilCast)
{
    ZRNode* node = ZRNode::create();
    lua_pushlightuserdata(L(), static_cast<platform::Node*>(node));
    lua_setglobal(L(), "light");
    EXPECT_NE(runError("return platform.Node.getTag(light)").find("invalid 'cobj'"), std::string::npos);
    run("parent = ZRNode:create()");
    EXPECT_NE(runError("parent:addChild(light)").find("invalid arguments"), std::string::npos);
    run("assert(tolua.cast(light, 'ZRNode'):getTag() == -1)");
}

TEST_F(ObjectLifetime, ScriptOwnedCountedObjectsAreReleasedNotDeleted)
{
    ZRNode* parent = ZRNode::create();
    parent->retain();
    setGlobalObject("parent", parent, "ZRNode");
    run(R"(
        local child = ZRNode:new()
        child:setTag(77)
        parent:addChild(child)
        child = nil
        collectgarbage()
        collectgarbage()
    )");
    // The collector dropped the script's reference; the parent's keeps the child alive.
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()[0]->getTag(), 77);
    EXPECT_EQ(parent->getChildren()[0]->getReferenceCount(), 1u);
    parent->release();
}

TEST_F(ObjectLifetime, TheDeathNoticeRunsWhileTheObjectCanStillBeRead)
{
    ZRNode* node = new ZRNode();
    node->setTag(31);
    setGlobalObject("node", node, "ZRNode");
    run(R"(
        seenTag = nil
        node:registerZRScriptHandler(function() seenTag = node:getTag() end, 62)
    )");
    int before = g_ObjMgr.GetObjectCount();
    node->release();
    EXPECT_EQ(g_ObjMgr.GetObjectCount(), before - 1);
    EXPECT_EQ(number("seenTag"), 31);
    // Once dead, the userdata is invalid.
    EXPECT_NE(runError("node:getTag()"), "");
}

TEST_F(ObjectLifetime, ANoticeRaisedByTheCollectorInACoroutineIsDeliveredAfterIt)
{
    run(R"(
        notices = 0
        onMain = nil
        local co = coroutine.create(function()
            local n = ZRNode:new()
            n:registerZRScriptHandler(function()
                notices = notices + 1
                onMain = (coroutine.running() == nil)
            end, 62)
            n = nil
            collectgarbage()
            collectgarbage()
            noticesInside = notices
            coroutine.yield()
        end)
        assert(coroutine.resume(co))
    )");
    EXPECT_EQ(number("noticesInside"), 0);
    EXPECT_EQ(number("notices"), 1);
    EXPECT_EQ(global("onMain"), "true");
    EXPECT_EQ(platform::ScriptObjects::deferredCount(), 0u);
}

TEST_F(ObjectLifetime, AResultOfTheWrongClassReadsAsNull)
{
    ZRNode* node = ZRNode::create();
    setGlobalObject("plainNode", node, "ZRNode");
    run("function makeCell() return plainNode end");
    {
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 1);
        ASSERT_TRUE(proxy.executeFunction("makeCell", ""));
        EXPECT_EQ(proxy.GetReturnObjectAs("ZRUIWindow"), nullptr);
    }
    EXPECT_TRUE(log->contains("is not a ZRUIWindow; taken as null")) << log->text();
    {
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 1);
        ASSERT_TRUE(proxy.executeFunction("makeCell", ""));
        EXPECT_EQ(proxy.GetReturnObjectAs("platform.Node"), static_cast<platform::Node*>(node));
    }
}

// The class map outlives interpreters; an interpreter that never registered an object's most
// derived class still gets the object, as the class it was pushed as.
TEST_F(BindingFixture, AnObjectOfAClassThisInterpreterLacksIsPushedAsItsBase)
{
    // Known to the process-wide map, registered in no interpreter of this test.
    luabind::declareNative<TwoBases>("TwoBases");
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    tolua_open(other);
    TwoBases* object = TwoBases::create();
    platform::ScriptObjects::push(other, object, "ZRNode");
    EXPECT_TRUE(lua_isnil(other, -1));
    lua_pop(other, 1);
    lua_close(other);
    // Here ZRNode exists but TwoBases does not.
    setGlobalObject("asNode", object, "ZRNode");
    run("assert(tolua.type(asNode) == 'ZRNode'); asNode:setTag(4)");
    EXPECT_EQ(object->getTag(), 4);
}
