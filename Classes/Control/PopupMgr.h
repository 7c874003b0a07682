#pragma once
// The number of popups the scripts have open, and a per-frame script tick while there is at
// least one. The one instance is g_PopupMgr. Main thread only (asserted in debug builds).

#include "ZRLuaHandler.h"

class PopupMgr : public ZRLuaHandler {
public:
    PopupMgr() = default;

    static PopupMgr* GetInstance();

    void setPopupNum(int count) { m_count = count; }
    int getPopupNum() const { return m_count; }
    // Every main-window frame: handler 10037 with dt while the count is above 0.
    void update(float dt);

private:
    int m_count = 0;
};

extern PopupMgr g_PopupMgr;
