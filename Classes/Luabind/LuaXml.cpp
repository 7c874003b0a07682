#include "LuaXml.h"

#include "Log.h"
#include "XmlLoader.h"

#include <lua.hpp>

#include <utility>
#include <vector>

namespace {

// (decoded, encoded) pairs in registration order; a later registration of the same decoded text
// replaces the earlier one.
std::vector<std::pair<std::string, std::string>>& entities()
{
    static auto* table = new std::vector<std::pair<std::string, std::string>>();
    return *table;
}

// Built into a new string: replacing in place moves the whole tail once per occurrence, which
// makes a long text full of one character take minutes.
void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty())
        return;
    size_t at = text.find(what);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (; at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out += with;
        from = at + what.size();
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

void pushText(lua_State* L, const std::string& text)
{
    std::string decoded = LuaXml::DecodeRegistered(text);
    lua_pushlstring(L, decoded.data(), decoded.size());
}

// The module table is at moduleIndex; it becomes every element's metatable.
bool pushElement(lua_State* L, XmlElement element, int moduleIndex, int depth)
{
    if (depth > XmlLoader::kMaxDepth + 1 || !lua_checkstack(L, 4))
        return false;
    lua_newtable(L);
    lua_pushstring(L, element.Name());
    lua_rawseti(L, -2, 0);
    for (XmlAttribute attribute : element.Attributes()) {
        lua_pushstring(L, attribute.Name());
        pushText(L, attribute.Value());
        lua_rawset(L, -3);
    }
    int n = 0;
    std::string text = element.Text();
    if (!text.empty()) {
        pushText(L, text);
        lua_rawseti(L, -2, ++n);
    }
    for (XmlElement child : element.Children()) {
        if (!pushElement(L, child, moduleIndex, depth + 1))
            return false;
        lua_rawseti(L, -2, ++n);
    }
    lua_pushvalue(L, moduleIndex);
    lua_setmetatable(L, -2);
    return true;
}

int pushDocument(lua_State* L, const XmlLoader& loader)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    int moduleIndex = lua_gettop(L);
    if (!pushElement(L, loader.Root(), moduleIndex, 1)) {
        lua_settop(L, moduleIndex - 1);
        platform::log("xml: the document is too deep for the script stack");
        lua_pushnil(L);
        return 1;
    }
    lua_remove(L, moduleIndex);
    return 1;
}

int xmlEval(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    XmlLoader loader;
    if (!loader.LoadFromText(text, length, "xml.eval")) {
        lua_pushnil(L);
        return 1;
    }
    return pushDocument(L, loader);
}

int xmlLoad(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    XmlLoader loader;
    if (!loader.LoadFromFile(name)) {
        lua_pushnil(L);
        return 1;
    }
    return pushDocument(L, loader);
}

int xmlEncode(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
        return luaL_error(L, "xml.encode: a string is expected");
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    std::string encoded = LuaXml::Encode(std::string(text, length));
    lua_pushlstring(L, encoded.data(), encoded.size());
    return 1;
}

int xmlRegisterCode(lua_State* L)
{
    size_t decodedLength = 0;
    size_t encodedLength = 0;
    const char* decoded = luaL_checklstring(L, 1, &decodedLength);
    const char* encoded = luaL_checklstring(L, 2, &encodedLength);
    if (decodedLength == 0 || encodedLength == 0)
        return luaL_error(L, "xml.registerCode: both texts must be non-empty");
    std::string d(decoded, decodedLength);
    std::string e(encoded, encodedLength);
    for (auto& entry : entities()) {
        if (entry.first == d) {
            entry.second = e;
            return 0;
        }
    }
    entities().emplace_back(d, e);
    return 0;
}

int openModule(lua_State* L)
{
    lua_getglobal(L, "xml");
    return 1;
}

} // namespace

std::string LuaXml::Encode(const std::string& text)
{
    std::string out = text;
    replaceAll(out, "&", "&amp;");
    replaceAll(out, "<", "&lt;");
    replaceAll(out, ">", "&gt;");
    replaceAll(out, "\"", "&quot;");
    replaceAll(out, "'", "&apos;");
    for (const auto& entry : entities())
        replaceAll(out, entry.first, entry.second);
    return out;
}

std::string LuaXml::DecodeRegistered(const std::string& text)
{
    std::string out = text;
    for (const auto& entry : entities())
        replaceAll(out, entry.second, entry.first);
    return out;
}

void LuaXml::ReleaseEntities()
{
    entities().clear();
}

size_t LuaXml::EntityCount()
{
    return entities().size();
}

void LuaXml::Register(lua_State* L)
{
    lua_newtable(L);
    int module = lua_gettop(L);
    lua_pushvalue(L, module);
    lua_pushcclosure(L, xmlEval, 1);
    lua_setfield(L, module, "eval");
    lua_pushvalue(L, module);
    lua_pushcclosure(L, xmlLoad, 1);
    lua_setfield(L, module, "load");
    lua_pushcfunction(L, xmlEncode);
    lua_setfield(L, module, "encode");
    lua_pushcfunction(L, xmlRegisterCode);
    lua_setfield(L, module, "registerCode");
    // Elements take the module as metatable, so scripts may call its functions on them.
    lua_pushvalue(L, module);
    lua_setfield(L, module, "__index");
    lua_setglobal(L, "xml");

    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "preload");
        if (lua_istable(L, -1)) {
            lua_pushcfunction(L, openModule);
            lua_setfield(L, -2, "xml");
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}
