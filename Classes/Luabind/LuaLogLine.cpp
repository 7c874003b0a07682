#include "LuaLogLine.h"

#include "ScriptObjects.h"

#include <lua.hpp>

#include <cstdio>
#include <vector>

std::string LuaLogLine::ValueText(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TNONE:
        return "none";
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TTABLE:
        return "table";
    case LUA_TFUNCTION:
        return "function";
    case LUA_TLIGHTUSERDATA:
        return "lightuserdata";
    case LUA_TTHREAD:
        return "thread";
    case LUA_TNUMBER:
    case LUA_TSTRING: {
        // Converted on a copy: lua_tolstring would turn a number argument into a string in place.
        lua_pushvalue(L, index);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        std::string out(text, length);
        lua_pop(L, 1);
        return out;
    }
    default: {
        std::string out = luaL_typename(L, index);
        const platform::ScriptClassInfo* cls = platform::ScriptObjects::classOf(L, index);
        out += ":";
        out += cls != nullptr ? cls->name : std::string("unknown");
        return out;
    }
    }
}

std::string LuaLogLine::Substitute(const std::string& format, const std::string* texts, size_t count)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            char d = format[i + 1];
            if (d == 's' && next < count) {
                out += texts[next++];
                ++i;
                continue;
            }
            if (d == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string LuaLogLine::Build(lua_State* L, int first, int count)
{
    std::vector<std::string> texts;
    texts.reserve(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        texts.push_back(ValueText(L, first + i));
    std::string line;
    if (count == 1) {
        line = texts[0];
    } else if (count > 1 && texts[0].find("%s") != std::string::npos) {
        if (count > kMaxArguments) {
            line = "too many parameter format, no more than 10 !!!";
        } else {
            line = Substitute(texts[0], texts.data() + 1, texts.size() - 1);
            if (line.size() > kMaxFormatted)
                line.resize(kMaxFormatted);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                line += '\t';
            line += texts[size_t(i)];
        }
    }
    if (line.size() > kMaxLine) {
        char text[64];
        std::snprintf(text, sizeof(text), "LOG Too Length!!! legth = %d", int(line.size()));
        line = text;
    }
    return line;
}
