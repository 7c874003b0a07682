#include "ZRObjectMgr.h"

#include "LuaFuncProxy.h"
#include "LuaFunctionRefs.h"
#include "ObjectDeath.h"
#include "Ref.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptHandlerType.h"
#include "ScriptObjects.h"
#include "ZRLuaEngine.h"

#include <lua.hpp>

namespace {

// Every reference-counted object tells the bridge when it dies, after its framework destructors:
// its script userdata reads as dead from then on and its handlers are released.
void onRefDeath(platform::Ref* dying)
{
    platform::ScriptObjects::onNativeDeath(dying);
    platform::ScriptHandlerRegistry::getInstance().removeObjectAllHandlers(dying);
}

// Objects that are not reference counted announce their death themselves.
void onObjectDeath(const void* dying)
{
    platform::ScriptObjects::onNativeDeath(dying);
    platform::ScriptHandlerRegistry::getInstance().removeObjectAllHandlers(dying);
}

lua_State* currentInterpreter()
{
    return ZRLuaEngine::currentState();
}

} // namespace

ZRObjectMgr g_ObjMgr;

ZRObjectMgr::ZRObjectMgr()
    : m_levels(new std::unordered_map<const platform::Ref*, Levels>())
{
    platform::Ref::setDeathObserver(&onRefDeath);
    platform::ObjectDeath::setObserver(&onObjectDeath);
    platform::ScriptObjects::setStateProvider(&currentInterpreter);
}

void ZRObjectMgr::ObjectCreate(const platform::Ref* object)
{
    ++m_count;
    ++(*m_levels)[object].constructed;
}

void ZRObjectMgr::ObjectDestroy(const platform::Ref* object)
{
    --m_count;
    auto it = m_levels->find(object);
    bool first = true;
    if (it != m_levels->end()) {
        first = !it->second.noticed;
        it->second.noticed = true;
        if (--it->second.constructed <= 0)
            m_levels->erase(it);
    }
    if (first)
        Notify(object);
}

void ZRObjectMgr::Notify(const platform::Ref* object)
{
    if (!platform::ScriptObjects::isCollecting()) {
        LuaFuncProxy proxy(ScriptHandlerType::kObjectDestroyed, 0);
        proxy.executeFunction(object, "");
        return;
    }
    // Inside a finalizer: keep the function (the object's handlers go with it) and call it once the
    // collector has returned, on the main state.
    int ref = platform::ScriptHandlerRegistry::getInstance().getObjectHandler(object, ScriptHandlerType::kObjectDestroyed);
    lua_State* L = platform::ScriptObjects::collectingState();
    if (ref == 0 || L == nullptr)
        return;
    platform::LuaFunctionRefs::get_function_by_refid(L, ref);
    int kept = platform::LuaFunctionRefs::ref_function(L, -1);
    lua_pop(L, 1);
    if (kept == 0)
        return;
    // A notice queued while an interpreter closes must not reach the one that replaces it.
    unsigned long serial = platform::ScriptObjects::stateSerial(L);
    platform::ScriptObjects::deferUntilCollected([kept, serial] {
        if (platform::ScriptObjects::stateSerial(ZRLuaEngine::currentState()) != serial)
            return;
        {
            LuaFuncProxy proxy(ScriptHandlerType::kCallByReferenceOrName, 0);
            proxy.executeFunction(kept, "");
        }
        if (lua_State* current = ZRLuaEngine::currentState())
            platform::LuaFunctionRefs::remove_function_by_refid(current, kept);
    });
}

void ZRObjectMgr::DeliverQueuedNotices()
{
    platform::ScriptObjects::runDeferred();
}
