#include "LuaBoundObjects.h"

#include <lua.hpp>
#include <tolua++.h>

namespace platform {

bool LuaBoundObjects::toObject(lua_State* L, int idx, void** out)
{
    *out = nullptr;
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_checkstack(L, 2))
        return false;
    // tolua++ maps each class metatable to its class name in the registry; a userdata of some
    // other library (a file handle, say) has no such entry and is not a native object.
    if (!lua_getmetatable(L, idx))
        return false;
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool bound = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    if (bound)
        *out = tolua_tousertype(L, idx, nullptr);
    return bound;
}

} // namespace platform
