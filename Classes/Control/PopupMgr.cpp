#include "PopupMgr.h"

#include "LuaFuncProxy.h"
#include "MainThread.h"
#include "ScriptHandlerType.h"

PopupMgr g_PopupMgr;

PopupMgr* PopupMgr::GetInstance()
{
    return &g_PopupMgr;
}

void PopupMgr::update(float dt)
{
    DP_ASSERT_MAIN_THREAD();
    if (m_count <= 0)
        return;
    const ZRLuaHandler* self = this;
    LuaFuncProxy proxy(ScriptHandlerType::kPopupTick, 0);
    proxy.executeFunction(self, "f", double(dt));
}
