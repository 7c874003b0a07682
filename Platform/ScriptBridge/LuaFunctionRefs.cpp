#include "LuaFunctionRefs.h"

#include <lua.hpp>

#include <climits>

namespace platform {
namespace {

// Its address is the registry key of the table; no script can name it.
const char kRefTableKey = 0;
int s_nextRef = 1;

// Pushes the table of referenced functions; false (nothing pushed) if open() never ran.
bool pushRefTable(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kRefTableKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

} // namespace

void LuaFunctionRefs::open(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kRefTableKey));
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int LuaFunctionRefs::ref_function(lua_State* L, int idx)
{
    if (!lua_isfunction(L, idx) || !lua_checkstack(L, 3))
        return 0;
    if (idx < 0 && idx > LUA_REGISTRYINDEX)
        idx = lua_gettop(L) + idx + 1;
    if (!pushRefTable(L))
        return 0;
    // Numbers are never handed out twice while still referenced; after a wrap of the counter
    // (2^31 references) the live ones are skipped.
    int ref = 0;
    for (;;) {
        ref = s_nextRef;
        s_nextRef = s_nextRef == INT_MAX ? 1 : s_nextRef + 1;
        lua_rawgeti(L, -1, ref);
        bool taken = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!taken)
            break;
    }
    lua_pushvalue(L, idx);
    lua_rawseti(L, -2, ref);
    lua_pop(L, 1);
    return ref;
}

void LuaFunctionRefs::get_function_by_refid(lua_State* L, int ref)
{
    if (ref <= 0 || !pushRefTable(L)) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, -1, ref);
    lua_remove(L, -2);
}

void LuaFunctionRefs::remove_function_by_refid(lua_State* L, int ref)
{
    if (ref <= 0 || !pushRefTable(L))
        return;
    lua_pushnil(L);
    lua_rawseti(L, -2, ref);
    lua_pop(L, 1);
}

int LuaFunctionRefs::peekNextRef()
{
    return s_nextRef;
}

int LuaFunctionRefs::countRefs(lua_State* L)
{
    if (!pushRefTable(L))
        return 0;
    int n = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        ++n;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return n;
}

} // namespace platform
