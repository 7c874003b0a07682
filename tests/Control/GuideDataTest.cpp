#include "GuideData.h"

#include "ConfigDataEx.h"
#include "CurrentWindow.h"
#include "FileUtils.h"
#include "Log.h"
#include "LuaFunctionRefs.h"
#include "ScriptBindings.h"
#include "ScriptEngineSlot.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptMgr.h"
#include "TableWriter.h"
#include "TempDir.h"
#include "TypedTableWriter.h"
#include "ZRLuaEngine.h"
#include "ZRUIWindow.h"

#include <cstring>
#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

struct Message {
    uint32_t id;
    uint32_t a;
    bool operator==(const Message& o) const { return id == o.id && a == o.a; }
};
std::ostream& operator<<(std::ostream& os, const Message& m)
{
    return os << "(" << m.id << ", 0x" << std::hex << m.a << std::dec << ")";
}
using Messages = std::vector<Message>;

const Message kStateChanged{1875, 0x50000};
const Message kOpened{1877, 0x50000};
Message finished(uint32_t group) { return {1876, group}; }
Message closeWindow(uint32_t group) { return {1879, group}; }

// The current window of the test: records what it is sent.
class RecordingWindow : public ZRUIWindow {
public:
    int sendMsg(uint32_t id, uint32_t a, uint32_t b, void* p) override
    {
        EXPECT_EQ(b, 0u);
        EXPECT_EQ(p, nullptr);
        messages.push_back({id, a});
        return 1;
    }
    Messages messages;
};

RecordingWindow* g_window = nullptr;

class GuideDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::FileUtils::GetInstance().reset();
        platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()});
        const std::string dbc = m_dir.file("dbc/");
        // Group 2 runs steps 11 to 13 (12 critical) and opens 3; 3 opens 4; 5 is untracked;
        // 6 has empty pieces in its steps, 7 no steps at all, 8 a step without a speak row;
        // 33 lives in the second flag word.
        ASSERT_TRUE(testsupport::guideGroupTable({{1, 0, "1,2", 2},
                                                  {2, 0, "11,12,13", 3},
                                                  {3, 0, "21", 4},
                                                  {4, 0, "31", 0},
                                                  {5, 1, "41,42", 0},
                                                  {6, 0, ",51,,52,", 0},
                                                  {7, 0, "", 0},
                                                  {8, 0, "61", 0},
                                                  {33, 0, "71", 0}})
                        .writeFile(dbc + "guidegroup.dbc"));
        ASSERT_TRUE(testsupport::guideSpeakTable({{1, 0}, {2, 0}, {11, 0}, {12, 1}, {13, 0}, {21, 1}, {31, 0},
                                                  {41, 0}, {42, 0}, {51, 0}, {52, 0}, {71, 0}})
                        .writeFile(dbc + "guidespeak.dbc"));
        ASSERT_TRUE(testsupport::masterTable({{"guidegroup", "dbc/guidegroup.dbc"}, {"guidespeak", "dbc/guidespeak.dbc"}})
                        .writeFile(dbc + "configfiles.dbc"));
        ASSERT_TRUE(g_ConfigEx.init());
        g_window = new RecordingWindow();
        g_pControl = g_window;
        CGuideData::setFlagsSink([this](const CGuideData::FlagList& open, const CGuideData::FlagList&,
                                        const CGuideData::FlagList&) { m_sentOpenFlags.push_back(open); });
        g_GuideData.ClearAllData();
        g_GuideData.SetQueueSize(0);
    }
    void TearDown() override
    {
        g_GuideData.ClearAllData();
        g_GuideData.SetQueueSize(0);
        g_pControl = nullptr;
        g_window->release();
        g_window = nullptr;
        CGuideData::setFlagsSink(nullptr);
        g_ConfigEx.clear();
        platform::FileUtils::GetInstance().reset();
    }
    // Loads the flags and forgets what loading sent.
    void load(const CGuideData::FlagList& open, const CGuideData::FlagList& done, const CGuideData::FlagList& critical)
    {
        g_GuideData.setFlagsData(open, done, critical);
        ASSERT_TRUE(g_GuideData.IsInitServerData());
        g_window->messages.clear();
        m_sentOpenFlags.clear();
    }
    Messages take()
    {
        Messages out;
        out.swap(g_window->messages);
        return out;
    }

    testsupport::TempDir m_dir;
    platform::ScopedLogCapture m_log;
    CGuideData& m_guide = g_GuideData;
    std::vector<CGuideData::FlagList> m_sentOpenFlags;
};

} // namespace

TEST_F(GuideDataTest, GroupsMapToBitsFromTheTopOfEachWord)
{
    EXPECT_EQ(CGuideData::getInstance(), &g_GuideData);
    load({0}, {0}, {0});
    EXPECT_TRUE(m_guide.setGroupOpen(1));
    EXPECT_EQ(m_guide.GetOpenFlags(), CGuideData::FlagList{0x80000000u});
    EXPECT_TRUE(m_guide.setGroupOpen(32));
    EXPECT_EQ(m_guide.GetOpenFlags(), CGuideData::FlagList{0x80000001u});
    EXPECT_TRUE(m_guide.setGroupFinish(32));
    EXPECT_EQ(m_guide.GetFinishFlags(), CGuideData::FlagList{0x00000001u});

    // Group 33 needs a second word.
    EXPECT_TRUE(m_guide.checkGroupHaveException(33));
    EXPECT_FALSE(m_guide.setGroupOpen(33));
    EXPECT_FALSE(m_guide.OpenGroup(33));
    EXPECT_EQ(m_guide.GetOpenFlags(), CGuideData::FlagList{0x80000001u});
    EXPECT_TRUE(m_log.contains("setBit ,index  out of range,index=32"));

    load({0, 0}, {0, 0}, {0, 0});
    EXPECT_FALSE(m_guide.checkGroupHaveException(33));
    EXPECT_TRUE(m_guide.OpenGroup(33));
    EXPECT_EQ(m_guide.GetOpenFlags(), (CGuideData::FlagList{0, 0x80000000u}));
    EXPECT_EQ(take(), Messages{kOpened});

    // Group 0 and negative groups have no bit; nothing is shifted by a negative amount.
    EXPECT_EQ(m_guide.convertToBitNo(0), -1);
    EXPECT_EQ(m_guide.convertToGroupNo(-1), -1);
    EXPECT_FALSE(m_guide.checkGroupHaveException(0));
    EXPECT_TRUE(m_guide.checkGroupHaveException(-1));
    for (int group : {0, -1, -33}) {
        EXPECT_FALSE(m_guide.setGroupOpen(group)) << group;
        EXPECT_FALSE(m_guide.setCriticalStepFinish(group)) << group;
        EXPECT_FALSE(m_guide.IsCriticalStepFinish(group)) << group;
        EXPECT_FALSE(m_guide.OpenGroup(group)) << group;
    }
    CGuideData::FlagList list{0xffffffffu};
    EXPECT_EQ(m_guide.getBitValue(list, -1), -1);
    EXPECT_EQ(m_guide.setBitValue(list, -1, 0), -1);
    EXPECT_EQ(m_guide.setBitValue(list, 31, 7), 7);
    EXPECT_EQ(list, CGuideData::FlagList{0xfffffffeu});
    EXPECT_EQ(m_guide.getBitValue(list, 32), -1);
    EXPECT_EQ(m_guide.GetOpenFlags(), (CGuideData::FlagList{0, 0x80000000u}));
}

TEST_F(GuideDataTest, AShortCriticalListIsReadWithinBounds)
{
    load({0x40000000u, 0x80000000u}, {0, 0}, {0x40000000u});
    EXPECT_FALSE(m_guide.IsCriticalStepFinish(33));
    EXPECT_TRUE(m_log.contains("getBit ,index  out of range,index=32"));
    EXPECT_FALSE(m_guide.setCriticalStepFinish(33));
    // Group 2 had its critical step done: loading finished it and opened group 3.
    EXPECT_TRUE(m_guide.isGroupFinish(2));
    EXPECT_TRUE(m_guide.isGroupOpen(3));
    m_log.clear();
    m_guide.logFlags();
    EXPECT_TRUE(m_log.contains("oFlags,01100000000000000000000000000000,1610612736")) << m_log.text();
    EXPECT_TRUE(m_log.contains("fFlags,01000000000000000000000000000000,1073741824")) << m_log.text();
    EXPECT_TRUE(m_log.contains("oFlags,10000000000000000000000000000000,2147483648")) << m_log.text();
    EXPECT_TRUE(m_log.contains("sFlags,01000000000000000000000000000000,1073741824")) << m_log.text();
}

TEST_F(GuideDataTest, NothingChangesBeforeTheServerFlags)
{
    EXPECT_FALSE(m_guide.OpenGroup(2));
    EXPECT_FALSE(m_guide.DoGroup(2));
    EXPECT_FALSE(m_guide.TryOpenStep(2, 11));
    EXPECT_FALSE(m_guide.FinishStep(2, 11, true));
    EXPECT_FALSE(m_guide.FinishGroup(2, true));
    EXPECT_FALSE(m_guide.CancelDoGroup(2));
    EXPECT_TRUE(m_log.contains(" m_isInitServerData == false ,return "));
    EXPECT_TRUE(m_log.contains("DoGroup 2"));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(m_guide.GetCurGroupNo(), -1);

    // Open and finished lists of different lengths are refused whole.
    m_guide.setFlagsData({0x40000000u, 0}, {0}, {0});
    EXPECT_FALSE(m_guide.IsInitServerData());
    EXPECT_TRUE(m_guide.GetOpenFlags().empty());
    EXPECT_TRUE(m_log.contains("setFlagsData ,openflags.size() != finishflags.size()"));
    EXPECT_FALSE(m_guide.DoGroup(2));
}

TEST_F(GuideDataTest, AGroupRunsItsStepsInOrderAndOpensTheNext)
{
    load({0x40000000u}, {0}, {0});
    EXPECT_EQ(m_guide.GetCurOpenGroup(), 2);
    ASSERT_TRUE(m_guide.DoGroup(2));
    // No group was done before: the window is told to close group 0xFFFFFFFF.
    EXPECT_EQ(take(), (Messages{closeWindow(0xFFFFFFFFu), kStateChanged}));
    EXPECT_EQ(m_sentOpenFlags.size(), 1u);
    EXPECT_TRUE(m_guide.isGroupDoing(2));
    EXPECT_TRUE(m_guide.DoGroup(2));
    EXPECT_TRUE(m_log.contains("guidegroup[2] is doing.. ,return "));
    EXPECT_TRUE(take().empty());

    EXPECT_FALSE(m_guide.TryOpenStep(2, 12));
    EXPECT_FALSE(m_guide.TryOpenStep(3, 21));
    EXPECT_FALSE(m_guide.TryOpenStep(2, 99));
    ASSERT_TRUE(m_guide.TryOpenStep(2, 11));
    EXPECT_TRUE(m_guide.isStepOpen(2, 11));
    EXPECT_FALSE(m_guide.FinishStep(2, 12, true));
    ASSERT_TRUE(m_guide.FinishStep(2, 11, true));
    EXPECT_TRUE(m_guide.IsStepFinish(2, 11));
    EXPECT_FALSE(m_guide.FinishStep(2, 11, true));
    EXPECT_FALSE(m_guide.TryOpenStep(2, 11));
    EXPECT_EQ(take(), Messages{kStateChanged});

    ASSERT_TRUE(m_guide.TryOpenStep(2, 12));
    EXPECT_FALSE(m_guide.TryOpenStep(2, 13));
    // An open later step just becomes current again.
    EXPECT_TRUE(m_guide.TryOpenStep(2, 12));
    EXPECT_FALSE(m_guide.IsCriticalStepFinish(2));
    ASSERT_TRUE(m_guide.FinishStep(2, 12, false));
    EXPECT_TRUE(m_guide.IsCriticalStepFinish(2));
    EXPECT_EQ(m_guide.GetCriticalFlags(), CGuideData::FlagList{0x40000000u});
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(m_guide.isStepAllFinished());

    ASSERT_TRUE(m_guide.TryOpenStep(2, 13));
    ASSERT_TRUE(m_guide.FinishStep(2, 13, true));
    EXPECT_EQ(take(), (Messages{kStateChanged, finished(2), kOpened}));
    EXPECT_TRUE(m_guide.isGroupFinish(2));
    EXPECT_FALSE(m_guide.isGroupOpen(2));
    EXPECT_TRUE(m_guide.isGroupOpen(3));
    EXPECT_EQ(m_guide.GetOpenFlags(), CGuideData::FlagList{0x60000000u});
    EXPECT_EQ(m_guide.GetFinishFlags(), CGuideData::FlagList{0x40000000u});
    EXPECT_EQ(m_guide.GetCurGroupNo(), -1);
    EXPECT_EQ(m_guide.GetCurStepNo(), -1);
    EXPECT_EQ(m_guide.GetLastDoGroup(), 2);
    EXPECT_EQ(m_guide.GetCurOpenGroup(), 3);
    EXPECT_TRUE(m_guide.GetSteps().empty());

    // The next group closes the last done group's window.
    ASSERT_TRUE(m_guide.DoGroup(3));
    EXPECT_EQ(take(), (Messages{closeWindow(2), kStateChanged}));
    // A finished group cannot run again, and finishing it again changes nothing.
    EXPECT_TRUE(m_guide.FinishGroup(2, true));
    EXPECT_TRUE(take().empty());
}

TEST_F(GuideDataTest, LoadingFinishesAGroupWhoseCriticalStepIsDone)
{
    // Groups 1 and 3 open, 3 with its critical step done.
    load({0xA0000000u}, {0}, {0});
    EXPECT_EQ(m_guide.GetCurOpenGroup(), 1);

    m_guide.setFlagsData({0xA0000000u}, {0}, {0x20000000u});
    EXPECT_TRUE(m_guide.isGroupFinish(3));
    EXPECT_TRUE(m_guide.isGroupOpen(4));
    EXPECT_EQ(m_guide.GetOpenFlags(), CGuideData::FlagList{0xB0000000u});
    EXPECT_EQ(m_guide.GetFinishFlags(), CGuideData::FlagList{0x20000000u});
    EXPECT_EQ(take(), Messages{kOpened});
    EXPECT_FALSE(m_sentOpenFlags.empty());
    // The current open group is the first open, unfinished one.
    EXPECT_EQ(m_guide.GetCurOpenGroup(), 1);
}

TEST_F(GuideDataTest, UntrackedGroupsAndSwitchingGroups)
{
    load({0x70000000u}, {0}, {0});
    // An untracked group counts as finished exactly while no group runs, and is never open.
    EXPECT_TRUE(m_guide.isGroupFinish(5));
    EXPECT_FALSE(m_guide.isGroupOpen(5));
    ASSERT_TRUE(m_guide.DoGroup(2));
    EXPECT_FALSE(m_guide.isGroupFinish(5));
    take();

    // Another group while 2 runs: 2's window is closed first.
    ASSERT_TRUE(m_guide.DoGroup(3));
    EXPECT_EQ(take(), (Messages{closeWindow(2), closeWindow(0xFFFFFFFFu), kStateChanged}));
    EXPECT_TRUE(m_guide.isGroupDoing(3));

    EXPECT_FALSE(m_guide.CancelDoGroup(4));
    EXPECT_TRUE(m_log.contains("GetCurGroupNo()[3] != groupNo[4] ,return "));
    ASSERT_TRUE(m_guide.CancelDoGroup(3));
    EXPECT_EQ(take(), Messages{closeWindow(3)});
    EXPECT_EQ(m_guide.GetCurGroupNo(), -1);
    EXPECT_FALSE(m_guide.CancelDoGroup(-1));

    // The untracked group runs without open flags and sends no flags; finishing closes it.
    m_sentOpenFlags.clear();
    ASSERT_TRUE(m_guide.DoGroup(5));
    EXPECT_TRUE(m_sentOpenFlags.empty());
    take();
    ASSERT_TRUE(m_guide.FinishGroup(5, true));
    EXPECT_EQ(take(), Messages{finished(5)});
    EXPECT_EQ(m_guide.GetLastDoGroup(), 5);
    EXPECT_EQ(m_guide.GetFinishFlags(), CGuideData::FlagList{0});
}

TEST_F(GuideDataTest, ARefusedGroupLeavesTheRunningGroupAndItsWindow)
{
    load({0x50000000u}, {0x10000000u}, {0});
    ASSERT_TRUE(m_guide.DoGroup(2));
    take();
    // Group 3 is not open, group 4 is finished, 99 has no row: none of them closes 2's window.
    EXPECT_FALSE(m_guide.DoGroup(3));
    EXPECT_FALSE(m_guide.DoGroup(4));
    EXPECT_FALSE(m_guide.DoGroup(99));
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(m_guide.isGroupDoing(2));
    EXPECT_FALSE(m_guide.FinishGroup(3, true));
    EXPECT_FALSE(m_guide.OpenGroup(4));
    EXPECT_FALSE(m_guide.OpenGroup(9));
    EXPECT_TRUE(m_log.contains("OpenGroup, no groupNo 9"));
    EXPECT_TRUE(m_guide.OpenGroup(2)); // already open
    EXPECT_TRUE(take().empty());
}

TEST_F(GuideDataTest, AStepWithoutASpeakRowStaysOpen)
{
    load({0x01000000u}, {0}, {0});
    ASSERT_TRUE(m_guide.DoGroup(8));
    ASSERT_TRUE(m_guide.TryOpenStep(8, 61));
    take();
    EXPECT_FALSE(m_guide.FinishStep(8, 61, true));
    EXPECT_TRUE(m_guide.isStepOpen(8, 61));
    EXPECT_FALSE(m_guide.IsStepFinish(8, 61));
    EXPECT_TRUE(m_guide.isGroupDoing(8));
    EXPECT_TRUE(take().empty());
    // The group can still be finished directly.
    EXPECT_TRUE(m_guide.FinishGroup(8, true));
    EXPECT_EQ(take(), Messages{finished(8)});
}

TEST_F(GuideDataTest, EmptyStepPiecesAreSkipped)
{
    load({0x06000000u}, {0}, {0});
    ASSERT_TRUE(m_guide.DoGroup(6));
    EXPECT_EQ(m_guide.GetSteps(), (std::vector<std::pair<int, int>>{{51, 0}, {52, 0}}));
    EXPECT_FALSE(m_guide.TryOpenStep(6, 0));
    ASSERT_TRUE(m_guide.TryOpenStep(6, 51));
    ASSERT_TRUE(m_guide.FinishStep(6, 51, false));
    ASSERT_TRUE(m_guide.TryOpenStep(6, 52));
    ASSERT_TRUE(m_guide.FinishStep(6, 52, false));
    EXPECT_TRUE(m_guide.isGroupFinish(6));
    EXPECT_EQ(m_guide.GetLastDoGroup(), 6);

    // A group without steps runs with an empty list; it ends only through FinishGroup, which
    // does not make it the last done group.
    take();
    ASSERT_TRUE(m_guide.DoGroup(7));
    EXPECT_TRUE(m_guide.GetSteps().empty());
    EXPECT_TRUE(m_guide.isStepAllFinished());
    EXPECT_FALSE(m_guide.TryOpenStep(7, 0));
    take();
    ASSERT_TRUE(m_guide.FinishGroup(7, true));
    EXPECT_EQ(take(), Messages{finished(7)});
    EXPECT_EQ(m_guide.GetLastDoGroup(), 6);
    EXPECT_TRUE(m_guide.isGroupFinish(7));
}

TEST_F(GuideDataTest, SkippingFinishesGroupsUpToTheTarget)
{
    load({0}, {0}, {0});
    EXPECT_EQ(m_guide.TestSkipGuide(1, 4), 4);
    for (int group : {1, 2, 3})
        EXPECT_TRUE(m_guide.isGroupFinish(group)) << group;
    EXPECT_TRUE(m_guide.isGroupOpen(4));
    // A target that is never reached: every group is finished until none is open.
    EXPECT_EQ(m_guide.TestSkipGuide(4, 99), -1);
    EXPECT_TRUE(m_guide.isGroupFinish(4));

    m_guide.ClearAllData();
    EXPECT_FALSE(m_guide.IsInitServerData());
    EXPECT_EQ(m_guide.GetCurOpenGroup(), -1);
    EXPECT_EQ(m_guide.TestSkipGuide(1, 4), -1);

    // Jumping elsewhere first finishes the current open group without opening its next one.
    load({0xA0000000u}, {0}, {0});
    ASSERT_EQ(m_guide.GetCurOpenGroup(), 1);
    EXPECT_EQ(m_guide.TestSkipGuide(3, 4), 4);
    EXPECT_TRUE(m_guide.isGroupFinish(1));
    EXPECT_FALSE(m_guide.isGroupOpen(2));
    EXPECT_FALSE(m_guide.isGroupFinish(2));
    EXPECT_TRUE(m_guide.isGroupFinish(3));
}

TEST_F(GuideDataTest, IdleFramesAskTheScriptsForTheNextGroup)
{
    // A script side of its own: the package folder holds the marker and the start script.
    testsupport::TempDir scripts;
    ASSERT_TRUE(testsupport::writeFile(scripts.file("locate.lua"), std::string("-- marks the folder\n")));
    ASSERT_TRUE(testsupport::writeFile(scripts.file("lua/luaInit.lua"), std::string("ticks = {}\n")));
    platform::FileUtils::GetInstance().setSearchPaths({m_dir.path(), scripts.path()});
    platform::ScriptEngineSlot::removeScriptEngine();
    g_ScriptMgr.reset();
    ScriptBindings::reset();
    for (int group = 0; group < ScriptBindings::kGroupCount; ++group)
        ScriptBindings::setRegistrar(ScriptBindings::Group(group), [](lua_State*) {});
    ASSERT_NE(g_ScriptMgr.getScriptEngine(), nullptr);
    lua_State* L = ZRLuaEngine::currentState();
    ASSERT_NE(L, nullptr);
    const char* chunk = "function onIdle(dt) ticks[#ticks + 1] = dt end";
    ASSERT_TRUE(g_LuaEngine.executeStringAny(chunk, std::strlen(chunk)));
    lua_getglobal(L, "onIdle");
    const int ref = platform::LuaFunctionRefs::ref_function(L, -1);
    lua_pop(L, 1);
    platform::ScriptHandlerRegistry::getInstance().addObjectHandler(m_guide.scriptIdentity(), ref, 10078);
    auto ticks = [L] {
        lua_getglobal(L, "ticks");
        const int n = int(lua_objlen(L, -1));
        lua_pop(L, 1);
        return n;
    };

    load({0x40000000u}, {0}, {0});
    m_guide.update(0.5f);
    EXPECT_EQ(ticks(), 0) << "nothing is queued";
    m_guide.SetQueueSize(2);
    m_guide.update(0.25f);
    EXPECT_EQ(ticks(), 1);
    ASSERT_TRUE(m_guide.DoGroup(2));
    m_guide.update(0.25f);
    EXPECT_EQ(ticks(), 1) << "a group runs";
    ASSERT_TRUE(m_guide.CancelDoGroup(2));
    m_guide.update(0.125f);
    ASSERT_EQ(ticks(), 2);
    lua_getglobal(L, "ticks");
    lua_rawgeti(L, -1, 2);
    EXPECT_EQ(lua_tonumber(L, -1), 0.125);
    lua_pop(L, 2);

    platform::ScriptHandlerRegistry::getInstance().removeObjectAllHandlers(m_guide.scriptIdentity());
    platform::ScriptEngineSlot::removeScriptEngine();
    g_ScriptMgr.reset();
    ScriptBindings::reset();
}

TEST_F(GuideDataTest, WithoutAWindowTheMessagesAreOnlyLogged)
{
    g_pControl = nullptr;
    load({0x40000000u}, {0}, {0});
    ASSERT_TRUE(m_guide.DoGroup(2));
    EXPECT_TRUE(m_log.contains("CGuideData: no current window for message 1875 (327680)")) << m_log.text();
    EXPECT_TRUE(take().empty());
}
