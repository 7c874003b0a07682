#pragma once
// A UI state number the scripts set, and a per-frame script tick while it is not 0. The one
// instance is g_UIMgr. Main thread only (asserted in debug builds).

#include "ZRLuaHandler.h"

class UIMgr : public ZRLuaHandler {
public:
    UIMgr() = default;

    static UIMgr* GetInstance();

    int getState() const { return m_state; }
    void setState(int state) { m_state = state; }
    // Every main-window frame: handler 10023 with (dt, state) while the state is not 0.
    void update(float dt);

private:
    int m_state = 0;
};

extern UIMgr g_UIMgr;
