#pragma once
// Process-wide data (tables, constants, behaviour designs, magic definitions) is read by the
// headless runner's worker while it runs a battle and rewritten by reloads on the main thread.
// A battle holds the data read-only for its whole run; a reload asked for meanwhile is refused
// (with a log line) instead of pulling the data from under the battle. A reload in progress
// makes a battle wait for it to finish.

#include <shared_mutex>

class ProcessDataGuard {
public:
    // Held by the headless worker for one battle. Waits for a reload in progress.
    class BattleScope {
    public:
        BattleScope();
        ~BattleScope();
        BattleScope(const BattleScope&) = delete;
        BattleScope& operator=(const BattleScope&) = delete;
    };

    // Held by a reload of process-wide data. Granted() is false while a battle holds the data;
    // the refusal is logged with `what`. Nested reloads on one thread (a table load that reads
    // the constants again) are granted with the outer one.
    class ReloadScope {
    public:
        explicit ReloadScope(const char* what);
        ~ReloadScope();
        ReloadScope(const ReloadScope&) = delete;
        ReloadScope& operator=(const ReloadScope&) = delete;
        bool Granted() const { return m_granted; }

    private:
        bool m_granted = false;
        bool m_owner = false;
    };

    // Whether a battle holds the data now (a snapshot; for tests and log lines).
    static bool IsBattleRunning();

private:
    static std::shared_mutex& Mutex();
};
