#include "LuaFuncProxy.h"

#include "Log.h"
#include "LuaStack.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptMgr.h"
#include "ZRLuaEngine.h"

#include <lua.hpp>

namespace {

LuaFuncProxy::MisuseHook s_misuseHook = nullptr;

} // namespace

void LuaFuncProxy::setMisuseHook(MisuseHook hook)
{
    s_misuseHook = hook;
}

LuaFuncProxy::LuaFuncProxy(int handlerType, int resultCount)
    : m_handlerType(handlerType)
    , m_resultCount(resultCount)
{
    if (g_ScriptMgr.getScriptEngine() == nullptr)
        return;
    platform::LuaStack* stack = ZRLuaEngine::currentStack();
    if (stack == nullptr || stack->getLuaState() == nullptr)
        return;
    m_stackSerial = stack->getSerial();
    m_savedTop = lua_gettop(stack->getLuaState());
}

lua_State* LuaFuncProxy::state() const
{
    if (m_stackSerial == 0 || g_ScriptMgr.getScriptEngine() == nullptr)
        return nullptr;
    platform::LuaStack* stack = ZRLuaEngine::currentStack();
    if (stack == nullptr || stack->getSerial() != m_stackSerial)
        return nullptr;
    return stack->getLuaState();
}

bool LuaFuncProxy::execute(Target target, const void* object, int ref, const char* name, const char* letters,
                           const ScriptArg* args, size_t count)
{
    ++m_executeCount;
    m_hasResults = false;
    ZRLuaEngine* engine = g_ScriptMgr.getScriptEngine();
    if (engine == nullptr)
        return false;
    lua_State* L = state();
    if (L == nullptr) {
        platform::log("script call of type %d skipped: no interpreter, or not the one the call was prepared in", m_handlerType);
        return false;
    }
    int numArgs = scriptArgCount(letters);
    int numResults = m_resultCount > 0 ? m_resultCount : 0;
    if (!lua_checkstack(L, numArgs + numResults + 3)) {
        platform::log("script call of type %d: no stack room for %d arguments", m_handlerType, numArgs);
        return false;
    }
    int base = lua_gettop(L);
    int pushed = 0;
    PushArgsResult result = pushScriptArgs(L, letters, args, count, &pushed);
    if (result == PushArgsResult::UnknownLetter) {
        platform::log("scrpit variable type unidenty");
        return false;
    }
    if (result == PushArgsResult::BadValue) {
        platform::log("script call of type %d: value %d does not fit the letters \"%s\"", m_handlerType, pushed + 1,
                      letters);
        return false;
    }

    int rc = 0;
    bool called = false;
    m_msgHandlerIndex = 0;
    switch (target) {
    case Target::Object: {
        int handler = platform::ScriptHandlerRegistry::getInstance().getObjectHandler(object, m_handlerType);
        if (handler == 0) {
            m_failed = false;
            return true;
        }
        rc = engine->executeFunctionByHandler(handler, numArgs, numResults, m_msgHandlerIndex, &called);
        break;
    }
    case Target::Reference:
        rc = engine->executeFunctionByHandler(ref, numArgs, numResults, m_msgHandlerIndex, &called);
        break;
    case Target::Name:
        rc = engine->executeFunctionByName(name, numArgs, numResults, m_msgHandlerIndex);
        called = rc == 0;
        break;
    }
    m_failed = rc != 0;
    if (called && !m_failed) {
        m_hasResults = true;
        m_resultFloor = base + (m_msgHandlerIndex != 0 ? 1 : 0);
    }
    return !m_failed;
}

bool LuaFuncProxy::callFunction(const void* object, int pushedCount)
{
    ++m_executeCount;
    m_hasResults = false;
    ZRLuaEngine* engine = g_ScriptMgr.getScriptEngine();
    lua_State* L = state();
    if (engine == nullptr || L == nullptr)
        return false;
    int handler = platform::ScriptHandlerRegistry::getInstance().getObjectHandler(object, m_handlerType);
    if (handler == 0) {
        m_failed = false;
        return true;
    }
    // Only what was pushed after the proxy was made may be handed over: never the caller's slots.
    if (pushedCount < 0 || pushedCount > lua_gettop(L) - m_savedTop) {
        platform::log("script call of type %d: %d arguments announced, %d pushed", m_handlerType, pushedCount,
                      lua_gettop(L) - m_savedTop);
        return false;
    }
    int numResults = m_resultCount > 0 ? m_resultCount : 0;
    int base = lua_gettop(L) - pushedCount;
    bool called = false;
    m_msgHandlerIndex = 0;
    int rc = engine->executeFunctionByHandler(handler, pushedCount, numResults, m_msgHandlerIndex, &called);
    m_failed = rc != 0;
    if (called && !m_failed) {
        m_hasResults = true;
        m_resultFloor = base + (m_msgHandlerIndex != 0 ? 1 : 0);
    }
    return !m_failed;
}

LuaFuncProxy& LuaFuncProxy::pushTable(const char* letters, const ScriptArg* args, size_t count)
{
    lua_State* L = state();
    if (L == nullptr)
        return *this;
    int numValues = scriptArgCount(letters);
    if (!lua_checkstack(L, 3)) {
        platform::log("script call of type %d: no stack room for a table", m_handlerType);
        return *this;
    }
    lua_createtable(L, numValues, 0);
    // One value at a time: each is pushed by its letter, then stored under the next key.
    size_t next = 0;
    for (int i = 0; i < numValues; ++i) {
        const char letter[2] = {letters[i], '\0'};
        size_t take = letters[i] == 't' ? 2 : 1;
        int pushed = 0;
        PushArgsResult result = pushScriptArgs(L, letter, args + next, next + take <= count ? take : count - next,
                                               &pushed);
        if (result != PushArgsResult::Ok) {
            lua_settop(L, lua_gettop(L) - pushed);
            if (result == PushArgsResult::UnknownLetter)
                platform::log("scrpit variable type unidenty");
            else
                platform::log("script call of type %d: table value %d does not fit the letters \"%s\"",
                              m_handlerType, i + 1, letters);
            return *this;
        }
        lua_rawseti(L, -2, i + 1);
        next += take;
    }
    return *this;
}

bool LuaFuncProxy::canRead() const
{
    lua_State* L = state();
    return L != nullptr && m_hasResults && lua_gettop(L) > m_resultFloor;
}

bool LuaFuncProxy::GetReturnBoolean()
{
    ++m_resultsRead;
    return canRead() ? g_LuaEngine.GetReturnBoolean() : false;
}

int LuaFuncProxy::GetReturnInt()
{
    ++m_resultsRead;
    return canRead() ? g_LuaEngine.GetReturnInt() : 0;
}

float LuaFuncProxy::GetReturnFloat()
{
    ++m_resultsRead;
    return canRead() ? g_LuaEngine.GetReturnFloat() : 0.0f;
}

std::string LuaFuncProxy::GetReturnString()
{
    ++m_resultsRead;
    return canRead() ? g_LuaEngine.GetReturnString() : std::string();
}

void* LuaFuncProxy::GetReturnObject()
{
    ++m_resultsRead;
    return canRead() ? g_LuaEngine.GetReturnObject() : nullptr;
}

void* LuaFuncProxy::GetReturnObjectAs(const char* className)
{
    ++m_resultsRead;
    return canRead() ? g_LuaEngine.GetReturnObjectAs(className) : nullptr;
}

LuaFuncProxy::~LuaFuncProxy()
{
    if (g_ScriptMgr.getScriptEngine() == nullptr)
        return;
    const char* problem = nullptr;
    if (m_executeCount != 1)
        problem = "only one execute";
    else if (m_failed)
        problem = "lua call failed";
    else if (m_resultsRead != m_resultCount)
        problem = "not all return be gained";
    if (problem != nullptr) {
        platform::log("%s", problem);
        if (s_misuseHook != nullptr)
            s_misuseHook();
    }
    // Always back to the saved top, also after misuse: whatever the call left (arguments of an
    // unknown letter, unread results) would otherwise pile up under the caller's next call.
    lua_State* L = state();
    if (L != nullptr && lua_gettop(L) >= m_savedTop)
        lua_settop(L, m_savedTop);
}
