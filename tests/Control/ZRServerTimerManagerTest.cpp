#include "ClockFixture.h"

#include "CurrentWindow.h"
#include "WallClock.h"
#include "ZRServerTimerManager.h"

#include <cmath>

namespace {

class ServerTimerTest : public ClockFixture {
protected:
    // Half a second of wall clock, then the driver's frame.
    void halfSecond()
    {
        platform::WallClock::advance(500);
        g_ServerTimerManager.update(0.5f);
    }
    size_t sent(uint32_t id) const
    {
        size_t n = 0;
        for (const auto& m : m_window->messages)
            n += m.id == id;
        return n;
    }
    void SetUp() override
    {
        ClockFixture::SetUp();
        m_window = &window();
    }
    RecordingWindow* m_window = nullptr;
};

TEST_F(ServerTimerTest, TheServerTimeSetsTheOffsetAndTellsTheWindow)
{
    platform::WallClock::pinSeconds(900);
    g_ServerTimerManager.resetServerTime(1000);
    EXPECT_TRUE(g_ServerTimerManager.isRunning());
    EXPECT_EQ(g_ServerTimerManager.getOffset(), 100);
    EXPECT_EQ(g_ServerTimerManager.getServerTime(), 1000);
    ASSERT_EQ(m_window->messages.size(), 1u);
    EXPECT_EQ(m_window->messages[0].id, 8953u);
    EXPECT_EQ(m_window->messages[0].a, 0u);
    EXPECT_EQ(m_window->messages[0].b, 0u);
    EXPECT_EQ(m_window->messages[0].p, nullptr);
    // Without a window the clock is still set.
    g_pControl = nullptr;
    g_ServerTimerManager.resetServerTime(5000);
    EXPECT_EQ(g_ServerTimerManager.getServerTime(), 5000);
    g_ServerTimerManager.Clear();
    EXPECT_FALSE(g_ServerTimerManager.isRunning());
    EXPECT_EQ(g_ServerTimerManager.getOffset(), 0);
}

TEST_F(ServerTimerTest, ADueTimerIsSentOnceOnTheFirstLookAfterItsSecond)
{
    platform::WallClock::pinSeconds(900);
    g_ServerTimerManager.resetServerTime(1000);
    m_window->messages.clear();
    g_ServerTimerManager.addTimerByTime(1002, 5000, 7);
    g_ServerTimerManager.addTimerByInterval(10, 6000, 8);
    // Looks at 901 (server 1001) and 902 (server 1002).
    for (int i = 0; i < 3; ++i)
        halfSecond();
    EXPECT_TRUE(m_window->messages.empty());
    halfSecond();
    ASSERT_EQ(m_window->messages.size(), 1u);
    EXPECT_EQ(m_window->messages[0].id, 5000u);
    EXPECT_EQ(m_window->messages[0].a, 7u);
    EXPECT_EQ(m_window->messages[0].b, 0u);
    EXPECT_EQ(m_window->messages[0].p, nullptr);
    for (int i = 0; i < 10; ++i)
        halfSecond();
    EXPECT_EQ(sent(5000), 1u);
    EXPECT_EQ(sent(6000), 0u);
    for (int i = 0; i < 6; ++i)
        halfSecond();
    EXPECT_EQ(sent(6000), 1u);
    EXPECT_TRUE(g_ServerTimerManager.getTimers().empty());
}

TEST_F(ServerTimerTest, DueTimersGoInListOrderAndLaterOnesStay)
{
    g_ServerTimerManager.resetServerTime(100);
    m_window->messages.clear();
    g_ServerTimerManager.addTimerByTime(100, 2, 0);
    g_ServerTimerManager.addTimerByTime(500, 9, 0);
    g_ServerTimerManager.addTimerByTime(50, 1, 0);
    g_ServerTimerManager.addTimerByTime(100, 3, 0);
    g_ServerTimerManager.update(1.0f);
    ASSERT_EQ(m_window->messages.size(), 3u);
    EXPECT_EQ(m_window->messages[0].id, 2u);
    EXPECT_EQ(m_window->messages[1].id, 1u);
    EXPECT_EQ(m_window->messages[2].id, 3u);
    ASSERT_EQ(g_ServerTimerManager.getTimers().size(), 1u);
    EXPECT_EQ(g_ServerTimerManager.getTimers().front().msgId, 9u);
}

TEST_F(ServerTimerTest, AStoppedClockSendsNothingAndKeepsItsTimers)
{
    g_ServerTimerManager.resetServerTime(100);
    m_window->messages.clear();
    g_ServerTimerManager.addTimerByTime(100, 1, 0);
    g_ServerTimerManager.setStop();
    g_ServerTimerManager.update(5.0f);
    EXPECT_TRUE(m_window->messages.empty());
    EXPECT_EQ(g_ServerTimerManager.getTimers().size(), 1u);
    g_ServerTimerManager.resetServerTime(100);
    g_ServerTimerManager.update(1.0f);
    EXPECT_EQ(sent(1), 1u);
}

TEST_F(ServerTimerTest, WithoutACurrentWindowDueTimersWait)
{
    g_ServerTimerManager.resetServerTime(100);
    g_pControl = nullptr;
    g_ServerTimerManager.addTimerByTime(90, 1, 0);
    log->clear();
    g_ServerTimerManager.update(1.0f);
    EXPECT_EQ(log->lines(), 1);
    EXPECT_TRUE(log->contains("no current window"));
    EXPECT_EQ(g_ServerTimerManager.getTimers().size(), 1u);
    g_pControl = m_window;
    m_window->messages.clear();
    g_ServerTimerManager.update(1.0f);
    EXPECT_EQ(sent(1), 1u);
}

TEST_F(ServerTimerTest, BrokenFrameTimesAreIgnored)
{
    g_ServerTimerManager.resetServerTime(100);
    m_window->messages.clear();
    g_ServerTimerManager.addTimerByTime(100, 1, 0);
    g_ServerTimerManager.update(std::nanf(""));
    g_ServerTimerManager.update(-3.0f);
    g_ServerTimerManager.update(0.9f);
    EXPECT_TRUE(m_window->messages.empty());
    g_ServerTimerManager.update(0.1f);
    EXPECT_EQ(sent(1), 1u);
}

TEST_F(ServerTimerTest, WindowHandlersMayAddStopOrClearTimers)
{
    g_ServerTimerManager.resetServerTime(100);
    m_window->messages.clear();
    // A handler that adds a timer due at once: sent on the next look, not in this one.
    m_window->onMessage = [](const RecordingWindow::Message& m) {
        if (m.id == 1)
            g_ServerTimerManager.addTimerByTime(0, 11, 0);
        if (m.id == 2)
            g_ServerTimerManager.setStop();
        if (m.id == 3)
            g_ServerTimerManager.Clear();
    };
    g_ServerTimerManager.addTimerByTime(100, 1, 0);
    g_ServerTimerManager.update(1.0f);
    ASSERT_EQ(m_window->messages.size(), 1u);
    g_ServerTimerManager.update(1.0f);
    ASSERT_EQ(m_window->messages.size(), 2u);
    EXPECT_EQ(m_window->messages[1].id, 11u);

    // A stop keeps the unsent ones, in order.
    g_ServerTimerManager.addTimerByTime(100, 2, 0);
    g_ServerTimerManager.addTimerByTime(100, 4, 0);
    g_ServerTimerManager.addTimerByTime(100, 5, 0);
    g_ServerTimerManager.update(1.0f);
    EXPECT_EQ(sent(2), 1u);
    ASSERT_EQ(g_ServerTimerManager.getTimers().size(), 2u);
    EXPECT_EQ(g_ServerTimerManager.getTimers().front().msgId, 4u);

    // A clear drops the rest.
    g_ServerTimerManager.Clear();
    g_ServerTimerManager.resetServerTime(100);
    g_ServerTimerManager.addTimerByTime(100, 3, 0);
    g_ServerTimerManager.addTimerByTime(100, 6, 0);
    g_ServerTimerManager.update(1.0f);
    EXPECT_EQ(sent(3), 1u);
    EXPECT_EQ(sent(6), 0u);
    EXPECT_TRUE(g_ServerTimerManager.getTimers().empty());
}

} // namespace
