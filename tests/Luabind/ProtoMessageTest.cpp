#include "LuabindTestData.h"
#include "Log.h"
#include "ProtoEnv.h"
#include "ProtoMessage.h"

#include <gtest/gtest.h>

using luabindtest::ReadData;

namespace {

std::shared_ptr<ProtoEnv> TestEnv()
{
    auto env = std::make_shared<ProtoEnv>();
    const std::string all = ReadData("all.pb");
    EXPECT_TRUE(env->RegisterFileSet(all.data(), all.size(), "all.pb", nullptr));
    return env;
}

} // namespace

TEST(ProtoMessageTest, BuildsTheLogInRequestAndKeepsTheLastOfAFieldWrittenTwice)
{
    ProtoMessage m = ProtoMessage::Create(TestEnv(), "LoginMessage.UserRequestLoginCmd");
    ASSERT_TRUE(m.IsValid());
    EXPECT_TRUE(m.SetText("account", "player@example.org"));
    EXPECT_TRUE(m.SetText("game_id", "17")); // the game id arrives as text
    EXPECT_TRUE(m.SetText("version", "1.4.2"));
    EXPECT_TRUE(m.SetInteger("op_id", 3));
    EXPECT_TRUE(m.SetInteger("client_id", 2));
    EXPECT_TRUE(m.SetText("device_id", "device-0001"));
    EXPECT_TRUE(m.SetText("osdk_ticket", "ticket"));
    EXPECT_TRUE(m.SetInteger("sid", 1001));
    EXPECT_TRUE(m.SetInteger("login_type", 5));
    EXPECT_TRUE(m.SetText("appid", ""));
    EXPECT_TRUE(m.SetText("userid", "old"));
    EXPECT_TRUE(m.SetText("extra", "old"));
    EXPECT_TRUE(m.SetInteger("login_type", 5));
    EXPECT_TRUE(m.SetText("appid", "app"));
    EXPECT_TRUE(m.SetText("userid", "u-42"));
    EXPECT_TRUE(m.SetText("extra", "{}"));
    std::string bytes;
    ASSERT_TRUE(m.Serialize(&bytes));
    EXPECT_EQ(bytes, ReadData("login.bin"));

    ProtoMessage back = ProtoMessage::Create(TestEnv(), "LoginMessage.UserRequestLoginCmd");
    ASSERT_TRUE(back.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(back.GetText("userid"), "u-42");
    EXPECT_EQ(back.GetInteger("game_id"), 17);
    EXPECT_EQ(back.GetText("sid"), "1001");
}

TEST(ProtoMessageTest, NestedAndRepeatedFieldsByName)
{
    std::shared_ptr<ProtoEnv> env = TestEnv();
    ProtoMessage list = ProtoMessage::Create(env, "RankMessage.RankList");
    ASSERT_TRUE(list.SetInteger("board", 4));
    for (int i = 0; i < 3; ++i) {
        ProtoMessage entry = list.MutableMessage("entry");
        ASSERT_TRUE(entry.IsValid());
        EXPECT_TRUE(entry.SetText("userid", "9007199254740993")); // a record id printed as text
        EXPECT_TRUE(entry.SetText("name", "p" + std::to_string(i)));
        EXPECT_TRUE(entry.SetInteger("rank", i + 1));
        EXPECT_TRUE(entry.SetInteger("online", i % 2));
    }
    std::string bytes;
    ASSERT_TRUE(list.Serialize(&bytes));
    ProtoMessage read = ProtoMessage::Create(env, "RankMessage.RankList");
    ASSERT_TRUE(read.Parse(bytes.data(), bytes.size()));
    ASSERT_EQ(read.Size("entry"), 3);
    EXPECT_EQ(read.GetMessage("entry", 2).GetText("name"), "p2");
    EXPECT_EQ(read.GetMessage("entry", 1).GetInteger("online"), 1);
    EXPECT_EQ(read.GetMessage("entry", 0).GetInteger("userid"), 9007199254740993LL);
    EXPECT_FALSE(read.GetMessage("entry", 3).IsValid());

    ProtoMessage all = ProtoMessage::Create(env, "dawnpike.test.AllTypes");
    EXPECT_TRUE(all.MutableMessage("where").SetInteger("x", 3));
    EXPECT_TRUE(all.MutableMessage("where").SetInteger("y", -4)); // the same nested message again
    EXPECT_TRUE(all.SetInteger("numbers", 1));
    EXPECT_TRUE(all.SetInteger("numbers", 2));
    EXPECT_TRUE(all.SetText("color", "GREEN"));
    EXPECT_TRUE(all.SetUnsigned("u64", 18446744073709551615ULL));
    EXPECT_TRUE(all.SetReal("single", 1.5));
    EXPECT_TRUE(all.SetBytes("blob", "\0\1", 2));
    EXPECT_EQ(all.GetMessage("where").GetInteger("x"), 3);
    EXPECT_EQ(all.GetMessage("where").GetInteger("y"), -4);
    EXPECT_EQ(all.Size("numbers"), 2);
    EXPECT_EQ(all.GetInteger("numbers", 1), 2);
    EXPECT_EQ(all.GetText("color"), "GREEN");
    EXPECT_EQ(all.GetInteger("color"), 1);
    EXPECT_EQ(all.GetText("u64"), "18446744073709551615");
    EXPECT_EQ(all.GetReal("single"), 1.5);
    EXPECT_EQ(all.GetText("blob"), std::string("\0\1", 2));
    // Unset fields read their defaults.
    EXPECT_EQ(all.GetInteger("i32"), -7);
    EXPECT_EQ(all.GetText("text"), "none");
    EXPECT_FALSE(all.Has("text"));
    EXPECT_EQ(all.GetMessage("path", 0).IsValid(), false);
}

TEST(ProtoMessageTest, RefusesNamesAndValuesAFieldCannotTake)
{
    std::shared_ptr<ProtoEnv> env = TestEnv();
    {
        platform::ScopedLogCapture capture;
        EXPECT_FALSE(ProtoMessage::Create(env, "LoginMessage.Nope").IsValid());
        EXPECT_FALSE(ProtoMessage::Create(nullptr, "LoginMessage.UserRequestLoginCmd").IsValid());
        EXPECT_TRUE(capture.contains("unknown message \"LoginMessage.Nope\""));
        EXPECT_TRUE(capture.contains("no schema environment"));
    }
    ProtoMessage m = ProtoMessage::Create(env, "dawnpike.test.AllTypes");
    struct Case {
        const char* name;
        bool (*write)(ProtoMessage&);
        const char* logged;
    };
    const Case cases[] = {
        {"unknown field", [](ProtoMessage& x) { return x.SetInteger("nope", 1); }, "\"dawnpike.test.AllTypes\" has no field \"nope\""},
        {"int32 range", [](ProtoMessage& x) { return x.SetInteger("i32", 1LL << 31); }, "field \"i32\" of \"dawnpike.test.AllTypes\" cannot hold 2147483648"},
        {"negative unsigned", [](ProtoMessage& x) { return x.SetInteger("u32", -1); }, "cannot hold -1"},
        {"real into integer", [](ProtoMessage& x) { return x.SetReal("i32", 1.5); }, "does not hold a real number"},
        {"integer into text", [](ProtoMessage& x) { return x.SetInteger("text", 1); }, "does not hold an integer"},
        {"text not a number", [](ProtoMessage& x) { return x.SetText("i64", "12x"); }, "wants an integer, got \"12x\""},
        {"integer text too large", [](ProtoMessage& x) { return x.SetText("i64", "9223372036854775808"); }, "wants an integer"},
        {"enum name", [](ProtoMessage& x) { return x.SetText("color", "PINK"); }, "has no enum value \"PINK\""},
        {"enum number", [](ProtoMessage& x) { return x.SetInteger("color", 9); }, "has no enum value 9"},
        {"boolean", [](ProtoMessage& x) { return x.SetInteger("flag", 2); }, "is a boolean"},
        {"bytes into integer", [](ProtoMessage& x) { return x.SetBytes("i32", "a", 1); }, "does not hold bytes"},
        {"message of a scalar", [](ProtoMessage& x) { return x.MutableMessage("i32").IsValid(); }, "is not a message"},
        {"read-only view", [](ProtoMessage& x) { return x.GetMessage("where").SetInteger("x", 1); }, "read-only view"},
    };
    for (const Case& c : cases) {
        platform::ScopedLogCapture capture;
        EXPECT_FALSE(c.write(m)) << c.name;
        EXPECT_TRUE(capture.contains(c.logged)) << c.name << ": " << capture.text();
    }
    std::string bytes;
    ASSERT_TRUE(m.Serialize(&bytes));
    EXPECT_EQ(bytes, "") << "a refused write leaves nothing behind";
    platform::ScopedLogCapture capture;
    EXPECT_EQ(m.GetInteger("text"), 0);
    EXPECT_EQ(m.GetText("nope"), "");
    EXPECT_TRUE(capture.contains("does not hold an integer"));
    EXPECT_TRUE(capture.contains("has no field \"nope\""));
}

TEST(ProtoMessageTest, ParseRefusesBadPayloadsAndLeavesTheMessageEmpty)
{
    std::shared_ptr<ProtoEnv> env = TestEnv();
    ProtoMessage m = ProtoMessage::Create(env, "dawnpike.test.NeedsId");
    const std::string good("\x08\x05", 2);
    ASSERT_TRUE(m.Parse(good.data(), good.size()));
    EXPECT_EQ(m.GetInteger("id"), 5);
    for (const std::string& bad : {std::string("\x08", 1), std::string("\x12\x01x", 3), std::string("\x0a\x01x", 3)}) {
        platform::ScopedLogCapture capture;
        EXPECT_FALSE(m.Parse(bad.data(), bad.size()));
        EXPECT_FALSE(m.Has("id"));
        EXPECT_TRUE(capture.contains("protobuf: cannot read \"dawnpike.test.NeedsId\""));
    }
    ProtoMessage empty = ProtoMessage::Create(env, "dawnpike.test.NeedsId");
    platform::ScopedLogCapture capture;
    std::string out;
    EXPECT_FALSE(empty.Serialize(&out));
    EXPECT_TRUE(capture.contains("lacks required fields: id"));
}
