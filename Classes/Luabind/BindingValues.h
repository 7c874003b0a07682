#pragma once
// Script forms of the library's own value types, for the binder: a map point is a table {x, y};
// an untyped pointer is a light userdata (a bound object passed for it gives its native pointer).

#include "InterfaceBaseCharacter.h"
#include "InterfaceGameMap.h"
#include "LuaBinder.h"
#include "Magic_Show_s.h"
#include "NPoint.h"

namespace luabind {

// Battle objects announce their death through their interface's destructor.
template <class T>
struct AnnouncedAs<T, std::enable_if_t<std::is_base_of_v<InterfaceBaseCharacter, T>>> {
    using type = InterfaceBaseCharacter;
};
template <class T>
struct AnnouncedAs<T, std::enable_if_t<std::is_base_of_v<InterfaceGameMap, T>>> {
    using type = InterfaceGameMap;
};
template <class T>
struct AnnouncedAs<T, std::enable_if_t<std::is_base_of_v<Magic_Show_s, T>>> {
    using type = Magic_Show_s;
};

struct NPointFields {
    static constexpr const char* kFirstKey = "x";
    static constexpr int32_t NPoint::*kFirst = &NPoint::x;
    static constexpr const char* kSecondKey = "y";
    static constexpr int32_t NPoint::*kSecond = &NPoint::y;
};

template <>
struct Value<NPoint> : FieldPairValue<NPoint, NPointFields> {};

template <>
struct Value<void*> {
    static bool check(lua_State* L, int i)
    {
        int t = lua_type(L, i);
        return t == LUA_TNIL || t == LUA_TLIGHTUSERDATA || t == LUA_TUSERDATA;
    }
    static void* get(lua_State* L, int i)
    {
        if (lua_type(L, i) == LUA_TUSERDATA) {
            void** box = static_cast<void**>(lua_touserdata(L, i));
            return box == nullptr ? nullptr : *box;
        }
        return lua_touserdata(L, i);
    }
    static void push(lua_State* L, void* p)
    {
        if (p == nullptr)
            lua_pushnil(L);
        else
            lua_pushlightuserdata(L, p);
    }
};

} // namespace luabind
