#include "LuaBinder.h"

#include <string>
#include <vector>

namespace luabind {

void setFunction(lua_State* L, const char* className, const char* name, lua_CFunction f)
{
    std::string qualified = std::string(className) + ":" + name;
    lua_pushstring(L, name);
    lua_pushlstring(L, qualified.data(), qualified.size());
    lua_pushcclosure(L, f, 1);
    lua_rawset(L, -3);
}

void addMethod(lua_State* L, const char* className, const char* name, lua_CFunction f)
{
    luaL_getmetatable(L, className);
    if (lua_istable(L, -1))
        setFunction(L, className, name, f);
    lua_pop(L, 1);
}

namespace {

// Whether a lookup of `key` (on top) through the class table at `target` and its chain of
// metatables finds anything, without running tolua's index events. Pops the key.
bool chainHas(lua_State* L, int target)
{
    int key = lua_gettop(L);
    lua_pushvalue(L, target);
    bool found = false;
    for (int depth = 0; depth < 64 && lua_istable(L, -1); ++depth) {
        lua_pushvalue(L, key);
        lua_rawget(L, -2);
        found = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (found || !lua_getmetatable(L, -1))
            break;
        lua_remove(L, -2);
    }
    lua_settop(L, key - 1);
    return found;
}

// Functions a class must not take from a second base: they make or fetch an instance of that base.
bool isFactory(const char* key)
{
    static const char* const factories[] = {"new", "new_local", "create", "GetInstance", "getInstance", "delete"};
    for (const char* f : factories) {
        if (std::string(key) == f)
            return true;
    }
    return false;
}

// Copies every function of the class table of `baseName` (and of its ancestors) into the class
// table at `target` unless a lookup through the target already finds that name.
void copyMethods(lua_State* L, int target, const std::string& baseName, int depth)
{
    const platform::ScriptClassInfo* base = platform::ScriptClassRegistry::find(baseName);
    if (base == nullptr || depth > 64)
        return;
    luaL_getmetatable(L, baseName.c_str());
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) {
                const char* key = lua_tostring(L, -2);
                bool internal = key[0] == '.' || (key[0] == '_' && key[1] == '_') || isFactory(key);
                if (!internal) {
                    lua_pushvalue(L, -2);
                    if (!chainHas(L, target)) {
                        lua_pushvalue(L, -2);
                        lua_pushvalue(L, -2);
                        lua_rawset(L, target);
                    }
                }
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    for (const platform::ScriptClassInfo::Base& b : base->bases)
        copyMethods(L, target, b.name, depth + 1);
}

} // namespace

void linkSecondaryBases(lua_State* L)
{
    // Every class table is the metatable registered under its name; walk the registry's classes
    // through the metatables that tolua created in this interpreter.
    lua_pushnil(L);
    std::vector<std::string> names;
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            const char* key = lua_tostring(L, -2);
            const platform::ScriptClassInfo* info = platform::ScriptClassRegistry::find(key);
            if (info != nullptr && info->bases.size() > 1)
                names.push_back(key);
        }
        lua_pop(L, 1);
    }
    for (const std::string& name : names) {
        const platform::ScriptClassInfo* info = platform::ScriptClassRegistry::find(name);
        luaL_getmetatable(L, name.c_str());
        int target = lua_gettop(L);
        for (size_t i = 1; i < info->bases.size(); ++i)
            copyMethods(L, target, info->bases[i].name, 0);
        lua_pop(L, 1);
    }
}

void installSafeCast(lua_State* L)
{
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, &platform::ScriptObjects::safeCast);
        lua_setfield(L, -2, "cast");
    }
    lua_pop(L, 1);
}

} // namespace luabind
