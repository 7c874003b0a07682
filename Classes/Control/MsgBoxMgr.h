#pragma once
// Message boxes requested from anywhere (native code asks by id, for example 20013 for a lost
// network), queued and handed to the scripts one per call on the next main-window update, and a
// per-frame script tick while the scripts say boxes are open. The one instance is g_MsgBoxMgr;
// scripts register its handlers with registerZRScriptHandler. Main thread only (asserted in
// debug builds).

#include "ScriptRequestQueue.h"
#include "ZRLuaHandler.h"

#include <string>

struct MsgBoxParam {
    int type = 0;
    std::string text;
};

class MsgBoxMgr : public ZRLuaHandler {
public:
    MsgBoxMgr() = default;

    static MsgBoxMgr* GetInstance();

    // Queues a box; a null text is "".
    void popMsgBox(int type, const char* text);
    // The number of boxes the scripts show; not 0 means a tick every frame.
    void setMsgBoxCount(int count) { m_count = count; }
    int getMsgBoxCount() const { return m_count; }
    // Hands one box to the scripts: handler 10044 with (type, text), or (type) for no text.
    void doPopMsgBox(const MsgBoxParam& request);
    // Every main-window frame: shows what was queued before this update, in order (a box
    // queued by a script meanwhile waits for the next update), then the tick 10036 with dt
    // while the count is not 0.
    void update(float dt);

    // Back to no count and no queued boxes (tests, and a reset of the client).
    void reset();
    size_t queuedCount() const { return m_queue.size(); }

private:
    int m_count = 0;
    ScriptRequestQueue<MsgBoxParam> m_queue;
};

extern MsgBoxMgr g_MsgBoxMgr;
