#include "ToastMgr.h"

#include "LuaFuncProxy.h"
#include "MainThread.h"
#include "ScriptHandlerType.h"

ToastMgr g_ToastMgr;

ToastMgr* ToastMgr::GetInstance()
{
    return &g_ToastMgr;
}

void ToastMgr::addToast(const char* text, int type)
{
    DP_ASSERT_MAIN_THREAD();
    m_queue.push({type, text != nullptr ? text : ""});
}

void ToastMgr::doPopToast(const ToastParam& request)
{
    const ZRLuaHandler* self = this;
    LuaFuncProxy proxy(ScriptHandlerType::kToastShow, 0);
    proxy.executeFunction(self, "sd", request.text, request.type);
}

void ToastMgr::update(float dt)
{
    DP_ASSERT_MAIN_THREAD();
    m_queue.update(
        "ToastMgr::update: called from a toast handler; ignored", [this](const ToastParam& request) { doPopToast(request); },
        [this, dt] {
            if (m_count == 0)
                return;
            const ZRLuaHandler* self = this;
            LuaFuncProxy proxy(ScriptHandlerType::kToastTick, 0);
            proxy.executeFunction(self, "f", double(dt));
        });
}

void ToastMgr::reset()
{
    m_count = 0;
    m_queue.clear();
}
