#include "TimerQueueBindings.h"

#include "GuideMgr.h"
#include "Log.h"
#include "LuaBinder.h"
#include "LuaFunctionRefs.h"
#include "MsgBoxMgr.h"
#include "PopupMgr.h"
#include "TimeManager.h"
#include "TimePassByManager.h"
#include "TimerManager.h"
#include "ToastMgr.h"
#include "UIMgr.h"
#include "ZRLuaHandler.h"
#include "ZRServerTimerManager.h"

using luabind::Class;

namespace {

using luabind::addMethod;

// A text argument that may be nil (read as null, which the managers store as "").
bool isTextOrNil(lua_State* L, int index)
{
    return lua_isnil(L, index) || lua_isstring(L, index);
}

// ---- MsgBoxMgr:popMsgBox(type, text or nil), ToastMgr:addToast(text or nil, type) ----------

int msgBox_popMsgBox(lua_State* L)
{
    MsgBoxMgr* self = luabind::liveSelf<MsgBoxMgr>(L);
    int argc = luabind::argumentCount(L);
    if (argc != 2)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", luabind::functionName(L), argc, 2);
    if (!lua_isnumber(L, 2) || !isTextOrNil(L, 3))
        return luaL_error(L, "invalid arguments in function '%s'", luabind::functionName(L));
    self->popMsgBox(luabind::Value<int>::get(L, 2), lua_tostring(L, 3));
    return 0;
}

int toast_addToast(lua_State* L)
{
    ToastMgr* self = luabind::liveSelf<ToastMgr>(L);
    int argc = luabind::argumentCount(L);
    if (argc != 2)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", luabind::functionName(L), argc, 2);
    if (!isTextOrNil(L, 2) || !lua_isnumber(L, 3))
        return luaL_error(L, "invalid arguments in function '%s'", luabind::functionName(L));
    self->addToast(lua_tostring(L, 2), luabind::Value<int>::get(L, 3));
    return 0;
}

// ---- hand-written methods ------------------------------------------------------------------

// The receiver of a call (function, number, number [, up to maxArgs in all]); null, logged
// under bindingName, for a dead receiver or other arguments.
template <class T>
T* timerCallSelf(lua_State* L, const char* bindingName, int maxArgs)
{
    T* self = luabind::self<T>(L);
    if (self == nullptr) {
        platform::log("invalid 'cobj' in function '%s'", bindingName);
        return nullptr;
    }
    int argc = luabind::argumentCount(L);
    if (argc < 3 || argc > maxArgs) {
        platform::log("'%s' has wrong number of arguments: %d, was expecting %d\n", bindingName, argc, 3);
        return nullptr;
    }
    if (!lua_isfunction(L, 2) || !lua_isnumber(L, 3) || !lua_isnumber(L, 4)) {
        platform::log("invalid arguments in function '%s'", bindingName);
        return nullptr;
    }
    return self;
}

// TimerManager:addTimerScriptFunc(function, type, seconds [, repeat]) -> id
int lua_manual_Dawnpikebindings_TimerManager_addTimerScriptFunc(lua_State* L)
{
    TimerManager* self =
        timerCallSelf<TimerManager>(L, "lua_manual_Dawnpikebindings_TimerManager_addTimerScriptFunc", 4);
    if (self == nullptr)
        return 0;
    int argc = luabind::argumentCount(L);
    int type = luabind::Value<int>::get(L, 3);
    float seconds = luabind::Value<float>::get(L, 4);
    bool repeat = argc == 4 && lua_toboolean(L, 5) != 0;
    int function = platform::LuaFunctionRefs::ref_function(L, 2);
    lua_pushnumber(L, self->addTimerScriptFunc(function, type, seconds, repeat));
    return 1;
}

// <manager>:registerLuaTimerHandler(function, counterId, serverTime) -> the handler reference
// (what unregisterLuaTimer takes), or 0 when refused.
template <class Manager>
int registerLuaTimerHandler(lua_State* L, const char* bindingName)
{
    Manager* self = timerCallSelf<Manager>(L, bindingName, 3);
    if (self == nullptr)
        return 0;
    int counterId = luabind::Value<int>::get(L, 3);
    int64_t serverTime = luabind::Value<int64_t>::get(L, 4);
    int handler = platform::LuaFunctionRefs::ref_function(L, 2);
    lua_pushnumber(L, self->registerLuaTimerHandler(handler, counterId, serverTime));
    return 1;
}

int lua_manual_Dawnpikebindings_TimeManager_registerLuaTimerHandler(lua_State* L)
{
    return registerLuaTimerHandler<TimeManager>(L, "lua_manual_Dawnpikebindings_TimeManager_registerLuaTimerHandler");
}

int lua_manual_Dawnpikebindings_TimePassByManager_registerLuaTimerHandler(lua_State* L)
{
    return registerLuaTimerHandler<TimePassByManager>(L, "lua_manual_Dawnpikebindings_TimePassByManager_registerLuaTimerHandler");
}

// The operations the two counter managers share, bound on each.
template <class Manager>
void bindCounters(Class<Manager>& c)
{
    c.template def<&Manager::GetInstance>("GetInstance")
        .template def<&Manager::GetInstance>("getInstance")
        .template def<&Manager::syncServerTime>("syncServerTime")
        .template def<&Manager::getCurServerTime>("getCurServerTime")
        .template def<&Manager::getServerMinus>("getServerMinus")
        .template def<&Manager::startTimer>("startTimer")
        .template def<&Manager::stopTimer>("stopTimer")
        .template def<&Manager::unregisterLuaTimer>("unregisterLuaTimer")
        .template def<&Manager::getSecondByCounterId>("getSecondByCounterId")
        .template def<&Manager::ResetData>("ResetData")
        .template def<&Manager::update>("update")
        .template def<&Manager::secondsToString>("secondsToString");
}

} // namespace

void declare_timer_queue_types(lua_State* L)
{
    luabind::declareType<TimerManager>(L, "TimerManager");
    luabind::declareType<TimeManager>(L, "TimeManager");
    luabind::declareType<TimePassByManager>(L, "TimePassByManager");
    luabind::declareType<ZRServerTimerManager>(L, "ZRServerTimerManager");
    luabind::declareType<MsgBoxMgr>(L, "MsgBoxMgr");
    luabind::declareType<ToastMgr>(L, "ToastMgr");
    luabind::declareType<PopupMgr>(L, "PopupMgr");
    luabind::declareType<UIMgr>(L, "UIMgr");
    luabind::declareType<GuideMgr>(L, "GuideMgr");
}

int lua_register_auto_Dawnpikebindings_QELO_TimerManager(lua_State* L)
{
    Class<TimerManager>(L, "TimerManager")
        .def<&TimerManager::GetInstance>("GetInstance")
        .def<&TimerManager::GetInstance>("getInstance")
        .def<&TimerManager::removeTimerById>("removeTimerById")
        .def<&TimerManager::removeTimerByType>("removeTimerByType")
        .def<&TimerManager::getTimersByType>("getTimersByType")
        .def<&TimerManager::update>("update")
        .def<&TimerManager::Clear>("Clear")
        .def<&TimerManager::secondsToString>("secondsToString")
        .def<&TimerManager::getTimeZone>("getTimeZone")
        .def<&TimerManager::getTimeStringByTimeZone>("getTimeStringByTimeZone")
        .def<&TimerManager::getTimeByDateStrWithTimeZone>("getTimeByDateStrWithTimeZone");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_TimeManager(lua_State* L)
{
    Class<TimeManager> c(L, "TimeManager");
    bindCounters(c);
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_TimePassByManager(lua_State* L)
{
    Class<TimePassByManager> c(L, "TimePassByManager");
    bindCounters(c);
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_ZRServerTimerManager(lua_State* L)
{
    Class<ZRServerTimerManager, ZRLuaHandler>(L, "ZRServerTimerManager")
        .def<&ZRServerTimerManager::GetInstance>("GetInstance")
        .def<&ZRServerTimerManager::GetInstance>("getInstance")
        .def<&ZRServerTimerManager::resetServerTime>("resetServerTime")
        .def<&ZRServerTimerManager::getServerTime>("getServerTime")
        .def<&ZRServerTimerManager::addTimerByInterval>("addTimerByInterval")
        .def<&ZRServerTimerManager::addTimerByTime>("addTimerByTime")
        .def<&ZRServerTimerManager::update>("update")
        .def<&ZRServerTimerManager::setStop>("setStop")
        .def<&ZRServerTimerManager::Clear>("Clear");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_MsgBoxMgr(lua_State* L)
{
    Class<MsgBoxMgr, ZRLuaHandler>(L, "MsgBoxMgr")
        .def<&MsgBoxMgr::GetInstance>("GetInstance")
        .def("popMsgBox", msgBox_popMsgBox)
        .def<&MsgBoxMgr::setMsgBoxCount>("setMsgBoxCount")
        .def<&MsgBoxMgr::update>("update");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_ToastMgr(lua_State* L)
{
    Class<ToastMgr, ZRLuaHandler>(L, "ToastMgr")
        .def<&ToastMgr::GetInstance>("GetInstance")
        .def("addToast", toast_addToast)
        .def<&ToastMgr::setToastCount>("setToastCount")
        .def<&ToastMgr::update>("update");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_PopupMgr(lua_State* L)
{
    Class<PopupMgr, ZRLuaHandler>(L, "PopupMgr")
        .def<&PopupMgr::GetInstance>("GetInstance")
        .def<&PopupMgr::setPopupNum>("setPopupNum")
        .def<&PopupMgr::update>("update");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_UIMgr(lua_State* L)
{
    Class<UIMgr, ZRLuaHandler>(L, "UIMgr")
        .def<&UIMgr::GetInstance>("GetInstance")
        .def<&UIMgr::getState>("getState")
        .def<&UIMgr::setState>("setState")
        .def<&UIMgr::update>("update");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_GuideMgr(lua_State* L)
{
    Class<GuideMgr, ZRLuaHandler>(L, "GuideMgr")
        .def<&GuideMgr::GetInstance>("GetInstance");
    return 1;
}

void register_manual_TimerManager(lua_State* L)
{
    addMethod(L, "TimerManager", "addTimerScriptFunc", lua_manual_Dawnpikebindings_TimerManager_addTimerScriptFunc);
}

void register_manual_TimeManager(lua_State* L)
{
    addMethod(L, "TimeManager", "registerLuaTimerHandler", lua_manual_Dawnpikebindings_TimeManager_registerLuaTimerHandler);
}

void register_manual_TimePassByManager(lua_State* L)
{
    addMethod(L, "TimePassByManager", "registerLuaTimerHandler",
              lua_manual_Dawnpikebindings_TimePassByManager_registerLuaTimerHandler);
}
