// Fuzz entry for the readers that turn outside text into script values: the first byte picks
// JSON (server replies handed to scripts through parseJsonForLua) or XML (the xml module's
// eval), the rest is the text. Each must leave exactly one value, and the interpreter usable.
// Needs nothing of GoogleTest, so a libFuzzer build can link it as it is.

#include "Log.h"
#include "LuaJson.h"
#include "LuaXml.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct World {
    World() : L(luaL_newstate())
    {
        platform::setLogSink([](const std::string&) {});
        luaL_openlibs(L);
        LuaXml::Register(L);
        lua_getglobal(L, "xml");
        lua_getfield(L, -1, "eval");
        eval = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pop(L, 1);
    }
    lua_State* L;
    int eval;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* world = new World(); // lives for the whole fuzzing run
    if (size == 0)
        return 0;
    lua_State* L = world->L;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    int top = lua_gettop(L);
    if (data[0] % 2 == 0) {
        LuaJson::Push(L, text);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, world->eval);
        lua_pushlstring(L, text.data(), text.size());
        if (lua_pcall(L, 1, 1, 0) != 0)
            abort(); // eval raised instead of answering
    }
    if (lua_gettop(L) != top + 1)
        abort();
    lua_settop(L, top);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
