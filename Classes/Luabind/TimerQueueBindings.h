#pragma once
// The script classes of the time services and the UI queues: TimerManager, TimeManager,
// TimePassByManager, ZRServerTimerManager, MsgBoxMgr, ToastMgr, PopupMgr, UIMgr and GuideMgr.
// Scripts reach each one object through GetInstance (the time services also answer to
// getInstance). The class registrations join the generated group; the hand-written methods
// (TimerManager:addTimerScriptFunc, TimeManager:registerLuaTimerHandler and
// TimePassByManager:registerLuaTimerHandler) join the hand-written group at their place in its
// order.

struct lua_State;

// Declares the script types (before any class registers).
void declare_timer_queue_types(lua_State* L);

int lua_register_auto_Dawnpikebindings_QELO_TimerManager(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_TimeManager(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_TimePassByManager(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_ZRServerTimerManager(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_MsgBoxMgr(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_ToastMgr(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_PopupMgr(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_UIMgr(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_GuideMgr(lua_State* L);

// Hand-written methods; each adds nothing when its class is not registered.
void register_manual_TimerManager(lua_State* L);
void register_manual_TimeManager(lua_State* L);
void register_manual_TimePassByManager(lua_State* L);
