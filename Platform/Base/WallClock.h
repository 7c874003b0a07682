#pragma once
// The wall clock every native reader of the date and time goes through (seconds and
// milliseconds since the epoch). It reads the system clock unless a test has pinned it, so
// counters, server clocks and time zones can be driven second by second. Safe to read from any
// thread; pinning and advancing is for tests, on the main thread.

#include <cstdint>

namespace platform {

class WallClock {
public:
    // Seconds since the epoch.
    static int64_t nowSeconds();
    // Milliseconds since the epoch.
    static int64_t nowMilliseconds();

    // From now on the clock reads milliseconds and moves only when advanced (tests).
    static void pin(int64_t milliseconds);
    static void pinSeconds(int64_t seconds) { pin(seconds * 1000); }
    // Moves a pinned clock (a negative step goes back); does nothing to the system clock.
    static void advance(int64_t milliseconds);
    static void advanceSeconds(int64_t seconds) { advance(seconds * 1000); }
    // Back to the system clock.
    static void unpin();
    static bool isPinned();
};

// Pins the wall clock for one scope; the system clock again afterwards.
class ScopedPinnedClock {
public:
    explicit ScopedPinnedClock(int64_t seconds) { WallClock::pinSeconds(seconds); }
    ~ScopedPinnedClock() { WallClock::unpin(); }
    ScopedPinnedClock(const ScopedPinnedClock&) = delete;
    ScopedPinnedClock& operator=(const ScopedPinnedClock&) = delete;
};

} // namespace platform
