#pragma once
// Script timers counted in battle frames (the battle window ticks them once per battle update,
// so they stand still while no battle runs), a reuse list of at most 100 spare timers, and the
// time-text, time-zone and date helpers scripts use. The one instance is g_TimerManager.
// Main thread only (asserted in debug builds).
//
// Callbacks may add, cancel or clear timers: a tick walks the timers that were active when it
// began; a timer cancelled meanwhile is skipped and never fires again, and a timer added
// meanwhile is first ticked by the next update.

#include "MyTimer.h"

#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <string>
#include <vector>

class TimerManager {
public:
    TimerManager() = default;
    virtual ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    static TimerManager* GetInstance();

    // A new timer at the end of the active list; returns its id. The manager holds the function
    // reference from now on (released when the timer is recycled, deleted or cleared).
    int addTimerScriptFunc(int function, int type, float seconds, bool repeat);
    // The first spare timer set up afresh, else a new one; not yet in the active list.
    std::unique_ptr<MyTimer> createTimer(int function, int type, float seconds, bool repeat);

    // Cancels every active timer with that id / type; it never fires again and is recycled by
    // the next update.
    void removeTimerById(int id);
    void removeTimerByType(int type);
    // The ids of the running (not cancelled or finished) timers of that type, in creation order.
    std::vector<int> getTimersByType(int type) const;

    // One battle frame (dt is not used).
    void update(float dt);
    // Deletes every active and spare timer and releases their function references.
    void Clear();

    size_t activeCount() const { return m_activeTimers.size(); }
    size_t spareCount() const { return m_spareTimers.size(); }
    // The spare timers kept for reuse.
    static const size_t kMaxSpareTimers = 100;

    // "00:00" for 0 or less, else "MM:SS", or "HH:MM:SS" from one hour on.
    static std::string secondsToString(long seconds);
    // The local hour minus the UTC hour now, folded into -12..12: whole hours only, so UTC+13
    // and UTC+14 read -11 and -10, UTC+12 and UTC-12 read 12 or -12 depending on the UTC hour,
    // and a half-hour zone reads one of its two neighbours depending on the minute (UTC+5:30
    // gives 5 in the first half of each UTC hour, 6 in the second).
    static int getTimeZone();
    // The calendar time (UTC) of time + zone hours as "YYYY MM DD HH MM SS"; "" when the time
    // has no calendar date.
    static std::string getTimeStringByTimeZone(int64_t time, int zone);
    // Seconds since the epoch of a date "YYYY MM DD HH MM SS" written in the given zone (missing
    // parts read as 0; read as local time with daylight saving left to the system, then moved
    // by getTimeZone() - zone hours). -1 with a log line when the date cannot be converted.
    // The move uses the zone of now, so a date in the other daylight-saving period of the local
    // zone comes out an hour off.
    static int64_t getTimeByDateStrWithTimeZone(const std::string& text, int zone);

private:
    void recycle(std::unique_ptr<MyTimer> timer);

    // Creation order.
    std::list<std::unique_ptr<MyTimer>> m_activeTimers;
    // Oldest first.
    std::list<std::unique_ptr<MyTimer>> m_spareTimers;
    // Guards the walk of an update: timers cleared by a callback live until the walk ends.
    bool m_updating = false;
    std::vector<std::unique_ptr<MyTimer>> m_clearedDuringUpdate;
    // The timers an update walks; kept between updates so a frame allocates nothing.
    std::vector<MyTimer*> m_walk;
};

extern TimerManager g_TimerManager;
