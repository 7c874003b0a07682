#include "TimerManager.h"

#include "Log.h"
#include "MainThread.h"
#include "WallClock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

TimerManager g_TimerManager;

TimerManager::~TimerManager()
{
    // At exit the interpreter may be gone already: the references go with it.
    m_activeTimers.clear();
    m_spareTimers.clear();
}

TimerManager* TimerManager::GetInstance()
{
    return &g_TimerManager;
}

std::unique_ptr<MyTimer> TimerManager::createTimer(int function, int type, float seconds, bool repeat)
{
    std::unique_ptr<MyTimer> timer;
    if (!m_spareTimers.empty()) {
        timer = std::move(m_spareTimers.front());
        m_spareTimers.pop_front();
        // A spare timer holds no reference any more; this only guards against a leak.
        timer->releaseFunction();
    } else {
        timer = std::make_unique<MyTimer>();
    }
    timer->init(function, type, seconds, repeat);
    return timer;
}

int TimerManager::addTimerScriptFunc(int function, int type, float seconds, bool repeat)
{
    DP_ASSERT_MAIN_THREAD();
    std::unique_ptr<MyTimer> timer = createTimer(function, type, seconds, repeat);
    int id = timer->getId();
    m_activeTimers.push_back(std::move(timer));
    return id;
}

void TimerManager::removeTimerById(int id)
{
    DP_ASSERT_MAIN_THREAD();
    for (auto& timer : m_activeTimers)
        if (timer->getId() == id)
            timer->setFinished();
}

void TimerManager::removeTimerByType(int type)
{
    DP_ASSERT_MAIN_THREAD();
    for (auto& timer : m_activeTimers)
        if (timer->getType() == type)
            timer->setFinished();
}

std::vector<int> TimerManager::getTimersByType(int type) const
{
    std::vector<int> ids;
    for (const auto& timer : m_activeTimers)
        if (timer->getType() == type && !timer->isFinished())
            ids.push_back(timer->getId());
    return ids;
}

void TimerManager::update(float)
{
    DP_ASSERT_MAIN_THREAD();
    if (m_updating) {
        platform::log("TimerManager::update: called from a timer callback; ignored");
        return;
    }
    m_updating = true;

    // Tick: the timers active now, in order. Callbacks only mark timers finished, append new
    // ones or move cleared ones aside, so every pointer here stays valid for the whole walk.
    m_walk.clear();
    for (auto& timer : m_activeTimers)
        m_walk.push_back(timer.get());
    for (MyTimer* timer : m_walk)
        if (!timer->isFinished())
            timer->update();
    m_walk.clear();

    // Recycle the finished timers, in list order, to the end of the spare list.
    for (auto it = m_activeTimers.begin(); it != m_activeTimers.end();) {
        if ((*it)->isFinished()) {
            recycle(std::move(*it));
            it = m_activeTimers.erase(it);
        } else {
            ++it;
        }
    }
    // Keep the newest spare timers only.
    while (m_spareTimers.size() > kMaxSpareTimers)
        m_spareTimers.pop_front();

    m_clearedDuringUpdate.clear();
    m_updating = false;
}

void TimerManager::recycle(std::unique_ptr<MyTimer> timer)
{
    timer->releaseFunction();
    m_spareTimers.push_back(std::move(timer));
}

void TimerManager::Clear()
{
    DP_ASSERT_MAIN_THREAD();
    for (auto& timer : m_activeTimers) {
        timer->releaseFunction();
        timer->setFinished();
        if (m_updating)
            m_clearedDuringUpdate.push_back(std::move(timer));
    }
    m_activeTimers.clear();
    for (auto& timer : m_spareTimers)
        timer->releaseFunction();
    m_spareTimers.clear();
}

// ---- time texts, zones and dates ------------------------------------------------------------

std::string TimerManager::secondsToString(long seconds)
{
    if (seconds <= 0)
        return "00:00";
    char text[64];
    long hours = seconds / 3600;
    long minutes = seconds % 3600 / 60;
    long rest = seconds % 60;
    if (hours > 0)
        snprintf(text, sizeof(text), "%02ld:%02ld:%02ld", hours, minutes, rest);
    else
        snprintf(text, sizeof(text), "%02ld:%02ld", minutes, rest);
    return text;
}

int TimerManager::getTimeZone()
{
    // The same zone mktime sees: re-read TZ (localtime_r alone need not).
    tzset();
    std::time_t now = std::time_t(platform::WallClock::nowSeconds());
    std::tm local{};
    std::tm utc{};
    if (localtime_r(&now, &local) == nullptr || gmtime_r(&now, &utc) == nullptr)
        return 0;
    int zone = local.tm_hour - utc.tm_hour;
    if (zone < -12)
        zone += 24;
    else if (zone > 12)
        zone -= 24;
    return zone;
}

std::string TimerManager::getTimeStringByTimeZone(int64_t time, int zone)
{
    const int64_t shift = int64_t(zone) * 3600;
    if ((shift > 0 && time > std::numeric_limits<int64_t>::max() - shift) ||
        (shift < 0 && time < std::numeric_limits<int64_t>::min() - shift)) {
        platform::log("getTimeStringByTimeZone: time %lld with zone %d is out of range", (long long)time, zone);
        return "";
    }
    std::time_t shifted = std::time_t(time + shift);
    std::tm utc{};
    char text[64];
    if (gmtime_r(&shifted, &utc) == nullptr || strftime(text, sizeof(text), "%Y %m %d %H %M %S", &utc) == 0) {
        platform::log("getTimeStringByTimeZone: time %lld with zone %d has no calendar date", (long long)time, zone);
        return "";
    }
    return text;
}

namespace {

// One date part: a decimal number (as atoi reads it), kept inside the int range.
int datePart(const std::string& text)
{
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

} // namespace

int64_t TimerManager::getTimeByDateStrWithTimeZone(const std::string& text, int zone)
{
    // Year, month, day, hour, minute, second: pieces between blanks, missing ones 0.
    int parts[6] = {0, 0, 0, 0, 0, 0};
    size_t count = 0;
    size_t pos = 0;
    while (count < 6 && pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        if (end > pos)
            parts[count++] = datePart(text.substr(pos, end - pos));
        pos = end + 1;
    }
    std::tm local{};
    // A year near the int limits has no tm_year; mktime refuses what is left out of range.
    long long year = (long long)parts[0] - 1900;
    if (year < std::numeric_limits<int>::min() || year > std::numeric_limits<int>::max()) {
        platform::log("getTimeByDateStrWithTimeZone: no time for the date \"%s\"", text.c_str());
        return -1;
    }
    local.tm_year = int(year);
    local.tm_mon = parts[1] == std::numeric_limits<int>::min() ? parts[1] : parts[1] - 1;
    local.tm_mday = parts[2];
    local.tm_hour = parts[3];
    local.tm_min = parts[4];
    local.tm_sec = parts[5];
    local.tm_isdst = -1;
    errno = 0;
    std::time_t t = mktime(&local);
    if (t == std::time_t(-1) && errno != 0) {
        platform::log("getTimeByDateStrWithTimeZone: no time for the date \"%s\"", text.c_str());
        return -1;
    }
    return int64_t(t) + (int64_t(getTimeZone()) - zone) * 3600;
}
