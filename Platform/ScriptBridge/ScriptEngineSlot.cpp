#include "ScriptEngineSlot.h"

#include "LuaEngine.h"

namespace platform {
namespace {

LuaEngine* s_current = nullptr;

} // namespace

void ScriptEngineSlot::setScriptEngine(LuaEngine* engine)
{
    s_current = engine;
}

LuaEngine* ScriptEngineSlot::getScriptEngine()
{
    return s_current;
}

void ScriptEngineSlot::removeScriptEngine()
{
    LuaEngine* engine = s_current;
    s_current = nullptr;
    if (engine != nullptr && engine == LuaEngine::peekInstance())
        LuaEngine::destroyInstance();
}

} // namespace platform
