#include "ScriptArgs.h"

#include <lua.hpp>

#include <cstring>


int scriptArgCount(const char* letters)
{
    return letters == nullptr ? 0 : int(std::strlen(letters));
}

PushArgsResult pushScriptArgs(lua_State* L, const char* letters, const ScriptArg* values, size_t count,
                              int* pushed)
{
    *pushed = 0;
    if (letters == nullptr)
        return count == 0 ? PushArgsResult::Ok : PushArgsResult::BadValue;
    size_t next = 0;
    for (const char* p = letters; *p != '\0'; ++p) {
        const char letter = *p;
        if (std::strchr("bdfost", letter) == nullptr)
            return PushArgsResult::UnknownLetter;
        size_t needed = letter == 't' ? 2 : 1;
        if (next + needed > count)
            return PushArgsResult::BadValue;
        const ScriptArg& v = values[next];
        switch (letter) {
        case 'b':
            if (v.kind() != ScriptArg::Kind::Int)
                return PushArgsResult::BadValue;
            lua_pushboolean(L, v.asInt() != 0);
            break;
        case 'd':
            if (v.kind() != ScriptArg::Kind::Int)
                return PushArgsResult::BadValue;
            // The value is a 32-bit word: unsigned message words keep their bits, as scripts expect.
            lua_pushnumber(L, lua_Number(int32_t(uint32_t(uint64_t(v.asInt())))));
            break;
        case 'f':
            if (v.kind() == ScriptArg::Kind::Double)
                lua_pushnumber(L, v.asDouble());
            else if (v.kind() == ScriptArg::Kind::Int)
                lua_pushnumber(L, lua_Number(v.asInt()));
            else
                return PushArgsResult::BadValue;
            break;
        case 'o':
            if (v.kind() != ScriptArg::Kind::Pointer)
                return PushArgsResult::BadValue;
            lua_pushlightuserdata(L, const_cast<void*>(v.asPointer()));
            break;
        case 's':
            if (v.kind() == ScriptArg::Kind::Text)
                lua_pushstring(L, static_cast<const char*>(v.asPointer()));
            else if (v.kind() == ScriptArg::Kind::Pointer && v.asPointer() == nullptr)
                lua_pushnil(L);
            else
                return PushArgsResult::BadValue;
            break;
        case 't': {
            const ScriptArg& length = values[next + 1];
            bool bytes = v.kind() == ScriptArg::Kind::Text || v.kind() == ScriptArg::Kind::Pointer;
            if (!bytes || length.kind() != ScriptArg::Kind::Int)
                return PushArgsResult::BadValue;
            int64_t n = int32_t(uint32_t(uint64_t(length.asInt())));
            if (n < 0 || (n > 0 && v.asPointer() == nullptr))
                return PushArgsResult::BadValue;
            lua_pushlstring(L, n > 0 ? static_cast<const char*>(v.asPointer()) : "", size_t(n));
            break;
        }
        }
        next += needed;
        ++*pushed;
    }
    return next == count ? PushArgsResult::Ok : PushArgsResult::BadValue;
}

