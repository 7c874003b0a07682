#include "MsgBoxMgr.h"
#include "TimeManager.h"
#include "TimerManager.h"
#include "UIMgr.h"
#include "ZRServerTimerManager.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

void onAnotherThread(void (*call)())
{
    std::thread(call).join();
}

// The managers are not locked: a call from another thread stops a debug build at once.
TEST(MainThreadOnlyDeathTest, ManagersRefuseOtherThreadsInDebugBuilds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEBUG_DEATH(onAnotherThread([] { g_TimerManager.update(0); }), "main thread only");
    EXPECT_DEBUG_DEATH(onAnotherThread([] { g_TimeManager.update(0); }), "main thread only");
    EXPECT_DEBUG_DEATH(onAnotherThread([] { g_ServerTimerManager.setStop(); }), "main thread only");
    EXPECT_DEBUG_DEATH(onAnotherThread([] { g_MsgBoxMgr.popMsgBox(1, "x"); }), "main thread only");
    EXPECT_DEBUG_DEATH(onAnotherThread([] { g_UIMgr.update(0); }), "main thread only");
}

} // namespace
