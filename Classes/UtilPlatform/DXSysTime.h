#pragma once
// Wall-clock reads (through the platform wall clock, which tests pin), and the device-frame
// clock (frames drawn since start) that the waiting indicator and the HTTP retries time
// themselves by. Never used by battle code.

#include <cstdint>

class DXSysTime {
public:
    // Seconds since the epoch.
    static int64_t GetTVSecond();
    // Milliseconds since the epoch: seconds x 1000 + microseconds / 1000, in 64 bits.
    static uint64_t GetSysMillisecond();
    // The local day of the month, 1 to 31.
    static int GetDayOfMonth();
};

// The engine director's count of frames drawn since start.
uint32_t GetDeviceFrames();
