#include "ScriptObjects.h"

#include "Log.h"

#include <deque>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}
#include <tolua++.h>

namespace platform {

namespace {

const char* const kLiveKey = "dawnpike_live_objects";
// Death key -> set of further userdata (weak keys), for the rare object that scripts hold through
// more than one userdata (pushed under unrelated classes at different addresses). Strong values:
// the sets live until their object dies.
const char* const kLiveSetsKey = "dawnpike_live_object_sets";

ScriptObjects::StateProvider s_provider = nullptr;
int s_collecting = 0;
lua_State* s_collectingState = nullptr;
// Never freed: objects destroyed during static destruction may still queue work.
std::deque<std::function<void()>>& deferred()
{
    static auto* queue = new std::deque<std::function<void()>>();
    return *queue;
}

int absoluteIndex(lua_State* L, int index)
{
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(L) + index + 1;
}

// registry[kLiveKey]: death key (light userdata) -> userdata, with weak values so that it never
// keeps a userdata alive. Leaves the table on the stack.
void pushLiveTable(lua_State* L)
{
    lua_pushstring(L, kLiveKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, "v");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pushstring(L, kLiveKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool hasClassTable(lua_State* L, const std::string& name)
{
    luaL_getmetatable(L, name.c_str());
    bool found = lua_istable(L, -1);
    lua_pop(L, 1);
    return found;
}

// registry[kLiveSetsKey], created on first use; leaves it on the stack.
void pushLiveSets(lua_State* L)
{
    lua_pushstring(L, kLiveSetsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, kLiveSetsKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Records the userdata on top under the key: the first one in the live table, any other one in
// the key's set.
void trackUserdata(lua_State* L, const void* key)
{
    int ud = lua_gettop(L);
    pushLiveTable(L);
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushlightuserdata(L, const_cast<void*>(key));
        lua_pushvalue(L, ud);
        lua_rawset(L, -3);
        lua_settop(L, ud);
        return;
    }
    bool same = lua_rawequal(L, -1, ud) != 0;
    lua_settop(L, ud);
    if (same)
        return;
    pushLiveSets(L);
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "__mode");
        lua_pushstring(L, "k");
        lua_rawset(L, -3);
        lua_setmetatable(L, -2);
        lua_pushlightuserdata(L, const_cast<void*>(key));
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_pushvalue(L, ud);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_settop(L, ud);
}

// The declared class behind a userdata's metatable (tolua keeps registry[mt] = class name).
const ScriptClassInfo* classOfUserdata(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const ScriptClassInfo* info = nullptr;
    if (lua_type(L, -1) == LUA_TSTRING)
        info = ScriptClassRegistry::find(lua_tostring(L, -1));
    lua_pop(L, 1);
    return info;
}

void* storedPointer(lua_State* L, int index)
{
    void** box = static_cast<void**>(lua_touserdata(L, index));
    return box == nullptr ? nullptr : *box;
}

// Drops tolua's own entries for the address: its identity box (kept per class family in the
// metatable, else in the registry) and its collector mark.
void dropToluaEntries(lua_State* L, int userdataIndex, void* stored)
{
    userdataIndex = absoluteIndex(L, userdataIndex);
    if (lua_getmetatable(L, userdataIndex)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        lua_remove(L, -2);
    } else {
        lua_pushnil(L);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, stored);
        lua_rawget(L, -2);
        bool same = lua_rawequal(L, -1, userdataIndex) != 0;
        lua_pop(L, 1);
        if (same) {
            lua_pushlightuserdata(L, stored);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, stored);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

} // namespace

void ScriptObjects::push(lua_State* L, void* object, const std::string& className)
{
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    const ScriptClassInfo* info = ScriptClassRegistry::find(className);
    if (info == nullptr) {
        log("ScriptObjects::push: class %s is not registered", className.c_str());
        lua_pushnil(L);
        return;
    }
    void* adjusted = object;
    const ScriptClassInfo* cls = ScriptClassRegistry::mostDerived(object, *info, &adjusted);
    // The class map is process-wide; this interpreter may not have registered the derived class.
    if (cls != info && !hasClassTable(L, cls->name)) {
        cls = info;
        adjusted = object;
    }
    if (!hasClassTable(L, cls->name)) {
        log("ScriptObjects::push: class %s is not registered in this interpreter", cls->name.c_str());
        lua_pushnil(L);
        return;
    }
    tolua_pushusertype(L, adjusted, cls->name.c_str());
    if (cls->deathKey != nullptr)
        trackUserdata(L, cls->deathKey(adjusted));
}

void* ScriptObjects::to(lua_State* L, int index, const std::string& className)
{
    switch (lua_type(L, index)) {
    case LUA_TUSERDATA: {
        const ScriptClassInfo* cls = classOfUserdata(L, index);
        void* stored = storedPointer(L, index);
        if (cls == nullptr || stored == nullptr)
            return nullptr;
        return ScriptClassRegistry::upcast(stored, cls->name, className);
    }
    default:
        return nullptr;
    }
}

const ScriptClassInfo* ScriptObjects::classOf(lua_State* L, int index)
{
    return classOfUserdata(L, index);
}

bool ScriptObjects::isDead(lua_State* L, int index)
{
    return classOfUserdata(L, index) != nullptr && storedPointer(L, index) == nullptr;
}

void ScriptObjects::takeOwnership(lua_State* L, int index)
{
    if (classOfUserdata(L, index) != nullptr && storedPointer(L, index) != nullptr)
        tolua_register_gc(L, absoluteIndex(L, index));
}

namespace {

void invalidateUserdata(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    void** box = static_cast<void**>(lua_touserdata(L, index));
    if (*box != nullptr) {
        dropToluaEntries(L, index, *box);
        *box = nullptr;
    }
}

} // namespace

void ScriptObjects::forget(lua_State* L, const void* deathKey)
{
    if (L == nullptr || deathKey == nullptr || !lua_checkstack(L, 8))
        return;
    int top = lua_gettop(L);
    pushLiveTable(L);
    lua_pushlightuserdata(L, const_cast<void*>(deathKey));
    lua_rawget(L, -2);
    invalidateUserdata(L, -1);
    lua_pop(L, 1);
    lua_pushlightuserdata(L, const_cast<void*>(deathKey));
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_settop(L, top);

    lua_pushstring(L, kLiveSetsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        int sets = lua_gettop(L);
        lua_pushlightuserdata(L, const_cast<void*>(deathKey));
        lua_rawget(L, sets);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                lua_pop(L, 1);
                invalidateUserdata(L, -1);
            }
        }
        lua_pop(L, 1);
        lua_pushlightuserdata(L, const_cast<void*>(deathKey));
        lua_pushnil(L);
        lua_rawset(L, sets);
    }
    lua_settop(L, top);
}

void ScriptObjects::onNativeDeath(const void* deathKey)
{
    forget(s_collecting > 0 ? s_collectingState : currentState(), deathKey);
}

void ScriptObjects::setStateProvider(StateProvider provider)
{
    s_provider = provider;
}

lua_State* ScriptObjects::currentState()
{
    return s_provider != nullptr ? s_provider() : nullptr;
}

int ScriptObjects::collect(lua_State* L)
{
    const ScriptClassInfo* cls = classOfUserdata(L, 1);
    void** box = static_cast<void**>(lua_touserdata(L, 1));
    if (cls == nullptr || box == nullptr || *box == nullptr || cls->dispose == nullptr)
        return 0;
    void* object = *box;
    *box = nullptr;
    log("collecting script-owned %s", cls->name.c_str());
    lua_State* outer = s_collectingState;
    ++s_collecting;
    s_collectingState = L;
    cls->dispose(object);
    --s_collecting;
    s_collectingState = outer;
    return 0;
}

bool ScriptObjects::isCollecting()
{
    return s_collecting > 0;
}

lua_State* ScriptObjects::collectingState()
{
    return s_collecting > 0 ? s_collectingState : nullptr;
}

void ScriptObjects::deferUntilCollected(std::function<void()> work)
{
    if (s_collecting > 0) {
        deferred().push_back(std::move(work));
        return;
    }
    work();
}

void ScriptObjects::runDeferred()
{
    while (s_collecting == 0 && !deferred().empty()) {
        std::function<void()> work = std::move(deferred().front());
        deferred().pop_front();
        work();
    }
}

size_t ScriptObjects::deferredCount()
{
    return deferred().size();
}

unsigned long ScriptObjects::stateSerial(lua_State* L)
{
    static unsigned long s_nextSerial = 1;
    if (L == nullptr)
        return 0;
    lua_pushstring(L, "dawnpike_state_serial");
    lua_rawget(L, LUA_REGISTRYINDEX);
    unsigned long serial = lua_isnumber(L, -1) ? static_cast<unsigned long>(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    if (serial == 0) {
        serial = s_nextSerial++;
        lua_pushstring(L, "dawnpike_state_serial");
        lua_pushnumber(L, static_cast<lua_Number>(serial));
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    return serial;
}

int ScriptObjects::safeCast(lua_State* L)
{
    const char* name = luaL_checkstring(L, 2);
    const ScriptClassInfo* target = ScriptClassRegistry::find(name);
    if (target == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        push(L, lua_touserdata(L, 1), target->name);
        return 1;
    }
    const ScriptClassInfo* cls = classOfUserdata(L, 1);
    void* stored = storedPointer(L, 1);
    if (cls == nullptr || stored == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    if (ScriptClassRegistry::isA(cls->name, target->name)) {
        lua_pushvalue(L, 1);
        return 1;
    }
    void* adjusted = stored;
    const ScriptClassInfo* derived = ScriptClassRegistry::mostDerived(stored, *cls, &adjusted);
    if (derived != cls && ScriptClassRegistry::isA(derived->name, target->name)) {
        push(L, stored, cls->name);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

} // namespace platform
