#pragma once
// The range of second counts the clocks accept from their callers (scripts and server
// messages). Anything beyond some thirty million years is no time a clock will reach; keeping
// inputs inside it keeps every sum and difference of the clocks' 64-bit seconds exact.

#include <cstdint>

constexpr int64_t kMaxClockSeconds = int64_t(1) << 50;

inline int64_t clampClockSeconds(int64_t seconds)
{
    return seconds > kMaxClockSeconds ? kMaxClockSeconds : seconds < -kMaxClockSeconds ? -kMaxClockSeconds : seconds;
}
