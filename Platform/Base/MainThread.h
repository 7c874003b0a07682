#pragma once
// The engine's main thread: the one that runs the frame loop, every script call and every
// window message. Classes that may only be used there assert it in debug builds.

#include <cassert>

namespace platform {

// True on the thread that initialised the program (the one running main).
bool isMainThread();

} // namespace platform

#define DP_ASSERT_MAIN_THREAD() assert(platform::isMainThread() && "main thread only")
