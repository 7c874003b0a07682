#include "ZRServerTimerManager.h"

#include "CurrentWindow.h"
#include "Log.h"
#include "MainThread.h"
#include "SecondsRange.h"
#include "WallClock.h"
#include "WindowMessage.h"
#include "ZRUIWindow.h"

#include <cmath>
#include <vector>

ZRServerTimerManager g_ServerTimerManager;

ZRServerTimerManager* ZRServerTimerManager::GetInstance()
{
    return &g_ServerTimerManager;
}

void ZRServerTimerManager::resetServerTime(int64_t serverSeconds)
{
    DP_ASSERT_MAIN_THREAD();
    m_running = true;
    m_accumulator = 0;
    m_offset = clampClockSeconds(serverSeconds) - platform::WallClock::nowSeconds();
    if (g_pControl != nullptr)
        g_pControl->sendMsg(WM_SERVER_CLOCK_SET, 0, 0, nullptr);
}

int64_t ZRServerTimerManager::getServerTime() const
{
    return platform::WallClock::nowSeconds() + m_offset;
}

void ZRServerTimerManager::addTimerByInterval(int64_t seconds, uint32_t messageId, uint32_t parameter)
{
    DP_ASSERT_MAIN_THREAD();
    m_timers.push_back({getServerTime() + clampClockSeconds(seconds), messageId, parameter});
}

void ZRServerTimerManager::addTimerByTime(int64_t serverSecond, uint32_t messageId, uint32_t parameter)
{
    DP_ASSERT_MAIN_THREAD();
    m_timers.push_back({clampClockSeconds(serverSecond), messageId, parameter});
}

void ZRServerTimerManager::update(float dt)
{
    DP_ASSERT_MAIN_THREAD();
    if (!m_running)
        return;
    // A broken frame time would stop the accumulator for good.
    if (!(dt > 0) || !std::isfinite(dt))
        return;
    m_accumulator += dt;
    if (m_accumulator < 1.0f)
        return;
    m_accumulator -= std::floor(m_accumulator);
    sendDueTimers();
}

void ZRServerTimerManager::sendDueTimers()
{
    const int64_t now = getServerTime();
    bool anyDue = false;
    for (const ServerTimeData& timer : m_timers)
        if (timer.second <= now) {
            anyDue = true;
            break;
        }
    if (!anyDue)
        return;
    if (g_pControl == nullptr) {
        platform::log("ZRServerTimerManager: no current window; due timers wait for the next update");
        return;
    }

    // Take the due timers out first: a window's handler may add timers meanwhile.
    std::vector<ServerTimeData> due;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second <= now) {
            due.push_back(*it);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
    const uint64_t generation = m_generation;
    for (size_t i = 0; i < due.size(); ++i) {
        if (m_generation != generation)
            return; // cleared by a handler: the rest goes with the clear
        if (!m_running || g_pControl == nullptr) {
            if (g_pControl == nullptr)
                platform::log("ZRServerTimerManager: no current window; due timers wait for the next update");
            // The unsent ones go back to the front, in their order.
            m_timers.insert(m_timers.begin(), due.begin() + long(i), due.end());
            return;
        }
        g_pControl->sendMsg(due[i].msgId, due[i].param, 0, nullptr);
    }
}

void ZRServerTimerManager::setStop()
{
    DP_ASSERT_MAIN_THREAD();
    m_running = false;
}

void ZRServerTimerManager::Clear()
{
    DP_ASSERT_MAIN_THREAD();
    m_timers.clear();
    m_accumulator = 0;
    m_running = false;
    m_offset = 0;
    ++m_generation;
}
