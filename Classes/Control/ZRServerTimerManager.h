#pragma once
// The server clock (local wall-clock seconds plus the offset learned from the server's time
// reply) and one-shot timers that send a window message to the current window once the server
// clock reaches their second. The client driver ticks it every frame; it looks at its timers
// about once a second. The one instance is g_ServerTimerManager. Main thread only (asserted in
// debug builds).
//
// Seconds are 64-bit. A due timer waits while no window is current (one log line per look).
// A window's handler may add timers (seen from the next look) or stop or clear the clock (the
// rest of the look is not sent; a stop keeps the unsent timers).

#include "ZRLuaHandler.h"

#include <cstdint>
#include <list>

struct ServerTimeData {
    int64_t second = 0;     // server second at which the message is due
    uint32_t msgId = 0;     // window message id
    uint32_t param = 0;     // its first word
};

class ZRServerTimerManager : public ZRLuaHandler {
public:
    ZRServerTimerManager() = default;

    static ZRServerTimerManager* GetInstance();

    // The server's time reply: the clock runs from serverSeconds; window message 8953
    // (WM_SERVER_CLOCK_SET) goes to the current window.
    void resetServerTime(int64_t serverSeconds);
    int64_t getServerTime() const;
    void addTimerByInterval(int64_t seconds, uint32_t messageId, uint32_t parameter);
    void addTimerByTime(int64_t serverSecond, uint32_t messageId, uint32_t parameter);
    // Every frame: while running, once a second sends the due timers in list order.
    void update(float dt);
    // Ticking stops until the next resetServerTime.
    void setStop();
    // No timers, no offset, stopped.
    void Clear();

    bool isRunning() const { return m_running; }
    int64_t getOffset() const { return m_offset; }
    const std::list<ServerTimeData>& getTimers() const { return m_timers; }

private:
    // One look: sends the due timers in list order, or keeps them while no window is current.
    void sendDueTimers();

    std::list<ServerTimeData> m_timers;
    bool m_running = false;
    int64_t m_offset = 0;
    float m_accumulator = 0;
    // Counts clears, so a look notices a clear made by a window's handler.
    uint64_t m_generation = 0;
};

extern ZRServerTimerManager g_ServerTimerManager;
