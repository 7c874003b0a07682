#include "ScriptMgr.h"

#include "LuaEngine.h"
#include "ScriptEngineSlot.h"
#include "ZRLuaEngine.h"

ScriptMgr g_ScriptMgr;

ZRLuaEngine* ScriptMgr::getScriptEngine()
{
    platform::LuaEngine* installed = platform::ScriptEngineSlot::getScriptEngine();
    if (m_engine != nullptr)
        return installed != nullptr ? m_engine : nullptr;
    // Set before anything runs: a script or a destroyed object that asks again while luaInit is
    // running gets the engine instead of a second start.
    m_engine = &g_LuaEngine;
    platform::ScriptEngineSlot::setScriptEngine(platform::LuaEngine::getInstance());
    m_engine->Prepare();
    m_engine->EncodeByXXTEA();
    m_engine->AddSearchPaths();
    m_engine->executeScriptFile("lua/luaInit.lua");
    return m_engine;
}
