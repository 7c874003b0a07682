#include "ToastMgr.h"

#include "Log.h"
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
    m_incoming.push_back({type, text != nullptr ? text : ""});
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
    if (m_updating) {
        platform::log("ToastMgr::update: called from a toast handler; ignored");
        return;
    }
    m_updating = true;
    m_showing.splice(m_showing.end(), m_incoming);
    while (!m_showing.empty()) {
        // Off the list before the call: the handler may queue toasts or reset the manager.
        ToastParam request = std::move(m_showing.front());
        m_showing.pop_front();
        doPopToast(request);
    }
    if (m_count != 0) {
        const ZRLuaHandler* self = this;
        LuaFuncProxy proxy(ScriptHandlerType::kToastTick, 0);
        proxy.executeFunction(self, "f", double(dt));
    }
    m_updating = false;
}

void ToastMgr::reset()
{
    m_count = 0;
    m_incoming.clear();
    m_showing.clear();
}
