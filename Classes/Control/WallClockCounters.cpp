#include "WallClockCounters.h"

#include "LuaFuncProxy.h"
#include "MainThread.h"
#include "ScriptHandlerType.h"
#include "SecondsRange.h"
#include "TimerManager.h"
#include "WallClock.h"
#include "ZRLuaEngine.h"

#include <algorithm>
#include <vector>

namespace {

void releaseHandler(int handler)
{
    g_LuaEngine.removeScriptHandlerReference(handler);
}

} // namespace

WallClockCounters::WallClockCounters(Direction direction)
    : m_direction(direction)
    , m_lastLocalSecond(platform::WallClock::nowSeconds())
{
}

WallClockCounters::~WallClockCounters() = default;

void WallClockCounters::syncServerTime(int64_t serverTime)
{
    DP_ASSERT_MAIN_THREAD();
    m_serverMinus = clampClockSeconds(serverTime) - m_lastLocalSecond;
}

int64_t WallClockCounters::counterFrom(int64_t serverTime) const
{
    serverTime = clampClockSeconds(serverTime);
    return m_direction == Direction::Down ? serverTime - getCurServerTime() : getCurServerTime() - serverTime;
}

int WallClockCounters::registerLuaTimerHandler(int handler, int counterId, int64_t serverTime)
{
    DP_ASSERT_MAIN_THREAD();
    if (handler == 0)
        return 0;
    if (m_observers.count(counterId) != 0) {
        // One counter id carries one observer; the refused reference would otherwise leak.
        releaseHandler(handler);
        return 0;
    }
    m_observers[counterId] = handler;
    m_counters[counterId] = counterFrom(serverTime);
    noteAdded(counterId);
    return handler;
}

bool WallClockCounters::startTimer(int counterId, int64_t serverTime)
{
    DP_ASSERT_MAIN_THREAD();
    if (m_counters.count(counterId) != 0)
        return false;
    m_counters[counterId] = counterFrom(serverTime);
    noteAdded(counterId);
    return true;
}

bool WallClockCounters::stopTimer(int counterId)
{
    DP_ASSERT_MAIN_THREAD();
    if (m_counters.count(counterId) == 0)
        return false;
    dropId(counterId);
    return true;
}

int WallClockCounters::unregisterLuaTimer(int handler, int counterId)
{
    DP_ASSERT_MAIN_THREAD();
    if (handler == 0)
        return 0;
    auto it = m_observers.find(counterId);
    if (it == m_observers.end() || it->second != handler)
        return 0;
    m_observers.erase(it);
    releaseHandler(handler);
    return 1;
}

void WallClockCounters::noteAdded(int counterId)
{
    if (m_updating)
        m_addedDuringUpdate.insert(counterId);
}

int64_t WallClockCounters::getSecondByCounterId(int counterId) const
{
    auto it = m_counters.find(counterId);
    return it != m_counters.end() ? it->second : 0;
}

void WallClockCounters::dropId(int counterId)
{
    auto it = m_observers.find(counterId);
    if (it != m_observers.end()) {
        int handler = it->second;
        m_observers.erase(it);
        releaseHandler(handler);
    }
    m_counters.erase(counterId);
}

void WallClockCounters::releaseAll()
{
    std::map<int, int> observers = std::move(m_observers);
    m_observers.clear();
    m_counters.clear();
    for (auto& entry : observers)
        releaseHandler(entry.second);
}

void WallClockCounters::ResetData()
{
    DP_ASSERT_MAIN_THREAD();
    m_serverMinus = 0;
    m_lastLocalSecond = platform::WallClock::nowSeconds();
    releaseAll();
}

void WallClockCounters::update(float)
{
    DP_ASSERT_MAIN_THREAD();
    int64_t now = platform::WallClock::nowSeconds();
    if (m_updating || now <= m_lastLocalSecond)
        return;
    int64_t elapsed = now - m_lastLocalSecond;
    m_lastLocalSecond = now;
    m_updating = true;
    m_addedDuringUpdate.clear();

    // Move every counter.
    std::vector<int> ids;
    ids.reserve(m_counters.size());
    for (auto& entry : m_counters) {
        entry.second = m_direction == Direction::Down ? entry.second - elapsed : entry.second + elapsed;
        ids.push_back(entry.first);
    }

    // Tell the observers, in id order. An observer may stop, register or unregister counters:
    // each id's observer and counter are looked up again just before its call, so a released
    // handler is never called and what an observer adds waits for the next update.
    std::vector<int> observed;
    for (auto& entry : m_observers)
        if (std::binary_search(ids.begin(), ids.end(), entry.first))
            observed.push_back(entry.first);
    for (int id : observed) {
        auto observer = m_observers.find(id);
        auto counter = m_counters.find(id);
        if (observer == m_observers.end() || counter == m_counters.end() || m_addedDuringUpdate.count(id) != 0)
            continue;
        int value = int(std::min<int64_t>(std::max<int64_t>(counter->second, 0), INT32_MAX));
        LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 0);
        proxy.executeFunction(observer->second, "d", value);
    }

    // Count-down only: counters that passed 0 end, one second after their observer saw 0.
    if (m_direction == Direction::Down) {
        for (int id : ids) {
            auto counter = m_counters.find(id);
            if (counter != m_counters.end() && counter->second < 0 && m_addedDuringUpdate.count(id) == 0)
                dropId(id);
        }
    }
    m_addedDuringUpdate.clear();
    m_updating = false;
}

std::string WallClockCounters::secondsToString(long seconds)
{
    return TimerManager::secondsToString(seconds);
}
