#include "LuaStack.h"

#include "FileUtils.h"
#include "Log.h"
#include "LuaFunctionRefs.h"

#include <lua.hpp>
#include <luajit.h>
#include <tolua++.h>

#include <vector>

// LuaJIT's lua.h defines LUA_OK; PUC Lua 5.1's does not. Two interpreters in one process crash,
// so the build must never pick up the PUC headers.
#ifndef LUA_OK
#error "the Lua headers on the include path are not LuaJIT's"
#endif

namespace platform {
namespace {

uint64_t s_nextSerial = 1;

std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(';', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            items.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string joinPath(const std::vector<std::string>& items)
{
    std::string path;
    for (const std::string& item : items) {
        if (!path.empty())
            path += ';';
        path += item;
    }
    return path;
}

bool isInsideWritableFolder(const std::string& folder)
{
    const std::string& writable = FileUtils::GetInstance().getWritablePath(); // ends with "/"
    if (writable.empty())
        return false;
    std::string withSlash = folder + "/";
    return withSlash.compare(0, writable.size(), writable) == 0;
}

} // namespace

LuaStack::LuaStack()
    : m_serial(s_nextSerial++)
    , m_firstRef(LuaFunctionRefs::peekNextRef())
{
    m_state = luaL_newstate();
    if (m_state == nullptr) {
        log("LuaStack: the interpreter could not be created");
        return;
    }
    luaL_openlibs(m_state);
    tolua_open(m_state);
    LuaFunctionRefs::open(m_state);
    lua_settop(m_state, 0);
}

LuaStack::~LuaStack()
{
    if (m_state != nullptr)
        lua_close(m_state);
}

void LuaStack::addSearchPath(const std::string& folder)
{
    if (m_state == nullptr)
        return;
    // ';' and '?' are the path's own syntax: such a folder would add other patterns.
    if (folder.empty() || folder.find_first_of(";?") != std::string::npos) {
        log("LuaStack: search folder \"%s\" refused", folder.c_str());
        return;
    }
    std::string entry = folder + "/?.lua";
    int top = lua_gettop(m_state);
    lua_getglobal(m_state, "package");
    if (!lua_istable(m_state, -1)) {
        lua_settop(m_state, top);
        return;
    }
    lua_getfield(m_state, -1, "path");
    const char* current = lua_tostring(m_state, -1);
    std::vector<std::string> items = splitPath(current != nullptr ? current : "");
    lua_pop(m_state, 1);
    for (const std::string& item : items) {
        if (item == entry) {
            lua_settop(m_state, top);
            return;
        }
    }
    size_t at;
    if (isInsideWritableFolder(folder)) {
        at = size_t(m_updateFolders++);
    } else {
        at = size_t(m_updateFolders + m_packageFolders++);
    }
    if (at > items.size())
        at = items.size();
    items.insert(items.begin() + long(at), entry);
    std::string path = joinPath(items);
    lua_pushlstring(m_state, path.data(), path.size());
    lua_setfield(m_state, -2, "path");
    lua_settop(m_state, top);
}

int LuaStack::executeString(const char* code)
{
    if (m_state == nullptr || code == nullptr)
        return 1;
    int top = lua_gettop(m_state);
    int rc = luaL_loadstring(m_state, code);
    if (rc == 0)
        rc = lua_pcall(m_state, 0, 0, 0);
    if (rc != 0) {
        const char* error = lua_tostring(m_state, -1);
        log("[LUA ERROR] %s", error != nullptr ? error : "(error object is not a string)");
    }
    lua_settop(m_state, top);
    return rc == 0 ? 0 : 1;
}

bool LuaStack::pushFunctionByHandler(int ref)
{
    if (m_state == nullptr)
        return false;
    LuaFunctionRefs::get_function_by_refid(m_state, ref);
    if (lua_isfunction(m_state, -1))
        return true;
    lua_pop(m_state, 1);
    if (ref > 0 && ref < m_firstRef)
        log("script function reference %d was taken in a replaced interpreter; nothing called", ref);
    else
        log("script function reference %d leads to no function; nothing called", ref);
    return false;
}

void LuaStack::removeScriptHandler(int ref)
{
    if (m_state != nullptr)
        LuaFunctionRefs::remove_function_by_refid(m_state, ref);
}

bool LuaStack::isRunning() const
{
    if (m_state == nullptr)
        return false;
    lua_Debug ar;
    return lua_getstack(m_state, 0, &ar) != 0;
}

} // namespace platform
