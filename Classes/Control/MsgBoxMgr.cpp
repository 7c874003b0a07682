#include "MsgBoxMgr.h"

#include "Log.h"
#include "LuaFuncProxy.h"
#include "MainThread.h"
#include "ScriptHandlerType.h"

MsgBoxMgr g_MsgBoxMgr;

MsgBoxMgr* MsgBoxMgr::GetInstance()
{
    return &g_MsgBoxMgr;
}

void MsgBoxMgr::popMsgBox(int type, const char* text)
{
    DP_ASSERT_MAIN_THREAD();
    m_incoming.push_back({type, text != nullptr ? text : ""});
}

void MsgBoxMgr::doPopMsgBox(const MsgBoxParam& request)
{
    const ZRLuaHandler* self = this;
    LuaFuncProxy proxy(ScriptHandlerType::kMsgBoxShow, 0);
    if (request.text.empty())
        proxy.executeFunction(self, "d", request.type);
    else
        proxy.executeFunction(self, "ds", request.type, request.text);
}

void MsgBoxMgr::update(float dt)
{
    DP_ASSERT_MAIN_THREAD();
    if (m_updating) {
        platform::log("MsgBoxMgr::update: called from a message-box handler; ignored");
        return;
    }
    m_updating = true;
    m_showing.splice(m_showing.end(), m_incoming);
    while (!m_showing.empty()) {
        // Off the list before the call: the handler may queue boxes or reset the manager.
        MsgBoxParam request = std::move(m_showing.front());
        m_showing.pop_front();
        doPopMsgBox(request);
    }
    if (m_count != 0) {
        const ZRLuaHandler* self = this;
        LuaFuncProxy proxy(ScriptHandlerType::kMsgBoxTick, 0);
        proxy.executeFunction(self, "f", double(dt));
    }
    m_updating = false;
}

void MsgBoxMgr::reset()
{
    m_count = 0;
    m_incoming.clear();
    m_showing.clear();
}
