#include "ClockFixture.h"

#include "GuideMgr.h"
#include "MsgBoxMgr.h"
#include "PopupMgr.h"
#include "ScriptHandlerType.h"
#include "ToastMgr.h"
#include "UIMgr.h"

#include <lua.hpp>

namespace {

using namespace ScriptHandlerType;

class UIQueueManagersTest : public ClockFixture {
protected:
    void SetUp() override
    {
        ClockFixture::SetUp();
        run("seen = {}\n"
            "function record(...)\n"
            "  local parts = {select('#', ...)}\n"
            "  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end\n"
            "  seen[#seen + 1] = table.concat(parts, ',')\n"
            "end\n");
        defineNative("popBox", [](lua_State* s) {
            g_MsgBoxMgr.popMsgBox(int(lua_tointeger(s, 1)), lua_tostring(s, 2));
            return 0;
        });
        defineNative("resetBoxes", [](lua_State*) {
            g_MsgBoxMgr.reset();
            return 0;
        });
    }
    // Each call as "argument count,arguments...".
    std::string seen() { return eval("table.concat(seen, ' ')"); }
    static const ZRLuaHandler* key(const ZRLuaHandler& manager) { return &manager; }
};

TEST_F(UIQueueManagersTest, MessageBoxesAreShownOnTheNextUpdateInCallOrder)
{
    registerHandler(key(g_MsgBoxMgr), kMsgBoxShow, "record");
    g_MsgBoxMgr.popMsgBox(20013, "network lost");
    g_MsgBoxMgr.popMsgBox(7, nullptr);
    g_MsgBoxMgr.popMsgBox(8, "");
    EXPECT_EQ(seen(), "");
    g_MsgBoxMgr.update(0.1f);
    // A box without text gets its type only.
    EXPECT_EQ(seen(), "2,20013,network lost 1,7 1,8");
    EXPECT_EQ(g_MsgBoxMgr.queuedCount(), 0u);
    g_MsgBoxMgr.update(0.1f);
    EXPECT_EQ(seen(), "2,20013,network lost 1,7 1,8");
}

TEST_F(UIQueueManagersTest, ABoxQueuedByAHandlerWaitsForTheNextUpdate)
{
    run("function popping(type, text)\n"
        "  record(type, text)\n"
        "  if type == 1 then popBox(2, 'second') end\n"
        "end\n");
    registerHandler(key(g_MsgBoxMgr), kMsgBoxShow, "popping");
    g_MsgBoxMgr.popMsgBox(1, "first");
    g_MsgBoxMgr.popMsgBox(3, "third");
    g_MsgBoxMgr.update(0);
    EXPECT_EQ(seen(), "2,1,first 2,3,third");
    g_MsgBoxMgr.update(0);
    EXPECT_EQ(seen(), "2,1,first 2,3,third 2,2,second");

    // A handler that empties the queue stops the drain.
    run("seen = {}\nfunction resetting(type) record(type); resetBoxes() end");
    registerHandler(key(g_MsgBoxMgr), kMsgBoxShow, "resetting");
    g_MsgBoxMgr.popMsgBox(1, "a");
    g_MsgBoxMgr.popMsgBox(2, "b");
    g_MsgBoxMgr.update(0);
    EXPECT_EQ(seen(), "1,1");
    EXPECT_EQ(g_MsgBoxMgr.queuedCount(), 0u);
}

// A handler that runs its manager's update again (as a script calling update would) is
// refused: nothing is shown twice and the tick runs once, for the outer update.
TEST_F(UIQueueManagersTest, AnUpdateFromInsideAHandlerIsIgnored)
{
    defineNative("updateBoxes", [](lua_State*) {
        g_MsgBoxMgr.update(0);
        return 0;
    });
    defineNative("updateToasts", [](lua_State*) {
        g_ToastMgr.update(0);
        return 0;
    });
    run("function boxAgain(...) record(...); updateBoxes() end\n"
        "function toastAgain(...) record(...); updateToasts() end\n");
    registerHandler(key(g_MsgBoxMgr), kMsgBoxShow, "boxAgain");
    registerHandler(key(g_MsgBoxMgr), kMsgBoxTick, "record");
    g_MsgBoxMgr.setMsgBoxCount(1);
    g_MsgBoxMgr.popMsgBox(1, "a");
    g_MsgBoxMgr.popMsgBox(2, "b");
    log->clear();
    g_MsgBoxMgr.update(0.5f);
    EXPECT_EQ(seen(), "2,1,a 2,2,b 1,0.5");
    EXPECT_TRUE(log->contains("MsgBoxMgr::update: called from a message-box handler; ignored"));
    g_MsgBoxMgr.setMsgBoxCount(0);

    run("seen = {}");
    registerHandler(key(g_ToastMgr), kToastShow, "toastAgain");
    registerHandler(key(g_ToastMgr), kToastTick, "record");
    g_ToastMgr.setToastCount(1);
    g_ToastMgr.addToast("c", 3);
    g_ToastMgr.addToast("d", 4);
    log->clear();
    g_ToastMgr.update(0.5f);
    EXPECT_EQ(seen(), "2,c,3 2,d,4 1,0.5");
    EXPECT_TRUE(log->contains("ToastMgr::update: called from a toast handler; ignored"));
    g_ToastMgr.setToastCount(0);
}

TEST_F(UIQueueManagersTest, ToastsGiveTextThenType)
{
    registerHandler(key(g_ToastMgr), kToastShow, "record");
    g_ToastMgr.addToast("saved", 3);
    g_ToastMgr.addToast(nullptr, 4);
    g_ToastMgr.update(0);
    EXPECT_EQ(seen(), "2,saved,3 2,,4");
}

TEST_F(UIQueueManagersTest, PerFrameTicksFollowCountsAndState)
{
    registerHandler(key(g_MsgBoxMgr), kMsgBoxTick, "record");
    registerHandler(key(g_ToastMgr), kToastTick, "record");
    registerHandler(key(g_PopupMgr), kPopupTick, "record");
    registerHandler(key(g_UIMgr), kUIQueueTick, "record");
    struct Case {
        const char* what;
        void (*set)(int);
        void (*tick)(float);
        int value;
        const char* seen;
    } cases[] = {
        {"box -1", [](int v) { g_MsgBoxMgr.setMsgBoxCount(v); }, [](float dt) { g_MsgBoxMgr.update(dt); }, -1, "1,0.5"},
        {"box 0", [](int v) { g_MsgBoxMgr.setMsgBoxCount(v); }, [](float dt) { g_MsgBoxMgr.update(dt); }, 0, ""},
        {"toast 2", [](int v) { g_ToastMgr.setToastCount(v); }, [](float dt) { g_ToastMgr.update(dt); }, 2, "1,0.5"},
        {"toast 0", [](int v) { g_ToastMgr.setToastCount(v); }, [](float dt) { g_ToastMgr.update(dt); }, 0, ""},
        {"popup -1", [](int v) { g_PopupMgr.setPopupNum(v); }, [](float dt) { g_PopupMgr.update(dt); }, -1, ""},
        {"popup 0", [](int v) { g_PopupMgr.setPopupNum(v); }, [](float dt) { g_PopupMgr.update(dt); }, 0, ""},
        {"popup 2", [](int v) { g_PopupMgr.setPopupNum(v); }, [](float dt) { g_PopupMgr.update(dt); }, 2, "1,0.5"},
        {"ui 3", [](int v) { g_UIMgr.setState(v); }, [](float dt) { g_UIMgr.update(dt); }, 3, "2,0.5,3"},
        {"ui -2", [](int v) { g_UIMgr.setState(v); }, [](float dt) { g_UIMgr.update(dt); }, -2, "2,0.5,-2"},
        {"ui 0", [](int v) { g_UIMgr.setState(v); }, [](float dt) { g_UIMgr.update(dt); }, 0, ""},
    };
    for (const Case& c : cases) {
        run("seen = {}");
        c.set(c.value);
        c.tick(0.5f);
        EXPECT_EQ(seen(), c.seen) << c.what;
        c.set(0);
    }
    EXPECT_EQ(g_UIMgr.getState(), 0);
    // Every frame, not once.
    run("seen = {}");
    g_PopupMgr.setPopupNum(1);
    g_PopupMgr.update(0.25f);
    g_PopupMgr.update(0.25f);
    EXPECT_EQ(seen(), "1,0.25 1,0.25");
}

TEST_F(UIQueueManagersTest, ManagersWithoutHandlersCallNothing)
{
    g_MsgBoxMgr.popMsgBox(1, "x");
    g_MsgBoxMgr.setMsgBoxCount(1);
    g_ToastMgr.addToast("y", 1);
    g_UIMgr.setState(1);
    g_MsgBoxMgr.update(0);
    g_ToastMgr.update(0);
    g_UIMgr.update(0);
    EXPECT_EQ(g_MsgBoxMgr.queuedCount(), 0u);
    EXPECT_EQ(g_ToastMgr.queuedCount(), 0u);
    EXPECT_EQ(seen(), "");
    EXPECT_EQ(GuideMgr::GetInstance(), &g_GuideMgr);
}

} // namespace
