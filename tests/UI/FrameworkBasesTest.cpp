#include "AutoreleasePool.h"
#include "FileUtils.h"
#include "InterfacePreload.h"
#include "Log.h"
#include "LuaFuncProxy.h"
#include "LuaFunctionRefs.h"
#include "ScriptBindings.h"
#include "ScriptEngineSlot.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptHandlerType.h"
#include "ScriptFixture.h"
#include "ScriptMgr.h"
#include "WindowMessage.h"
#include "ZRLayer.h"
#include "ZRLayout.h"
#include "ZRLuaEngine.h"
#include "ZRNode.h"
#include "ZRObjectMgr.h"
#include "ZRRef.h"
#include "ZRUIWindow.h"
#include "ZRWidget.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <string>

namespace {

// A counting class derived from another counting class, as the widget kit has many.
class CountingNode : public ZRNode {
public:
    CountingNode() { g_ObjMgr.ObjectCreate(this); }
    ~CountingNode() override { g_ObjMgr.ObjectDestroy(this); }
};

class FrameworkBases : public ScriptFixture {
protected:
    void TearDown() override
    {
        platform::AutoreleasePool::getInstance().clear();
        ScriptFixture::TearDown();
    }

    static double number(const char* name)
    {
        lua_getglobal(L(), name);
        double v = lua_tonumber(L(), -1);
        lua_pop(L(), 1);
        return v;
    }
    // Registers the global function `name` on the object under 10066 (what n = 62 gives).
    static void onDeath(const void* object, const char* name)
    {
        int ref = refGlobal(name);
        ASSERT_GT(ref, 0);
        platform::ScriptHandlerRegistry::getInstance().addObjectHandler(object, ref,
                                                                        ScriptHandlerType::kScriptRegisteredBase + 62);
    }
};

} // namespace

TEST_F(FrameworkBases, EachCountingLevelCountsAndTheObjectIsNoticedOnce)
{
    ASSERT_EQ(ScriptHandlerType::kScriptRegisteredBase + 62, ScriptHandlerType::kObjectDestroyed);
    run("deaths = 0 function died() deaths = deaths + 1 end");
    struct Case {
        const char* what;
        std::function<platform::Ref*()> make;
        int count;
    };
    const Case cases[] = {
        {"ZRRef", [] { return new ZRRef(); }, 1},
        {"ZRNode", [] { return new ZRNode(); }, 1},
        {"ZRLayer", [] { return new ZRLayer(); }, 1},
        {"ZRLayout", [] { return new ZRLayout(); }, 1},
        {"ZRWidget", [] { return new ZRWidget(); }, 1},
        {"ZRUIWindow (over ZRLayer)", [] { return new ZRUIWindow(); }, 2},
        {"a counting class over ZRNode", [] { return new CountingNode(); }, 2},
    };
    for (const Case& c : cases) {
        int baseline = g_ObjMgr.GetObjectCount();
        run("deaths = 0");
        platform::Ref* object = c.make();
        EXPECT_EQ(g_ObjMgr.GetObjectCount(), baseline + c.count) << c.what;
        onDeath(object, "died");
        object->release();
        EXPECT_EQ(g_ObjMgr.GetObjectCount(), baseline) << c.what;
        EXPECT_EQ(number("deaths"), 1) << c.what;
        // The object's handlers went with it.
        EXPECT_EQ(platform::ScriptHandlerRegistry::getInstance().getObjectHandler(object, ScriptHandlerType::kObjectDestroyed), 0)
            << c.what;
    }
}

TEST_F(FrameworkBases, TheNoticeSeesTheWholeObject)
{
    // The notice comes from the most derived counting level, before any level below it has been
    // torn down: a virtual call made from it still reaches that level's override.
    static platform::Node* dying = nullptr;
    static std::string seen;
    lua_pushcfunction(L(), [](lua_State*) -> int {
        seen = dying->getDescription() + " " + std::to_string(dying->getTag());
        return 0;
    });
    lua_setglobal(L(), "readObject");
    // CountingNode adds a counting level of its own but no description: the notice is raised by
    // its level once, while the node part is whole.
    CountingNode* node = new CountingNode();
    dying = node;
    node->setTag(5);
    onDeath(node, "readObject");
    node->release();
    EXPECT_EQ(seen, "<Node | Tag = 5> 5");
    seen.clear();

    struct Whole : ZRNode {
        Whole() { g_ObjMgr.ObjectCreate(this); }
        ~Whole() override { g_ObjMgr.ObjectDestroy(this); }
        std::string getDescription() const override { return "whole"; }
    };
    Whole* whole = new Whole();
    dying = whole;
    whole->setTag(9);
    onDeath(whole, "readObject");
    whole->release();
    EXPECT_EQ(seen, "whole 9");
}

TEST_F(FrameworkBases, AnObjectWithoutAHandlerCallsNothingAndLogsNothing)
{
    run("calls = 0");
    platform::ScopedLogCapture capture;
    ZRNode* node = new ZRNode();
    node->release();
    EXPECT_EQ(capture.lines(), 0) << capture.text();
    EXPECT_EQ(number("calls"), 0);
}

TEST_F(FrameworkBases, ADeathBeforeTheScriptSideStartedStartsIt)
{
    ASSERT_EQ(platform::ScriptEngineSlot::getScriptEngine(), nullptr);
    ZRNode* node = new ZRNode();
    node->release();
    EXPECT_NE(platform::ScriptEngineSlot::getScriptEngine(), nullptr);
    EXPECT_EQ(number("initCount"), 1);
}

TEST_F(FrameworkBases, RegistrationsBeforeClearLuaAreGone)
{
    run("deaths = 0 function died() deaths = deaths + 1 end");
    ZRNode* node = new ZRNode();
    onDeath(node, "died");
    g_LuaEngine.clearLua();
    run("deaths = 0 function died() deaths = deaths + 1 end");
    node->release();
    EXPECT_EQ(number("deaths"), 0);
}

TEST_F(FrameworkBases, BaseWindowMessagesDoNothing)
{
    ZRUIWindow* window = ZRUIWindow::create();
    int marker = 3;
    EXPECT_EQ(window->sendMsg(WM_LEVEL_END, 327680, 0, &marker), 1);
    EXPECT_EQ(window->Msg(WM_UPDATE_OVER, 0, 0, nullptr), 1);
    window->PushMsg(WM_ACCOUNT_SHOW_LOGIN, 1, 0, nullptr);
    EXPECT_EQ(marker, 3);
    EXPECT_EQ(window->getChildrenCount(), 0u);
}

TEST(WindowMessages, IdsScriptsDependOn)
{
    struct Case {
        uint32_t id, expected;
    };
    const Case cases[] = {
        {WM_SDK_INIT_FINISHED, 593}, {WM_UPDATE_OVER, 601},        {WM_SERVER_LIST_REPLY, 775},
        {WM_USER_SERVER_INFO, 777},  {WM_RETRY_UPDATE_CHECK, 784}, {WM_SDK_LOGOUT_FINISHED, 1862},
        {WM_GUIDE_STATE_CHANGED, 1875}, {WM_GUIDE_GROUP_FINISHED, 1876}, {WM_GUIDE_GROUP_OPENED, 1877},
        {WM_GUIDE_CLOSE_GROUP_WINDOW, 1879}, {WM_DEV_SHOW_F1, 3587}, {WM_APP_BACKGROUND, 3602},
        {WM_APP_FOREGROUND, 3603}, {WM_SLOW_MOTION_START, 3606}, {WM_SLOW_MOTION_END, 3607},
        {WM_LEVEL_END, 3621}, {WM_STORY_START, 3664}, {WM_SCRIPT_FIRST, 4097}, {WM_SCRIPT_LAST, 4351},
        {WM_REQUEST_WAITING, 4353}, {WM_REPLY_ARRIVED, 4354}, {WM_WAITING_LIST, 4355}, {WM_SCRIPT_EXTRA, 4356},
        {WM_ACCOUNT_SHOW_LOGIN, 8945}, {WM_SDK_LOGIN_FINISHED, 8947}, {WM_SMS_CODE_ANSWERED, 8949},
        {WM_BIND_PHONE_ANSWERED, 8952}, {WM_SERVER_CLOCK_SET, 8953}, {WM_PAYMENT_FINISHED, 12448},
        {WM_EMAIL_BOUND, 12637}, {WM_ACCOUNT_BOUND, 12638}, {WM_SHARE_DONE, 12656},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, c.expected);
    EXPECT_TRUE(IsScriptWindowMessage(4097));
    EXPECT_TRUE(IsScriptWindowMessage(4351));
    EXPECT_TRUE(IsScriptWindowMessage(4356));
    EXPECT_FALSE(IsScriptWindowMessage(4352));
    EXPECT_FALSE(IsScriptWindowMessage(4353));
    EXPECT_FALSE(IsScriptWindowMessage(4096));
}

TEST(InterfacePreloadBase, DefaultsAndAccessors)
{
    struct Participant : InterfacePreload {
        void StartPrepare() override { m_bOnPreloading = true; }
    };
    Participant p;
    EXPECT_FALSE(p.IsOnPreloading());
    EXPECT_FALSE(p.IsFinishPreloading());
    EXPECT_EQ(p.GetPercent(), 0);
    EXPECT_EQ(p.GetStartPreloadFrame(), 0u);
    p.SetFinishPreloading(true);
    p.SetPercent(42);
    p.SetStartPreloadFrame(4000000000u);
    EXPECT_TRUE(p.IsFinishPreloading());
    EXPECT_EQ(p.GetPercent(), 42);
    EXPECT_EQ(p.UpdatePreload(0.016f), 42);
    EXPECT_EQ(p.GetStartPreloadFrame(), 4000000000u);
    p.StartPrepare();
    EXPECT_TRUE(p.IsOnPreloading());
}
