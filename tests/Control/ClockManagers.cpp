#include "ClockManagers.h"

#include "CurrentWindow.h"
#include "MsgBoxMgr.h"
#include "PopupMgr.h"
#include "TimeManager.h"
#include "TimePassByManager.h"
#include "TimerManager.h"
#include "ToastMgr.h"
#include "UIMgr.h"
#include "ZRServerTimerManager.h"

void resetClockManagers()
{
    g_TimerManager.Clear();
    MyTimer::g_timerid = 0;
    g_TimeManager.ResetData();
    g_TimePassByManager.ResetData();
    g_ServerTimerManager.Clear();
    g_MsgBoxMgr.reset();
    g_ToastMgr.reset();
    g_PopupMgr.setPopupNum(0);
    g_UIMgr.setState(0);
    g_pControl = nullptr;
}
