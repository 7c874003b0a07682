#include "LuaJson.h"

#include "Log.h"

#include <json/json.h>
#include <lua.hpp>

#include <exception>
#include <memory>

namespace {

// Depth is bounded by the reader's stack limit; the stack room is checked at each level.
bool pushValue(lua_State* L, const Json::Value& value, int depth)
{
    if (depth > LuaJson::kMaxDepth || !lua_checkstack(L, 3)) {
        platform::log("parseJsonForLua: nesting deeper than %d levels", LuaJson::kMaxDepth);
        return false;
    }
    switch (value.type()) {
    case Json::intValue:
        lua_pushnumber(L, static_cast<lua_Number>(value.asLargestInt()));
        return true;
    case Json::uintValue:
        lua_pushnumber(L, static_cast<lua_Number>(value.asLargestUInt()));
        return true;
    case Json::realValue:
        lua_pushnumber(L, value.asDouble());
        return true;
    case Json::booleanValue:
        lua_pushboolean(L, value.asBool() ? 1 : 0);
        return true;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        lua_pushlstring(L, begin != nullptr ? begin : "", begin != nullptr ? size_t(end - begin) : 0);
        return true;
    }
    case Json::arrayValue: {
        lua_createtable(L, int(value.size()), 0);
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            if (!pushValue(L, value[i], depth + 1))
                return false;
            lua_rawseti(L, -2, int(i + 1));
        }
        return true;
    }
    case Json::objectValue: {
        lua_createtable(L, 0, int(value.size()));
        for (auto it = value.begin(); it != value.end(); ++it) {
            const char* end = nullptr;
            const char* begin = it.memberName(&end);
            lua_pushlstring(L, begin, size_t(end - begin));
            if (!pushValue(L, *it, depth + 1))
                return false;
            lua_rawset(L, -3);
        }
        return true;
    }
    default:
        lua_pushstring(L, "unkown Type");
        return true;
    }
}

} // namespace

void LuaJson::Push(lua_State* L, const std::string& text)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    builder["stackLimit"] = kMaxDepth;
    Json::Value root;
    std::string errors;
    bool parsed = false;
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception& e) {
        // jsoncpp reports a document past its stack limit by throwing.
        errors = e.what();
        parsed = false;
    }
    if (!parsed) {
        platform::log("parseJsonForLua: the text is not JSON, returned as it is: %s", errors.c_str());
        lua_pushlstring(L, text.data(), text.size());
        return;
    }
    int top = lua_gettop(L);
    if (!pushValue(L, root, 1)) {
        lua_settop(L, top);
        lua_pushlstring(L, text.data(), text.size());
    }
}
