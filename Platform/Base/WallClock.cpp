#include "WallClock.h"

#include <atomic>
#include <sys/time.h>

namespace platform {
namespace {

// Constant-initialised, so the clock can be read during static initialisation.
std::atomic<bool> s_pinned{false};
std::atomic<int64_t> s_pinnedMilliseconds{0};

int64_t systemMilliseconds()
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000 + int64_t(tv.tv_usec) / 1000;
}

} // namespace

int64_t WallClock::nowMilliseconds()
{
    if (s_pinned.load(std::memory_order_acquire))
        return s_pinnedMilliseconds.load(std::memory_order_relaxed);
    return systemMilliseconds();
}

int64_t WallClock::nowSeconds()
{
    int64_t ms = nowMilliseconds();
    // Floor, so that a pinned time before the epoch still gives the second it lies in.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void WallClock::pin(int64_t milliseconds)
{
    s_pinnedMilliseconds.store(milliseconds, std::memory_order_relaxed);
    s_pinned.store(true, std::memory_order_release);
}

void WallClock::advance(int64_t milliseconds)
{
    s_pinnedMilliseconds.fetch_add(milliseconds, std::memory_order_relaxed);
}

void WallClock::unpin()
{
    s_pinned.store(false, std::memory_order_release);
}

bool WallClock::isPinned()
{
    return s_pinned.load(std::memory_order_acquire);
}

} // namespace platform
