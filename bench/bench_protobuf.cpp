// The protobuf module (scripts) and the native builder against libprotobuf's generated code for
// the same schema: a log-in request and a 200-entry list, encoded and decoded.

#include "LoginMessage.pb.h"
#include "ProtoEnv.h"
#include "ProtoLuaModule.h"
#include "ProtoMessage.h"
#include "RankMessage.pb.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

const int kEntries = 200;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const char* const kScript = R"(
pb = require "protobuf"
assert(pb.register(SCHEMA, "bench"))
function encode_login()
  return pb.encode("LoginMessage.UserRequestLoginCmd", {
    account = "player@example.org", game_id = 17, version = "1.4.2", op_id = 3, client_id = 2,
    device_id = "device-0001", osdk_ticket = "ticket-0123456789abcdef", sid = 1001, login_type = 5,
    appid = "app", userid = "u-42", extra = "{}" })
end
function decode_login(bytes)
  local m = pb.decode("LoginMessage.UserRequestLoginCmd", bytes)
  return m.account
end
function encode_list()
  local entries = {}
  for i = 1, 200 do
    entries[i] = { userid = 100000 + i, name = "player" .. i, level = i % 90, score = i * 37, rank = i, online = i % 2 == 0 }
  end
  return pb.encode("RankMessage.RankList", { board = 4, entry = entries })
end
function decode_list(bytes)
  local m = pb.decode("RankMessage.RankList", bytes)
  return #m.entry
end
)";

struct Fixture {
    Fixture()
    {
        const std::string schema = ReadFile(BENCH_PROTO_SET);
        env = std::make_shared<ProtoEnv>();
        if (!env->RegisterFileSet(schema.data(), schema.size(), "bench", nullptr))
            abort();
        L = luaL_newstate();
        luaL_openlibs(L);
        ProtoLuaModule::Register(L);
        lua_pushlstring(L, schema.data(), schema.size());
        lua_setglobal(L, "SCHEMA");
        if (luaL_dostring(L, kScript) != 0)
            abort();
        loginBytes = GeneratedLogin().SerializeAsString();
        listBytes = GeneratedList().SerializeAsString();
    }

    static LoginMessage::UserRequestLoginCmd GeneratedLogin()
    {
        LoginMessage::UserRequestLoginCmd m;
        m.set_account("player@example.org");
        m.set_game_id(17);
        m.set_version("1.4.2");
        m.set_op_id(3);
        m.set_client_id(2);
        m.set_device_id("device-0001");
        m.set_osdk_ticket("ticket-0123456789abcdef");
        m.set_sid(1001);
        m.set_login_type(5);
        m.set_appid("app");
        m.set_userid("u-42");
        m.set_extra("{}");
        return m;
    }

    static RankMessage::RankList GeneratedList()
    {
        RankMessage::RankList m;
        m.set_board(4);
        for (int i = 1; i <= kEntries; ++i) {
            RankMessage::RankEntry* e = m.add_entry();
            e->set_userid(100000 + i);
            e->set_name("player" + std::to_string(i));
            e->set_level(i % 90);
            e->set_score(i * 37);
            e->set_rank(i);
            e->set_online(i % 2 == 0);
        }
        return m;
    }

    // Calls a global script function with an optional string argument; one result.
    void Call(const char* name, const std::string* arg)
    {
        lua_getglobal(L, name);
        if (arg)
            lua_pushlstring(L, arg->data(), arg->size());
        if (lua_pcall(L, arg ? 1 : 0, 1, 0) != 0 || lua_isnil(L, -1) || lua_toboolean(L, -1) == 0)
            abort();
        lua_pop(L, 1);
    }

    std::shared_ptr<ProtoEnv> env;
    lua_State* L = nullptr;
    std::string loginBytes;
    std::string listBytes;
};

Fixture& F()
{
    static Fixture* fixture = new Fixture();
    return *fixture;
}

void BM_LoginEncode_Generated(benchmark::State& state)
{
    for (auto _ : state) {
        std::string out = Fixture::GeneratedLogin().SerializeAsString();
        benchmark::DoNotOptimize(out);
    }
}

void BM_LoginEncode_Native(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        ProtoMessage m = ProtoMessage::Create(f.env, "LoginMessage.UserRequestLoginCmd");
        m.SetText("account", "player@example.org");
        m.SetInteger("game_id", 17);
        m.SetText("version", "1.4.2");
        m.SetInteger("op_id", 3);
        m.SetInteger("client_id", 2);
        m.SetText("device_id", "device-0001");
        m.SetText("osdk_ticket", "ticket-0123456789abcdef");
        m.SetInteger("sid", 1001);
        m.SetInteger("login_type", 5);
        m.SetText("appid", "app");
        m.SetText("userid", "u-42");
        m.SetText("extra", "{}");
        std::string out;
        m.Serialize(&out);
        benchmark::DoNotOptimize(out);
    }
}

void BM_LoginEncode_Script(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state)
        f.Call("encode_login", nullptr);
}

void BM_LoginDecode_Generated(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        LoginMessage::UserRequestLoginCmd m;
        m.ParseFromString(f.loginBytes);
        benchmark::DoNotOptimize(m.account().size());
    }
}

void BM_LoginDecode_Native(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        ProtoMessage m = ProtoMessage::Create(f.env, "LoginMessage.UserRequestLoginCmd");
        m.Parse(f.loginBytes.data(), f.loginBytes.size());
        benchmark::DoNotOptimize(m.GetText("account").size());
    }
}

void BM_LoginDecode_Script(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state)
        f.Call("decode_login", &f.loginBytes);
}

void BM_ListEncode_Generated(benchmark::State& state)
{
    for (auto _ : state) {
        std::string out = Fixture::GeneratedList().SerializeAsString();
        benchmark::DoNotOptimize(out);
    }
}

void BM_ListEncode_Native(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        ProtoMessage m = ProtoMessage::Create(f.env, "RankMessage.RankList");
        m.SetInteger("board", 4);
        for (int i = 1; i <= kEntries; ++i) {
            ProtoMessage e = m.MutableMessage("entry");
            e.SetInteger("userid", 100000 + i);
            e.SetText("name", "player" + std::to_string(i));
            e.SetInteger("level", i % 90);
            e.SetInteger("score", i * 37);
            e.SetInteger("rank", i);
            e.SetInteger("online", i % 2 == 0);
        }
        std::string out;
        m.Serialize(&out);
        benchmark::DoNotOptimize(out);
    }
}

void BM_ListEncode_Script(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state)
        f.Call("encode_list", nullptr);
}

void BM_ListDecode_Generated(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        RankMessage::RankList m;
        m.ParseFromString(f.listBytes);
        benchmark::DoNotOptimize(m.entry_size());
    }
}

void BM_ListDecode_Native(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        ProtoMessage m = ProtoMessage::Create(f.env, "RankMessage.RankList");
        m.Parse(f.listBytes.data(), f.listBytes.size());
        benchmark::DoNotOptimize(m.Size("entry"));
    }
}

void BM_ListDecode_Script(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state)
        f.Call("decode_list", &f.listBytes);
}

} // namespace

BENCHMARK(BM_LoginEncode_Generated);
BENCHMARK(BM_LoginEncode_Native);
BENCHMARK(BM_LoginEncode_Script);
BENCHMARK(BM_LoginDecode_Generated);
BENCHMARK(BM_LoginDecode_Native);
BENCHMARK(BM_LoginDecode_Script);
BENCHMARK(BM_ListEncode_Generated);
BENCHMARK(BM_ListEncode_Native);
BENCHMARK(BM_ListEncode_Script);
BENCHMARK(BM_ListDecode_Generated);
BENCHMARK(BM_ListDecode_Native);
BENCHMARK(BM_ListDecode_Script);
BENCHMARK_MAIN();
