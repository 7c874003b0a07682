#pragma once
// Toasts requested from anywhere (the network object, the word filter, the account client),
// queued and handed to the scripts one per call on the next main-window update, and a
// per-frame script tick while the scripts say toasts are shown. The one instance is
// g_ToastMgr; scripts register its handlers with registerZRScriptHandler. Main thread only
// (asserted in debug builds).

#include "ScriptRequestQueue.h"
#include "ZRLuaHandler.h"

#include <string>

struct ToastParam {
    int type = 0;
    std::string text;
};

class ToastMgr : public ZRLuaHandler {
public:
    ToastMgr() = default;

    static ToastMgr* GetInstance();

    // Queues a toast; a null text is "".
    void addToast(const char* text, int type);
    // The number of toasts the scripts show; not 0 means a tick every frame.
    void setToastCount(int count) { m_count = count; }
    int getToastCount() const { return m_count; }
    // Hands one toast to the scripts: handler 10025 with (text, type).
    void doPopToast(const ToastParam& request);
    // Every main-window frame: shows what was queued before this update, in order, then the
    // tick 10024 with dt while the count is not 0.
    void update(float dt);

    void reset();
    size_t queuedCount() const { return m_queue.size(); }

private:
    int m_count = 0;
    ScriptRequestQueue<ToastParam> m_queue;
};

extern ToastMgr g_ToastMgr;
