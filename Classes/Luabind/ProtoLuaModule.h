#pragma once
// The protobuf module for scripts. `require "protobuf"` gives the script-facing module
// (register, register_file, encode, decode, enum_id, default, check, lasterror and the rest of
// the interface scripts written for pbc use; written in Lua, see protobuf.lua, and embedded in
// the library); it sits on the native half, `require "protobuf.c"`. Environments are full
// userdata owned by the interpreter; the module keeps a list of the live ones so that native
// code handed a userdata by a script can tell whether it is one. Main thread only.

#include <lua.hpp>

#include <cstddef>
#include <memory>

class ProtoEnv;

class ProtoLuaModule {
public:
    // Installs both halves as preloaded modules of L, so they win over any file of the same name
    // on the search path. The script host calls it after the bindings.
    static void Register(lua_State* L);

    // The native half: pushes its function table.
    static int OpenNative(lua_State* L);

    // The environment behind a userdata this module made and that has not been collected yet;
    // null for any other pointer. Keep the returned pointer rather than the userdata: it stays
    // valid after the interpreter that made it has been closed.
    static std::shared_ptr<ProtoEnv> FindEnvironment(const void* userdata);
    static size_t LiveEnvironmentCount();
};

extern "C" int luaopen_protobuf_c(lua_State* L);
