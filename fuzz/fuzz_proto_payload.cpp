// Fuzz entry for the payload readers: the first byte picks a message type, the rest is the
// payload, read through the script module's decode and the native reader. A payload either
// reads and encodes again, or is refused; nothing else may happen. Needs nothing of GoogleTest,
// so a libFuzzer build can link it as it is; DP_LUABIND_TEST_DATA names the folder of all.pb.

#include "Log.h"
#include "ProtoEnv.h"
#include "ProtoLuaModule.h"
#include "ProtoMessage.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

const char* const kTypes[] = {"dawnpike.test.AllTypes", "dawnpike.test.Node", "dawnpike.test.NeedsId",
                              "dawnpike.open.Feeling", "LoginMessage.UserRequestLoginCmd", "RankMessage.RankList"};

struct World {
    World() : L(luaL_newstate())
    {
        platform::setLogSink([](const std::string&) {});
        std::ifstream in(std::string(DP_LUABIND_TEST_DATA) + "/all.pb", std::ios::binary);
        std::ostringstream schema;
        schema << in.rdbuf();
        luaL_openlibs(L);
        ProtoLuaModule::Register(L);
        lua_pushlstring(L, schema.str().data(), schema.str().size());
        lua_setglobal(L, "SCHEMA");
        if (luaL_dostring(L, "pb = require 'protobuf' assert(pb.register(SCHEMA)) return pb.env") != 0)
            abort();
        env = ProtoLuaModule::FindEnvironment(lua_touserdata(L, -1));
        lua_pop(L, 1);
        const char* chunk = "local name, bytes = ... local m = pb.decode(name, bytes) "
                            "if m then assert(pb.encode(name, m)) end return m ~= false";
        if (luaL_loadstring(L, chunk) != 0)
            abort();
        decode = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_State* L;
    std::shared_ptr<ProtoEnv> env;
    int decode;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* world = new World(); // lives for the whole fuzzing run
    if (size == 0 || !world->env)
        return 0;
    const char* type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    const std::string payload(reinterpret_cast<const char*>(data + 1), size - 1);

    lua_State* L = world->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, world->decode);
    lua_pushstring(L, type);
    lua_pushlstring(L, payload.data(), payload.size());
    if (lua_pcall(L, 2, 1, 0) != 0)
        abort(); // decode raised instead of answering, or a decoded table did not encode again
    const bool scriptRead = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);

    ProtoMessage native = ProtoMessage::Create(world->env, type);
    const bool nativeRead = native.Parse(payload.data(), payload.size());
    std::string again;
    if (nativeRead != scriptRead || (nativeRead && !native.Serialize(&again)))
        abort();
    return 0;
}
