#pragma once
// Count-down counters on the wall clock: each counts the seconds left until a server time and
// its observer sees them every new second, 0 at the end and 0 once more before the counter is
// dropped. The main window ticks it every frame. The one instance is g_TimeManager.
// Main thread only (asserted in debug builds).

#include "WallClockCounters.h"

class TimeManager : public WallClockCounters {
public:
    TimeManager() : WallClockCounters(Direction::Down) {}

    static TimeManager* GetInstance();
};

extern TimeManager g_TimeManager;
