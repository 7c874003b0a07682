#pragma once
// The schemas and payloads the build compiles from tests/Luabind/proto, and a LuaJIT state with
// the protobuf module registered and the test schemas loaded.

#include <lua.hpp>

#include <string>

namespace luabindtest {

// The bytes of a file the build wrote into the test data folder ("all.pb", "login.bin").
std::string ReadData(const std::string& name);

class ScriptState {
public:
    // With registerAll, `pb` is the module with all.pb registered.
    explicit ScriptState(bool registerAll = true);
    ~ScriptState();
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    lua_State* L() const { return m_L; }
    // Runs a chunk; the error text on failure, empty on success. Results are left on the stack.
    std::string Run(const std::string& chunk, int results = 0);
    // Runs a chunk that returns one string.
    std::string RunText(const std::string& chunk);
    void SetGlobalBytes(const char* name, const std::string& bytes);

private:
    lua_State* m_L;
};

} // namespace luabindtest
