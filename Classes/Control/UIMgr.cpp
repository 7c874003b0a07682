#include "UIMgr.h"

#include "LuaFuncProxy.h"
#include "MainThread.h"
#include "ScriptHandlerType.h"

UIMgr g_UIMgr;

UIMgr* UIMgr::GetInstance()
{
    return &g_UIMgr;
}

void UIMgr::update(float dt)
{
    DP_ASSERT_MAIN_THREAD();
    if (m_state == 0)
        return;
    const ZRLuaHandler* self = this;
    LuaFuncProxy proxy(ScriptHandlerType::kUIQueueTick, 0);
    proxy.executeFunction(self, "fd", double(dt), m_state);
}
