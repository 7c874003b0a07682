#include "ScriptBindings.h"

#include "Log.h"

#include <lua.hpp>

namespace {

ScriptBindings::Registrar s_registrars[ScriptBindings::kGroupCount] = {};
ScriptBindings::Releaser s_releaser = nullptr;

const char* const kGroupNames[ScriptBindings::kGroupCount] = {"generated bindings", "hand-written bindings",
                                                              "protobuf module"};

} // namespace

void ScriptBindings::setRegistrar(Group group, Registrar registrar)
{
    if (group >= 0 && group < kGroupCount)
        s_registrars[group] = registrar;
}

void ScriptBindings::setReleaser(Releaser releaser)
{
    s_releaser = releaser;
}

void ScriptBindings::registerAll(lua_State* L)
{
    for (int group = 0; group < kGroupCount; ++group) {
        if (s_registrars[group] == nullptr) {
            platform::log("Prepare: no %s linked; none registered", kGroupNames[group]);
            continue;
        }
        int top = lua_gettop(L);
        s_registrars[group](L);
        lua_settop(L, top);
    }
}

void ScriptBindings::releaseAll()
{
    if (s_releaser != nullptr)
        s_releaser();
}

void ScriptBindings::reset()
{
    for (Registrar& r : s_registrars)
        r = nullptr;
    s_releaser = nullptr;
}
