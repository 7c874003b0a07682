#include "LuaEngine.h"

#include "Log.h"
#include "ScriptEngineSlot.h"
#include "ScriptHandlerRegistry.h"

namespace platform {
namespace {

// Destroyed at process exit, which closes the interpreter and empties the slot.
std::unique_ptr<LuaEngine> s_engine;

} // namespace

LuaEngine* LuaEngine::getInstance()
{
    if (!s_engine)
        s_engine.reset(new LuaEngine());
    return s_engine.get();
}

LuaEngine* LuaEngine::peekInstance()
{
    return s_engine.get();
}

void LuaEngine::destroyInstance()
{
    s_engine.reset();
}

LuaEngine::LuaEngine()
    : m_stack(new LuaStack())
{
}

LuaEngine::~LuaEngine()
{
    if (ScriptEngineSlot::getScriptEngine() == this)
        ScriptEngineSlot::setScriptEngine(nullptr);
    // The handlers name functions of the interpreter that closes now.
    ScriptHandlerRegistry::getInstance().forgetAll();
    m_stack.reset();
}

bool LuaEngine::refuseWhileRunning(const char* what) const
{
    if (m_stack && m_stack->isRunning()) {
        log("LuaEngine: %s refused while a script call is running", what);
        return true;
    }
    return false;
}

bool LuaEngine::replaceLuaStack()
{
    if (refuseWhileRunning("replacing the interpreter"))
        return false;
    // The old interpreter goes first: nothing may reach it once the new one exists.
    m_stack.reset();
    m_stack.reset(new LuaStack());
    return true;
}

bool LuaEngine::closeLuaStack()
{
    if (refuseWhileRunning("closing the interpreter"))
        return false;
    m_stack.reset();
    return true;
}

} // namespace platform
