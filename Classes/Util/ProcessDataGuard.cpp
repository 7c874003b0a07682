#include "ProcessDataGuard.h"

#include <atomic>

#include "Log.h"

namespace {

std::atomic<int> g_battles{0};
// Reloads this thread holds (the outer one owns the lock).
thread_local int t_reloadDepth = 0;

} // namespace

std::shared_mutex& ProcessDataGuard::Mutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

ProcessDataGuard::BattleScope::BattleScope()
{
    Mutex().lock_shared();
    g_battles.fetch_add(1);
}

ProcessDataGuard::BattleScope::~BattleScope()
{
    g_battles.fetch_sub(1);
    Mutex().unlock_shared();
}

ProcessDataGuard::ReloadScope::ReloadScope(const char* what)
{
    if (t_reloadDepth > 0) {
        m_granted = true;
        ++t_reloadDepth;
        return;
    }
    if (!Mutex().try_lock()) {
        platform::log("%s refused: a headless battle holds the process-wide data (or another reload is under way)",
                      what != nullptr ? what : "reload");
        return;
    }
    m_granted = true;
    m_owner = true;
    t_reloadDepth = 1;
}

ProcessDataGuard::ReloadScope::~ReloadScope()
{
    if (!m_granted)
        return;
    --t_reloadDepth;
    if (m_owner)
        Mutex().unlock();
}

bool ProcessDataGuard::IsBattleRunning()
{
    return g_battles.load() > 0;
}
