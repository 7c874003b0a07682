#include "ScriptHandlerRegistry.h"

#include "LuaEngine.h"
#include "ScriptEngineSlot.h"

#include <climits>
#include <vector>

namespace platform {

ScriptHandlerRegistry& ScriptHandlerRegistry::getInstance()
{
    // Never destroyed: the Lua engine empties it while it is torn down at process exit, which
    // may come after function-local statics are gone.
    static ScriptHandlerRegistry* registry = new ScriptHandlerRegistry();
    return *registry;
}

void ScriptHandlerRegistry::release(int ref)
{
    LuaEngine* engine = ScriptEngineSlot::getScriptEngine();
    if (engine != nullptr && engine->getLuaStack() != nullptr)
        engine->getLuaStack()->removeScriptHandler(ref);
}

void ScriptHandlerRegistry::init()
{
    std::map<Key, int> old;
    old.swap(m_handlers);
    for (const auto& entry : old)
        release(entry.second);
}

void ScriptHandlerRegistry::addObjectHandler(const void* object, int ref, int type)
{
    auto it = m_handlers.find(key(object, type));
    if (it != m_handlers.end()) {
        int old = it->second;
        it->second = ref;
        if (old != ref)
            release(old);
        return;
    }
    m_handlers.emplace(key(object, type), ref);
}

void ScriptHandlerRegistry::removeObjectHandler(const void* object, int type)
{
    auto it = m_handlers.find(key(object, type));
    if (it == m_handlers.end())
        return;
    int ref = it->second;
    m_handlers.erase(it);
    release(ref);
}

int ScriptHandlerRegistry::getObjectHandler(const void* object, int type) const
{
    auto it = m_handlers.find(key(object, type));
    return it == m_handlers.end() ? 0 : it->second;
}

void ScriptHandlerRegistry::removeObjectAllHandlers(const void* object)
{
    auto first = m_handlers.lower_bound(key(object, INT_MIN));
    auto last = first;
    std::vector<int> refs;
    while (last != m_handlers.end() && last->first.first == reinterpret_cast<uintptr_t>(object)) {
        refs.push_back(last->second);
        ++last;
    }
    m_handlers.erase(first, last);
    for (int ref : refs)
        release(ref);
}

} // namespace platform
