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
};

Fixture& F()
{
    static Fixture* fixture = new Fixture();
    return *fixture;
}

// One payload, the same in the three forms: libprotobuf's generated class (Build), the native
// builder (Fill) and the script functions of kScript. Decoded reads one field of a decoded
// message, so that the decode cannot be left out.
struct LoginPayload {
    using Generated = LoginMessage::UserRequestLoginCmd;
    static constexpr const char* kType = "LoginMessage.UserRequestLoginCmd";
    static constexpr const char* kEncodeFunction = "encode_login";
    static constexpr const char* kDecodeFunction = "decode_login";

    static Generated Build()
    {
        Generated m;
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
    static void Fill(ProtoMessage& m)
    {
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
    }
    static auto Decoded(const Generated& m) { return m.account().size(); }
    static auto Decoded(ProtoMessage& m) { return m.GetText("account").size(); }
};

struct ListPayload {
    using Generated = RankMessage::RankList;
    static constexpr const char* kType = "RankMessage.RankList";
    static constexpr const char* kEncodeFunction = "encode_list";
    static constexpr const char* kDecodeFunction = "decode_list";

    static Generated Build()
    {
        Generated m;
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
    static void Fill(ProtoMessage& m)
    {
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
    }
    static auto Decoded(const Generated& m) { return m.entry_size(); }
    static auto Decoded(ProtoMessage& m) { return m.Size("entry"); }
};

// The payload's wire bytes, as the generated class writes them.
template <class P>
const std::string& Bytes()
{
    static const std::string bytes = P::Build().SerializeAsString();
    return bytes;
}

template <class P>
void EncodeGenerated(benchmark::State& state)
{
    for (auto _ : state) {
        std::string out = P::Build().SerializeAsString();
        benchmark::DoNotOptimize(out);
    }
}

template <class P>
void EncodeNative(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        ProtoMessage m = ProtoMessage::Create(f.env, P::kType);
        P::Fill(m);
        std::string out;
        m.Serialize(&out);
        benchmark::DoNotOptimize(out);
    }
}

template <class P>
void EncodeScript(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state)
        f.Call(P::kEncodeFunction, nullptr);
}

template <class P>
void DecodeGenerated(benchmark::State& state)
{
    const std::string& bytes = Bytes<P>();
    for (auto _ : state) {
        typename P::Generated m;
        m.ParseFromString(bytes);
        benchmark::DoNotOptimize(P::Decoded(m));
    }
}

template <class P>
void DecodeNative(benchmark::State& state)
{
    Fixture& f = F();
    const std::string& bytes = Bytes<P>();
    for (auto _ : state) {
        ProtoMessage m = ProtoMessage::Create(f.env, P::kType);
        m.Parse(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(P::Decoded(m));
    }
}

template <class P>
void DecodeScript(benchmark::State& state)
{
    Fixture& f = F();
    const std::string& bytes = Bytes<P>();
    for (auto _ : state)
        f.Call(P::kDecodeFunction, &bytes);
}

// Registers the six measurements of a payload as BM_<name>Encode_Generated and so on.
template <class P>
void RegisterPayload(const std::string& name)
{
    const std::string prefix = "BM_" + name;
    benchmark::RegisterBenchmark((prefix + "Encode_Generated").c_str(), EncodeGenerated<P>);
    benchmark::RegisterBenchmark((prefix + "Encode_Native").c_str(), EncodeNative<P>);
    benchmark::RegisterBenchmark((prefix + "Encode_Script").c_str(), EncodeScript<P>);
    benchmark::RegisterBenchmark((prefix + "Decode_Generated").c_str(), DecodeGenerated<P>);
    benchmark::RegisterBenchmark((prefix + "Decode_Native").c_str(), DecodeNative<P>);
    benchmark::RegisterBenchmark((prefix + "Decode_Script").c_str(), DecodeScript<P>);
}

} // namespace

int main(int argc, char** argv)
{
    RegisterPayload<LoginPayload>("Login");
    RegisterPayload<ListPayload>("List");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
