#pragma once
// Count-up counters on the wall clock: each counts the seconds since a server time and its
// observer sees them every new second; counters run until stopped. The main window ticks it
// every frame. The one instance is g_TimePassByManager. Main thread only (asserted in debug
// builds).

#include "WallClockCounters.h"

class TimePassByManager : public WallClockCounters {
public:
    TimePassByManager() : WallClockCounters(Direction::Up) {}

    static TimePassByManager* GetInstance();
};

extern TimePassByManager g_TimePassByManager;
