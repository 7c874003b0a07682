#include <gtest/gtest.h>

#include "FakeBattle.h"
#include "InterfaceCmdMgr.h"
#include "Log.h"

using testsupport::CallLog;
using testsupport::FakeGameMap;

namespace {

TEST(InterfaceCmdMgr, DrainRunsCommandsInArrivalOrderAndEmptiesTheQueue)
{
    FakeGameMap map;
    ServerCmdMgr queue;
    queue.addCommand(0, 0, 0, 2);
    queue.addCommand(0, 0, 1, 5);
    queue.addCommand(0, 0, 2, 77);

    queue.DealAllCommands(map);

    EXPECT_EQ(map.calls, (CallLog{"DoClickHeroButton(2)", "DoStartLinkSkillByUI(5)",
                                  "DoDealForceAttackClick(77)"}));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(InterfaceCmdMgr, FutureFramesAndUnknownTypesAreDroppedAndLogged)
{
    struct Case {
        int32_t frame;
        int32_t type;
        const char* expectedCall; // null: dropped
    };
    const Case cases[] = {
        {10, 0, nullptr},                 // later than logic frame 5
        {5, 0, "DoClickHeroButton(1)"},   // the current frame runs
        {3, 0, "DoClickHeroButton(1)"},   // a past frame runs
        {0, 9, nullptr},                  // unknown type
        {-4, 2, "DoDealForceAttackClick(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame << " type " << c.type);
        FakeGameMap map;
        for (int i = 0; i < 5; ++i)
            map.AddMapLogicFrames();
        ServerCmdMgr queue;
        queue.addCommand(c.frame, 0, c.type, 1);
        platform::ScopedLogCapture capture;
        queue.DealAllCommands(map);
        if (c.expectedCall != nullptr) {
            EXPECT_EQ(map.calls, CallLog{c.expectedCall});
            EXPECT_EQ(capture.lines(), 0);
        } else {
            EXPECT_TRUE(map.calls.empty());
            EXPECT_TRUE(capture.contains("drop command")) << capture.text();
        }
        EXPECT_TRUE(queue.IsEmpty());
    }
}

TEST(InterfaceCmdMgr, EmptyQueueDrainsNothingAndPopsAZeroCommand)
{
    FakeGameMap map;
    ClientCmdMgr queue;
    queue.DealAllCommands(map);
    EXPECT_TRUE(map.calls.empty());

    const InputCmd cmd = queue.popupCommad();
    EXPECT_EQ(cmd.frame, 0);
    EXPECT_EQ(cmd.reserved, 0);
    EXPECT_EQ(cmd.type, 0);
    EXPECT_EQ(cmd.parameter, 0);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(InterfaceCmdMgr, ClearDropsEverythingAndPopIsFirstInFirstOut)
{
    ServerCmdMgr queue;
    queue.addCommand(1, 0, 0, 10);
    queue.addCommand(2, 0, 1, 20);
    EXPECT_EQ(queue.popupCommad().parameter, 10);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(InterfaceCmdMgr, DrainWithoutCharacterManagerDropsEveryCommand)
{
    FakeGameMap map;
    map.managersPresent = false;
    ServerCmdMgr queue;
    queue.addCommand(0, 0, 0, 1);
    platform::ScopedLogCapture capture;
    queue.DealAllCommands(map);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(capture.contains("no character manager"));
}

TEST(InterfaceCmdMgr, GlobalQueuesExist)
{
    g_ServerCmdMgr.Clear();
    g_ClientCmdMgr.Clear();
    g_ServerCmdMgr.addCommand(0, 0, 0, 3);
    EXPECT_FALSE(g_ServerCmdMgr.IsEmpty());
    EXPECT_TRUE(g_ClientCmdMgr.IsEmpty());
    g_ServerCmdMgr.Clear();
}

} // namespace
