#pragma once
// The stand-in engine's Lua engine: owns the current interpreter (a LuaStack) and replaces it on
// request. There is one engine per process, created on first use; installing it as the current
// script engine is the script-engine slot's business. Main thread only.

#include "LuaStack.h"

#include <memory>

namespace platform {

class LuaEngine {
public:
    // The engine, created with a fresh interpreter on first use (or after destroyInstance).
    static LuaEngine* getInstance();
    // The engine if it exists; never creates one.
    static LuaEngine* peekInstance();
    // Closes the interpreter and deletes the engine; it leaves the script-engine slot empty.
    static void destroyInstance();

    ~LuaEngine();

    // The current interpreter; null after closeLuaStack until the next replaceLuaStack.
    LuaStack* getLuaStack() const { return m_stack.get(); }

    // Closes the current interpreter and opens a fresh one. Refused (false, one log line) while a
    // script call is running in the current one.
    bool replaceLuaStack();
    // Closes the current interpreter and leaves none. Refused like replaceLuaStack.
    bool closeLuaStack();

private:
    LuaEngine();
    bool refuseWhileRunning(const char* what) const;

    std::unique_ptr<LuaStack> m_stack;
};

} // namespace platform
