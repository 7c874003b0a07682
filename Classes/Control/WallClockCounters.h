#pragma once
// Counters by id on the wall clock, each with at most one script observer called every new
// second with the counter's value, and the server clock they are measured against (the local
// second plus the offset learned at the last synchronisation). The shared body of the count-down
// manager (TimeManager) and the count-up manager (TimePassByManager). Main thread only (asserted
// in debug builds).
//
// Seconds are 64-bit, and the last local second is the present from construction and from
// ResetData on: a server time delivered before the first update measures against now, not 0.
// Observers may stop or register counters: an update walks the ids it began with and sees what
// an observer adds from the next update on. The manager holds every handler reference it
// accepted and releases it when the observer leaves, its counter stops, ends or is reset, or a
// registration is refused.

#include <cstdint>
#include <map>
#include <set>
#include <string>

class WallClockCounters {
public:
    virtual ~WallClockCounters();
    WallClockCounters(const WallClockCounters&) = delete;
    WallClockCounters& operator=(const WallClockCounters&) = delete;

    void syncServerTime(int64_t serverTime);
    int64_t getCurServerTime() const { return m_lastLocalSecond + m_serverMinus; }
    int64_t getServerMinus() const { return m_serverMinus; }

    // Gives the counter id an observer and a counter measured from serverTime; returns the
    // handler, or 0 (and releases it) for handler 0 or an id that has an observer already.
    int registerLuaTimerHandler(int handler, int counterId, int64_t serverTime);
    // Starts a counter without observer for an id that has none; false otherwise.
    bool startTimer(int counterId, int64_t serverTime);
    // Drops the id's counter and observer; false when it has no counter.
    bool stopTimer(int counterId);
    // Removes that observer and releases it (the counter stays); 1, or 0 when it is not there.
    int unregisterLuaTimer(int handler, int counterId);
    // The counter's value, or 0.
    int64_t getSecondByCounterId(int counterId) const;

    // Back to no counters and no server offset, measured from now.
    void ResetData();
    // Once per new wall second: every counter moves by the seconds passed and the observers are
    // called with max(value, 0). dt is not used.
    void update(float dt);

    static std::string secondsToString(long seconds);

    size_t counterCount() const { return m_counters.size(); }
    size_t observerCount() const { return m_observers.size(); }

protected:
    enum class Direction { Down, Up };
    explicit WallClockCounters(Direction direction);

private:
    int64_t counterFrom(int64_t serverTime) const;
    void dropId(int counterId);
    void releaseAll();

    // Ids given a counter or an observer by an observer during an update: left alone until the
    // next one.
    void noteAdded(int counterId);
    bool m_updating = false;
    std::set<int> m_addedDuringUpdate;

    Direction m_direction;
    // The one observer (handler reference) of each counter id that has one.
    std::map<int, int> m_observers;
    std::map<int, int64_t> m_counters;
    int64_t m_lastLocalSecond = 0;
    int64_t m_serverMinus = 0;
};
