#pragma once
// Starts the script side lazily, the first time native code needs it, and hands out the one
// ZRLuaEngine. Main thread only.

class ZRLuaEngine;

class ScriptMgr {
public:
    // Starts the script side on first use: installs the bridge's Lua engine as the current script
    // engine, registers the bindings, sets the search folders and runs "lua/luaInit.lua" once.
    // Null once the engine's script-engine slot has been emptied at shutdown.
    ZRLuaEngine* getScriptEngine();

    // Back to "not started" (tests; the interpreter itself belongs to the bridge).
    void reset() { m_engine = nullptr; }

private:
    ZRLuaEngine* m_engine = nullptr;
};

extern ScriptMgr g_ScriptMgr;
