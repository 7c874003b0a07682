#include "LuabindTestData.h"

#include "ProtoLuaModule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace luabindtest {

std::string ReadData(const std::string& name)
{
    std::ifstream in(std::string(DP_LUABIND_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

ScriptState::ScriptState(bool registerAll) : m_L(luaL_newstate())
{
    luaL_openlibs(m_L);
    ProtoLuaModule::Register(m_L);
    if (registerAll) {
        SetGlobalBytes("ALL_PB", ReadData("all.pb"));
        std::string error = Run("pb = require 'protobuf'; assert(pb.register(ALL_PB, 'all.pb'))");
        EXPECT_EQ(error, "");
    }
}

ScriptState::~ScriptState()
{
    lua_close(m_L);
}

std::string ScriptState::Run(const std::string& chunk, int results)
{
    if (luaL_loadbuffer(m_L, chunk.data(), chunk.size(), "=test") != 0 || lua_pcall(m_L, 0, results, 0) != 0) {
        std::string error = lua_tostring(m_L, -1) ? lua_tostring(m_L, -1) : "?";
        lua_pop(m_L, 1);
        return error.empty() ? "?" : error;
    }
    return std::string();
}

std::string ScriptState::RunText(const std::string& chunk)
{
    std::string error = Run(chunk, 1);
    if (!error.empty())
        return "error: " + error;
    size_t len = 0;
    const char* s = lua_tolstring(m_L, -1, &len);
    std::string text = s ? std::string(s, len) : "<not a string>";
    lua_pop(m_L, 1);
    return text;
}

void ScriptState::SetGlobalBytes(const char* name, const std::string& bytes)
{
    lua_pushlstring(m_L, bytes.data(), bytes.size());
    lua_setglobal(m_L, name);
}

} // namespace luabindtest
