#include "ZRLuaEngine.h"

#include "FileUtils.h"
#include "Log.h"
#include "LuaBoundObjects.h"
#include "LuaEngine.h"
#include "LuaStack.h"
#include "ScriptBindings.h"
#include "ScriptEngineSlot.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptObjects.h"

#include <lua.hpp>

#include <cmath>
#include <climits>
#include <vector>

ZRLuaEngine g_LuaEngine;

namespace {

// The GBK words for "variable name must not be empty" and "type error".
const char kNameEmptyGbk[] = "\xB1\xE4\xC1\xBF\xC3\xFB\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5";
const char kTypeErrorGbk[] = "\xC0\xE0\xD0\xCD\xB4\xED\xCE\xF3";

// The text of a value for a log line. Numbers are converted on a copy, so the value itself keeps
// its type for the next reader.
std::string valueText(lua_State* L, int idx)
{
    switch (lua_type(L, idx)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: {
        lua_pushvalue(L, idx);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        std::string text(s != nullptr ? s : "", s != nullptr ? len : 0);
        lua_pop(L, 1);
        return text;
    }
    case LUA_TBOOLEAN:
        return lua_toboolean(L, idx) ? "true" : "false";
    default:
        return luaL_typename(L, idx);
    }
}

// Script numbers to a native int: truncated toward zero, clamped to the int range, NaN as 0.
int numberToInt(lua_Number n)
{
    if (std::isnan(n))
        return 0;
    if (n >= lua_Number(INT_MAX))
        return INT_MAX;
    if (n <= lua_Number(INT_MIN))
        return INT_MIN;
    return int(n);
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Steps 3 to 7 of a call, with the function pushed on top of the arguments.
int callPushedFunction(lua_State* L, int numArgs, int numResults, int& msgHandlerIndex, bool* called)
{
    int base = lua_gettop(L) - numArgs - 1;
    if (numArgs > 0)
        lua_insert(L, -(numArgs + 1));
    if (!lua_isfunction(L, -(numArgs + 1))) {
        platform::log("value at stack [%d] is not function", -(numArgs + 1));
        lua_settop(L, base);
        return 1;
    }
    msgHandlerIndex = 0;
    lua_getglobal(L, "__G__TRACKBACK__");
    if (lua_isfunction(L, -1)) {
        lua_insert(L, -(numArgs + 2));
        msgHandlerIndex = -(numArgs + 2);
    } else {
        lua_pop(L, 1);
    }
    if (called != nullptr)
        *called = true;
    int rc = lua_pcall(L, numArgs, numResults, msgHandlerIndex);
    // Deaths inside the collector during the call queued their notices; deliver them now.
    platform::ScriptObjects::runDeferred();
    if (rc == 0)
        return 0;
    // A handler that itself failed has reported nothing: the error would otherwise leave no trace.
    if (msgHandlerIndex == 0 || rc == LUA_ERRERR) {
        platform::log("[LUA ERROR] %s", valueText(L, -1).c_str());
    }
    // The error, and the handler below it if one was inserted.
    lua_pop(L, msgHandlerIndex == 0 ? 1 : 2);
    return 1;
}

// Checks that numArgs values are on the stack and that the call has room; logs otherwise.
bool callFits(lua_State* L, int numArgs, int numResults, const char* what)
{
    if (numArgs < 0 || numArgs > lua_gettop(L)) {
        platform::log("%s: %d arguments announced, %d values on the stack", what, numArgs, lua_gettop(L));
        return false;
    }
    int extra = numResults > numArgs ? numResults - numArgs : 0;
    if (!lua_checkstack(L, 3 + extra)) {
        platform::log("%s: no stack room for the call", what);
        lua_pop(L, numArgs);
        return false;
    }
    return true;
}

// The value on top of the stack, converted by take and popped, when has accepts it; otherwise
// it is logged and left where it is, and the answer is fallback.
template <class T, class Has, class Take>
T popReturn(lua_State* L, T fallback, Has has, Take take)
{
    if (L == nullptr || lua_gettop(L) == 0)
        return fallback;
    if (!has(L)) {
        platform::log("%s\n", valueText(L, -1).c_str());
        return fallback;
    }
    T v = take(L);
    lua_pop(L, 1);
    return v;
}

} // namespace

ZRLuaEngine::~ZRLuaEngine()
{
    ScriptBindings::releaseAll();
}

platform::LuaStack* ZRLuaEngine::currentStack()
{
    platform::LuaEngine* engine = platform::ScriptEngineSlot::getScriptEngine();
    return engine != nullptr ? engine->getLuaStack() : nullptr;
}

lua_State* ZRLuaEngine::currentState()
{
    platform::LuaStack* stack = currentStack();
    return stack != nullptr ? stack->getLuaState() : nullptr;
}

void ZRLuaEngine::Prepare()
{
    lua_State* L = currentState();
    if (L == nullptr) {
        platform::log("Prepare: no interpreter");
        return;
    }
    ScriptBindings::registerAll(L);
}

void ZRLuaEngine::EncodeByXXTEA()
{
}

void ZRLuaEngine::AddSearchPaths()
{
    platform::LuaStack* stack = currentStack();
    if (stack == nullptr)
        return;
    platform::FileUtils& files = platform::FileUtils::GetInstance();
    std::string package = folderOf(files.fullPathForFilename("locate.lua"));
    std::string writable = folderOf(files.getWritablePath());
    if (package.empty())
        platform::log("AddSearchPaths: \"locate.lua\" not found; the package's script folders are not searched");
    if (writable.empty())
        platform::log("AddSearchPaths: no writable folder; updated scripts are not searched");
    const std::string folders[] = {package, writable, package.empty() ? package : package + "/csd",
                                   writable.empty() ? writable : writable + "/csd"};
    for (const std::string& folder : folders) {
        if (!folder.empty())
            stack->addSearchPath(folder);
    }
}

void ZRLuaEngine::clearLua()
{
    platform::LuaEngine* engine = platform::ScriptEngineSlot::getScriptEngine();
    if (engine == nullptr) {
        platform::log("clearLua: no script engine");
        return;
    }
    if (engine->getLuaStack() != nullptr && engine->getLuaStack()->isRunning()) {
        platform::log("clearLua refused: a script call is running");
        return;
    }
    if (!engine->replaceLuaStack())
        return;
    EncodeByXXTEA();
    AddSearchPaths();
    platform::ScriptHandlerRegistry::getInstance().init();
    Prepare();
    platform::FileUtils::GetInstance().purgeCachedEntries();
}

bool ZRLuaEngine::executeScriptFile(const char* path)
{
    if (path == nullptr)
        return false;
    std::string full = platform::FileUtils::GetInstance().fullPathForFilename(path);
    std::vector<unsigned char> data;
    if (full.empty() || !platform::FileUtils::readWholeFile(full, data))
        return false;
    size_t length = data.size();
    data.push_back('\0');
    return executeStringAny(reinterpret_cast<const char*>(data.data()), length);
}

bool ZRLuaEngine::executeStringAny(const char* text, size_t length)
{
    platform::LuaStack* stack = currentStack();
    lua_State* L = stack != nullptr ? stack->getLuaState() : nullptr;
    if (L == nullptr || text == nullptr)
        return false;
    if (length == 0)
        return stack->executeString(text) == 0;
    int top = lua_gettop(L);
    int rc = luaL_loadbuffer(L, text, length, "trunk");
    if (rc == 0)
        rc = lua_pcall(L, 0, LUA_MULTRET, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    if (rc != 0)
        platform::log("[LUA ERROR] %s", valueText(L, -1).c_str());
    // A chunk's own results are not wanted; left behind they would pile up with every file run.
    lua_settop(L, top);
    platform::ScriptObjects::runDeferred();
    return rc == 0;
}

int ZRLuaEngine::executeFunctionByHandler(int handler, int numArgs, int numResults, int& msgHandlerIndex,
                                          bool* called)
{
    if (called != nullptr)
        *called = false;
    platform::LuaStack* stack = currentStack();
    lua_State* L = stack != nullptr ? stack->getLuaState() : nullptr;
    if (L == nullptr || !callFits(L, numArgs, numResults, "executeFunctionByHandler"))
        return 1;
    if (!stack->pushFunctionByHandler(handler))
        return 0;
    return callPushedFunction(L, numArgs, numResults, msgHandlerIndex, called);
}

int ZRLuaEngine::executeFunctionByName(const char* name, int numArgs, int numResults, int& msgHandlerIndex)
{
    lua_State* L = currentState();
    if (L == nullptr || !callFits(L, numArgs, numResults, "executeFunctionByName"))
        return 1;
    if (name != nullptr)
        lua_getglobal(L, name);
    else
        lua_pushnil(L);
    return callPushedFunction(L, numArgs, numResults, msgHandlerIndex, nullptr);
}

float ZRLuaEngine::GetReturnFloat()
{
    return popReturn(
        currentState(), -1.0f, [](lua_State* L) { return lua_isnumber(L, -1) != 0; },
        [](lua_State* L) { return float(lua_tonumber(L, -1)); });
}

int ZRLuaEngine::GetReturnInt()
{
    return popReturn(
        currentState(), -1, [](lua_State* L) { return lua_isnumber(L, -1) != 0; },
        [](lua_State* L) { return numberToInt(lua_tonumber(L, -1)); });
}

bool ZRLuaEngine::GetReturnBoolean()
{
    return popReturn(
        currentState(), false, [](lua_State* L) { return lua_isboolean(L, -1); },
        [](lua_State* L) { return lua_toboolean(L, -1) != 0; });
}

void* ZRLuaEngine::GetReturnObject()
{
    lua_State* L = currentState();
    if (L == nullptr || lua_gettop(L) == 0 || lua_isnil(L, -1))
        return nullptr;
    void* object = nullptr;
    if (platform::LuaBoundObjects::toObject(L, -1, &object)) {
        lua_pop(L, 1);
        return object;
    }
    // A light userdata or another library's userdata is no native object of ours.
    platform::log("%s\n", valueText(L, -1).c_str());
    return nullptr;
}

void* ZRLuaEngine::GetReturnObjectAs(const char* className)
{
    lua_State* L = currentState();
    if (L == nullptr || lua_gettop(L) == 0 || lua_isnil(L, -1))
        return nullptr;
    void* object = platform::ScriptObjects::to(L, -1, className);
    if (object != nullptr) {
        lua_pop(L, 1);
        return object;
    }
    platform::log("GetReturnObject: %s is not a %s; taken as null", valueText(L, -1).c_str(), className);
    return nullptr;
}

std::string ZRLuaEngine::GetReturnString()
{
    lua_State* L = currentState();
    if (L == nullptr || lua_gettop(L) == 0 || lua_isnil(L, -1))
        return std::string();
    if (lua_isstring(L, -1)) {
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        std::string v(s, len);
        lua_pop(L, 1);
        return v;
    }
    platform::log("%s\n", valueText(L, -1).c_str());
    return std::string();
}

void ZRLuaEngine::removeScriptHandlerReference(int& ref)
{
    if (ref == 0)
        return;
    platform::LuaStack* stack = currentStack();
    if (stack != nullptr)
        stack->removeScriptHandler(ref);
    ref = 0;
}

bool ZRLuaEngine::ExecuteScriptFunctionObj(const char* name, void* ptr)
{
    lua_State* L = currentState();
    if (L == nullptr || name == nullptr || !lua_checkstack(L, 3))
        return false;
    int top = lua_gettop(L);
    lua_getglobal(L, name);
    lua_pushlightuserdata(L, ptr);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        platform::log("ExecuteScriptEventHandler %s failed:\n%s \n", name, valueText(L, -1).c_str());
        lua_settop(L, top);
        return false;
    }
    return true;
}

bool ZRLuaEngine::executeScriptFunctionArgs(const char* name, const char* letters, int numResults,
                                            const ScriptArg* args, size_t count)
{
    lua_State* L = currentState();
    if (L == nullptr || name == nullptr)
        return false;
    int numArgs = scriptArgCount(letters);
    int extra = numResults > numArgs ? numResults - numArgs : 0;
    if (!lua_checkstack(L, numArgs + extra + 3)) {
        platform::log("ExecuteScriptFunction %s: no stack room for the call", name);
        return false;
    }
    int top = lua_gettop(L);
    lua_getglobal(L, name);
    int pushed = 0;
    PushArgsResult result = pushScriptArgs(L, letters, args, count, &pushed);
    if (result != PushArgsResult::Ok) {
        if (result == PushArgsResult::UnknownLetter)
            platform::log("scrpit variable type unidenty ,func name = %s", name);
        else
            platform::log("ExecuteScriptFunction %s: value %d does not fit the letters \"%s\"", name, pushed + 1,
                          letters);
        lua_settop(L, top);
        return false;
    }
    if (lua_pcall(L, numArgs, numResults, 0) != 0) {
        platform::log("%s\n", valueText(L, -1).c_str());
        lua_settop(L, top);
        return false;
    }
    return true;
}

template <class T>
bool ZRLuaEngine::getScriptVar(const char* name, int type, T& out)
{
    lua_State* L = currentState();
    if (L == nullptr)
        return false;
    if (name == nullptr || *name == '\0') {
        platform::log("ScriptSystem: %s", kNameEmptyGbk);
        return false;
    }
    lua_getglobal(L, name);
    bool fits = type == LUA_TNUMBER ? lua_isnumber(L, -1) != 0
              : type == LUA_TSTRING ? lua_isstring(L, -1) != 0
                                    : lua_type(L, -1) == type;
    if (!fits) {
        platform::log("ScriptSystem: %s", kTypeErrorGbk);
        lua_pop(L, 1);
        return false;
    }
    if constexpr (std::is_same<T, std::string>::value) {
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        out.assign(s, len);
    } else if constexpr (std::is_same<T, bool>::value) {
        out = lua_toboolean(L, -1) != 0;
    } else if constexpr (std::is_same<T, int>::value) {
        out = numberToInt(lua_tonumber(L, -1));
    } else {
        out = T(lua_tonumber(L, -1));
    }
    lua_pop(L, 1);
    return true;
}

bool ZRLuaEngine::GetScriptVarInt(const char* name, int& out)
{
    return getScriptVar(name, LUA_TNUMBER, out);
}

bool ZRLuaEngine::GetScriptVarFloat(const char* name, float& out)
{
    return getScriptVar(name, LUA_TNUMBER, out);
}

bool ZRLuaEngine::GetScriptVarString(const char* name, std::string& out)
{
    return getScriptVar(name, LUA_TSTRING, out);
}

bool ZRLuaEngine::GetScriptVarBoolean(const char* name, bool& out)
{
    return getScriptVar(name, LUA_TBOOLEAN, out);
}

int ZRLuaEngine::pushUserdata(void* ptr)
{
    lua_State* L = currentState();
    if (L == nullptr || !lua_checkstack(L, 1))
        return 0;
    lua_pushlightuserdata(L, ptr);
    return lua_gettop(L);
}

void ZRLuaEngine::popState()
{
    lua_State* L = currentState();
    if (L != nullptr && lua_gettop(L) > 0)
        lua_pop(L, 1);
}

void ZRLuaEngine::close()
{
    platform::LuaEngine* engine = platform::ScriptEngineSlot::getScriptEngine();
    if (engine != nullptr && engine->closeLuaStack())
        platform::ScriptHandlerRegistry::getInstance().forgetAll();
}
