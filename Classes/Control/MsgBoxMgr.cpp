#include "MsgBoxMgr.h"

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
    m_queue.push({type, text != nullptr ? text : ""});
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
    m_queue.update(
        "MsgBoxMgr::update: called from a message-box handler; ignored", [this](const MsgBoxParam& request) { doPopMsgBox(request); },
        [this, dt] {
            if (m_count == 0)
                return;
            const ZRLuaHandler* self = this;
            LuaFuncProxy proxy(ScriptHandlerType::kMsgBoxTick, 0);
            proxy.executeFunction(self, "f", double(dt));
        });
}

void MsgBoxMgr::reset()
{
    m_count = 0;
    m_queue.clear();
}
