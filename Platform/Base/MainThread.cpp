#include "MainThread.h"

#include <thread>

namespace platform {
namespace {

// Static initialisation runs on the thread that then runs main.
const std::thread::id s_mainThread = std::this_thread::get_id();

} // namespace

bool isMainThread()
{
    // Before its own initialisation (another static constructor asking) only one thread exists.
    return s_mainThread == std::thread::id() || std::this_thread::get_id() == s_mainThread;
}

} // namespace platform
