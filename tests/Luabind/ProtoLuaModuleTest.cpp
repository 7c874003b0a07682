#include "HostileInput.h"
#include "LuabindTestData.h"
#include "Log.h"
#include "ProtoEnv.h"
#include "ProtoLuaModule.h"

#include <gtest/gtest.h>

using luabindtest::ReadData;
using luabindtest::ScriptState;

namespace {

// The same values as proto/alltypes.txtpb, which protoc encodes at build time.
const char* const kAllTypesTable = R"(
  local t = {
    i32 = -123, i64 = "-9007199254740993", u32 = 4000000000, u64 = "18446744073709551615",
    s32 = -5, s64 = 9007199254740992, f32 = 7, f64 = 8, sf32 = -9, sf64 = -10,
    real = 0.25, single = 1.5, flag = false, text = "h\195\169llo", blob = "\0\1\255",
    color = "GREEN", where = { x = 3, y = -4 }, numbers = { 1, 2 }, packed_numbers = { 3, 4 },
    names = { "a", "" }, path = { { x = 1 }, { y = 2 } }, colors = { "RED", 2 },
  }
)";

} // namespace

TEST(ProtoLuaModuleTest, EncodesTheBytesProtocWrites)
{
    ScriptState s;
    s.SetGlobalBytes("EXPECTED", ReadData("alltypes.bin"));
    EXPECT_EQ(s.RunText(std::string(kAllTypesTable) + R"(
        local bytes, err = pb.encode("dawnpike.test.AllTypes", t)
        assert(bytes, err)
        return bytes == EXPECTED and "same" or "differs")"),
              "same");

    s.SetGlobalBytes("LOGIN", ReadData("login.bin"));
    EXPECT_EQ(s.RunText(R"(
        local bytes = assert(pb.encode("LoginMessage.UserRequestLoginCmd", {
          account = "player@example.org", game_id = 17, version = "1.4.2", op_id = 3, client_id = 2,
          device_id = "device-0001", osdk_ticket = "ticket", sid = 1001, login_type = 5, appid = "app",
          userid = "u-42", extra = "{}" }))
        return bytes == LOGIN and "same" or "differs")"),
              "same");
}

TEST(ProtoLuaModuleTest, DecodesEveryFieldKindOfProtocsBytes)
{
    ScriptState s;
    s.SetGlobalBytes("BYTES", ReadData("alltypes.bin"));
    EXPECT_EQ(s.RunText(R"(
        local m = assert(pb.decode("dawnpike.test.AllTypes", BYTES))
        local got = {
          m.i32, m.i64, m.u32, m.u64, m.s32, m.s64, m.f32, m.f64, m.sf32, m.sf64, m.real, m.single,
          tostring(m.flag), m.text, (m.blob == "\0\1\255") and "blob" or "?", m.color, m.where.x, m.where.y,
          table.concat(m.numbers, ","), table.concat(m.packed_numbers, ","), table.concat(m.names, ","),
          m.path[1].x, m.path[2].y, m.path[2].x, table.concat(m.colors, ","), type(m.i64), type(m.s64),
        }
        for i = 1, #got do got[i] = tostring(got[i]) end
        return table.concat(got, "|"))"),
              "-123|-9007199254740993|4000000000|18446744073709551615|-5|9.007199254741e+15|7|8|-9|-10|0.25|1.5|"
              "false|h\xc3\xa9llo|blob|GREEN|3|-4|1,2|3,4|a,|1|2|0|RED,BLUE|string|number");
}

TEST(ProtoLuaModuleTest, UnsetFieldsReadTheirDefaults)
{
    ScriptState s;
    EXPECT_EQ(s.RunText(R"(
        local m = assert(pb.decode("dawnpike.test.AllTypes", ""))
        local present = {}
        for k in pairs(m) do present[#present + 1] = k end
        table.sort(present)
        return table.concat({ m.i32, m.real, tostring(m.flag), m.text, m.color, m.i64, tostring(m.where),
                              #m.numbers, #m.path, table.concat(present, ",") }, "|"))"),
              "-7|2.5|true|none|BLUE|0|nil|0|0|colors,names,numbers,packed_numbers,path");
    EXPECT_EQ(s.RunText(R"(
        local d = pb.default("dawnpike.test.AllTypes")
        local mine = pb.default("dawnpike.test.AllTypes", { text = "set" })
        return table.concat({ d.i32, d.text, mine.text, mine.color, tostring(rawget(d, "i32")) }, "|"))"),
              "-7|none|set|BLUE|nil");
}

TEST(ProtoLuaModuleTest, EnumsAreNamesAndNumbers)
{
    ScriptState s;
    EXPECT_EQ(s.RunText(R"(
        return table.concat({ pb.enum_id("dawnpike.common.Color", "BLUE"), pb.enum_name("dawnpike.common.Color", 1),
                              tostring(pb.enum_id("dawnpike.common.Color", "PINK")),
                              tostring(pb.enum_id("dawnpike.common.Nope", "RED")) }, "|"))"),
              "2|GREEN|false|false");
    // An open enum keeps a number it does not name, both ways.
    EXPECT_EQ(s.RunText(R"(
        local bytes = assert(pb.encode("dawnpike.open.Feeling", { mood = 7, level = 2, counts = { { key = "a", value = 3 } } }))
        local m = assert(pb.decode("dawnpike.open.Feeling", bytes))
        return table.concat({ m.mood, m.level, m.counts[1].key, m.counts[1].value }, "|"))"),
              "7|2|a|3");
}

TEST(ProtoLuaModuleTest, IntegersStayExactAcrossTwoToThe53)
{
    ScriptState s;
    EXPECT_EQ(s.RunText(R"(
        local out = {}
        for _, v in ipairs({ 9007199254740992, -9007199254740992, "9007199254740993", "-9223372036854775808",
                             "9223372036854775807", 2^62 }) do
          local m = assert(pb.decode("dawnpike.test.AllTypes", assert(pb.encode("dawnpike.test.AllTypes", { i64 = v }))))
          out[#out + 1] = type(m.i64) .. ":" .. (type(m.i64) == "number" and string.format("%.0f", m.i64) or m.i64)
        end
        return table.concat(out, "|"))"),
              "number:9007199254740992|number:-9007199254740992|string:9007199254740993|string:-9223372036854775808|"
              "string:9223372036854775807|string:4611686018427387904");
}

TEST(ProtoLuaModuleTest, EncodeRefusesWhatAFieldCannotHold)
{
    struct Case {
        const char* table;
        const char* reason;
    };
    const Case cases[] = {
        {"{ nope = 1 }", "has no field \"nope\""},
        {"{ [1] = 5 }", "not a field name"},
        {"{ i32 = 'abc' }", "field \"i32\" of \"dawnpike.test.AllTypes\" wants an integer, got string \"abc\""},
        {"{ i32 = 1.5 }", "wants an integer, got number 1.5"},
        {"{ i32 = 2^31 }", "cannot hold number 2147483648"},
        {"{ u32 = -1 }", "cannot hold number -1"},
        {"{ u64 = '-1' }", "wants an unsigned integer"},
        {"{ i64 = 2^63 }", "cannot hold"},
        {"{ i64 = '12345678901234567890' }", "wants an integer"},
        {"{ real = '1.5' }", "wants a number"},
        {"{ flag = 1 }", "wants a boolean"},
        {"{ text = true }", "wants a string"},
        {"{ text = {} }", "wants a string"},
        {"{ where = 5 }", "wants a table"},
        {"{ where = { z = 1 } }", "\"dawnpike.common.Point\" has no field \"z\""},
        {"{ numbers = 5 }", "wants a list"},
        {"{ numbers = { 1, 'x' } }", "wants an integer"},
        // Entries outside 1..n would be left out of the bytes.
        {"{ numbers = { 1, 2, x = 3 } }", "wants a list, got a table of 3 entries and length 2"},
        {"{ names = { first = 'a' } }", "wants a list, got a table of 1 entries and length 0"},
        {"{ path = { { x = 1 }, extra = { y = 2 } } }", "wants a list, got a table"},
        {"{ color = 'PINK' }", "has no value string \"PINK\""},
        {"{ color = 9 }", "has no value 9"},
        {"{ path = { { x = 0.5 } } }", "field \"x\" of \"dawnpike.common.Point\" wants an integer"},
    };
    ScriptState s;
    for (const Case& c : cases) {
        platform::ScopedLogCapture capture;
        std::string answer = s.RunText(std::string("local ok, err = pb.encode('dawnpike.test.AllTypes', ") + c.table +
                                       ") return tostring(ok) .. '|' .. tostring(err) .. '|' .. pb.lasterror()");
        EXPECT_EQ(answer.substr(0, 6), "false|") << c.table << ": " << answer;
        EXPECT_NE(answer.find(c.reason), std::string::npos) << c.table << ": " << answer;
        EXPECT_TRUE(capture.contains("protobuf: cannot encode")) << c.table;
    }
}

TEST(ProtoLuaModuleTest, UnknownNamesAndMissingRequiredFieldsAreErrorsThatNameThem)
{
    ScriptState s;
    struct Case {
        const char* call;
        const char* reason;
    };
    const Case cases[] = {
        {"pb.encode('dawnpike.test.Missing', {})", "unknown message \"dawnpike.test.Missing\""},
        {"pb.decode('dawnpike.test.Missing', '')", "unknown message \"dawnpike.test.Missing\""},
        {"pb.decode('dawnpike.test.AllTypes', 42)", "wants a string"},
        {"pb.encode('dawnpike.test.NeedsId', { note = 'x' })", "lacks required fields: id"},
        {"pb.decode('dawnpike.test.NeedsId', '')", "lacks required fields: id"},
        {"pb.encode('dawnpike.test.AllTypes', 'text')", "wants a table"},
        {"pb.register('garbage')", "malformed descriptor set"},
        {"pb.register_file('no/such/file.pb')", "cannot read descriptor set \"no/such/file.pb\""},
    };
    for (const Case& c : cases) {
        platform::ScopedLogCapture capture;
        std::string answer = s.RunText(std::string("local ok, err = ") + c.call + " return tostring(ok) .. '|' .. tostring(err)");
        EXPECT_EQ(answer.substr(0, 6), "false|") << c.call << ": " << answer;
        EXPECT_NE(answer.find(c.reason), std::string::npos) << c.call << ": " << answer;
        EXPECT_TRUE(capture.contains(c.reason)) << c.call << ": " << capture.text();
    }
    EXPECT_EQ(s.RunText("return tostring(pb.check('dawnpike.test.AllTypes')) .. tostring(pb.check('dawnpike.test.AllTypes', 'i32'))"
                        " .. tostring(pb.check('dawnpike.test.AllTypes', 'nope')) .. tostring(pb.check('x.Y'))"),
              "truetruefalsefalse");
}

TEST(ProtoLuaModuleTest, BadPayloadsAreRefusedNeverHalfRead)
{
    ScriptState s;
    const std::string valid = ReadData("alltypes.bin");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Field 1 (int32) as length-delimited, field 14 (string) as a varint.
    const Case cases[] = {
        {"wrong wire type of an integer", std::string("\x0a\x01\x41", 3), "field \"i32\" of \"dawnpike.test.AllTypes\" arrived as length-delimited"},
        {"wrong wire type of a text", std::string("\x70\x05", 2), "field \"text\" of \"dawnpike.test.AllTypes\" arrived as varint"},
        {"wrong wire type nested", std::string("\x8a\x01\x02\x0a\x00", 5), "field \"x\" of \"dawnpike.common.Point\" arrived as length-delimited"},
        {"length past the end", std::string("\x72\x7f" "abc", 5), "truncated or malformed"},
        {"field number zero", std::string("\x00\x01", 2), "truncated or malformed"},
        {"endless varint", std::string("\x08\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 12), "truncated or malformed"},
        {"unmatched end group", std::string("\x0c", 1), "truncated or malformed"},
        {"oversized", std::string((16 << 20) + 1, '\0'), "exceeds the limit"},
    };
    for (const Case& c : cases) {
        platform::ScopedLogCapture capture;
        s.SetGlobalBytes("BYTES", c.bytes);
        std::string answer = s.RunText("local ok, err = pb.decode('dawnpike.test.AllTypes', BYTES) return tostring(ok) .. '|' .. tostring(err)");
        EXPECT_EQ(answer.substr(0, 6), "false|") << c.name << ": " << answer;
        EXPECT_NE(answer.find(c.reason), std::string::npos) << c.name << ": " << answer;
        EXPECT_TRUE(capture.contains("protobuf: cannot read \"dawnpike.test.AllTypes\"")) << c.name;
    }
    // Every truncation of a valid payload either reads as a shorter valid message or is refused;
    // none may fail the script.
    for (size_t n = 0; n < valid.size(); ++n) {
        s.SetGlobalBytes("BYTES", valid.substr(0, n));
        std::string answer = s.RunText("local ok, err = pb.decode('dawnpike.test.AllTypes', BYTES) return type(ok) .. '|' .. type(err)");
        EXPECT_TRUE(answer == "table|nil" || answer == "boolean|string") << n << ": " << answer;
    }
}

TEST(ProtoLuaModuleTest, NestingIsBoundedBothWays)
{
    ScriptState s;
    auto nested = [](int depth) {
        std::string bytes = "\x08\x01"; // value = 1
        for (int i = 0; i < depth; ++i) {
            std::string outer = "\x12";
            size_t len = bytes.size();
            do {
                unsigned char b = len & 0x7f;
                len >>= 7;
                outer += static_cast<char>(len ? (b | 0x80) : b);
            } while (len);
            bytes = outer + bytes;
        }
        return bytes;
    };
    s.SetGlobalBytes("SHALLOW", nested(60));
    s.SetGlobalBytes("DEEP", nested(5000));
    EXPECT_EQ(s.RunText(R"(
        local m = assert(pb.decode("dawnpike.test.Node", SHALLOW))
        local depth = 0
        while m.child do m = m.child depth = depth + 1 end
        local ok, err = pb.decode("dawnpike.test.Node", DEEP)
        return depth .. "|" .. m.value .. "|" .. tostring(ok) .. "|" .. err)"),
              "60|1|false|cannot decode \"dawnpike.test.Node\": truncated or malformed payload of " + std::to_string(nested(5000).size()) +
                  " bytes (or nested deeper than 100)");
    EXPECT_EQ(s.RunText(R"(
        local loop = { value = 1 }
        loop.child = loop
        local ok, err = pb.encode("dawnpike.test.Node", loop)
        return tostring(ok) .. "|" .. err)"),
              "false|cannot encode \"dawnpike.test.Node\": \"dawnpike.test.Node\" nested deeper than 100");
}

TEST(ProtoLuaModuleTest, UnknownFieldsRefuseThePayload)
{
    ScriptState s;
    // Field 99 as a varint, then text = "ok".
    s.SetGlobalBytes("BYTES", std::string("\x98\x06\x05\x72\x02ok", 7));
    platform::ScopedLogCapture capture;
    EXPECT_EQ(s.RunText(R"(
        local m, err = pb.decode("dawnpike.test.AllTypes", BYTES)
        return tostring(m) .. "|" .. err)"),
              "false|cannot decode \"dawnpike.test.AllTypes\": \"dawnpike.test.AllTypes\" has no field 99");
    EXPECT_TRUE(capture.contains("has no field 99")) << capture.text();
}

TEST(ProtoLuaModuleTest, EncodeCallbackHandsAPointerThatDecodeReads)
{
    ScriptState s;
    EXPECT_EQ(s.RunText(R"(
        return pb.encode("dawnpike.common.Point", { x = 5, y = 6 }, function(pointer, length, extra)
          local m = assert(pb.decode("dawnpike.common.Point", pointer, length))
          return m.x .. "," .. m.y .. "," .. length .. "," .. extra
        end, "more"))"),
              "5,6,4,more");
}

TEST(ProtoLuaModuleTest, EnvironmentsAreTrackedUntilCollected)
{
    std::shared_ptr<ProtoEnv> kept;
    const size_t before = ProtoLuaModule::LiveEnvironmentCount();
    int dummy = 0;
    {
        ScriptState s;
        ASSERT_EQ(s.Run("return pb.env", 1), "");
        const void* userdata = lua_touserdata(s.L(), -1);
        lua_pop(s.L(), 1);
        kept = ProtoLuaModule::FindEnvironment(userdata);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(ProtoLuaModule::FindEnvironment(&dummy), nullptr);
        EXPECT_EQ(ProtoLuaModule::FindEnvironment(nullptr), nullptr);
        EXPECT_EQ(ProtoLuaModule::LiveEnvironmentCount(), before + 1);
        // A second environment from the native half is a separate schema.
        ASSERT_EQ(s.Run("return require('protobuf.c').new_env()", 1), "");
        EXPECT_NE(ProtoLuaModule::FindEnvironment(lua_touserdata(s.L(), -1)), kept);
        lua_pop(s.L(), 1);
    }
    EXPECT_EQ(ProtoLuaModule::LiveEnvironmentCount(), before);
    // The schema outlives the interpreter for whoever kept it.
    EXPECT_NE(kept->FindMessage("LoginMessage.UserRequestLoginCmd"), nullptr);
}

TEST(ProtoLuaModuleTest, RequireFindsBothHalvesWithoutASearchPath)
{
    ScriptState s(false);
    EXPECT_EQ(s.RunText("package.path = '/nonexistent/?.lua' local pb = require 'protobuf' "
                        "return type(pb.encode) .. type(pb.env) .. tostring(package.loaded['protobuf.c'] ~= nil)"),
              "functionuserdatatrue");
}
