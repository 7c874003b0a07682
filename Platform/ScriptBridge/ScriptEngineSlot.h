#pragma once
// The engine's slot for the current script engine. The script host installs the Lua engine in it
// when it starts; emptying it at shutdown destroys the engine, and from then on the host treats
// scripts as gone. Main thread only.

namespace platform {

class LuaEngine;

class ScriptEngineSlot {
public:
    static void setScriptEngine(LuaEngine* engine);
    // Null until set, and again once emptied.
    static LuaEngine* getScriptEngine();
    // Empties the slot and destroys the engine it held (closing its interpreter).
    static void removeScriptEngine();
};

} // namespace platform
