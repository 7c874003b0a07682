#include "LuabindTestData.h"
#include "Log.h"
#include "ProtoEnv.h"

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

using luabindtest::ReadData;

namespace {

bool Register(ProtoEnv& env, const std::string& bytes, std::string* error = nullptr)
{
    return env.RegisterFileSet(bytes.data(), bytes.size(), "test", error);
}

} // namespace

TEST(ProtoEnvTest, RegistrationsAccumulateAndImportsResolveAcrossThem)
{
    ProtoEnv env;
    EXPECT_FALSE(Register(env, ReadData("extra.pb"))) << "its import is not registered yet";
    ASSERT_TRUE(Register(env, ReadData("common.pb")));
    ASSERT_TRUE(Register(env, ReadData("extra.pb")));
    const google::protobuf::Descriptor* marker = env.FindMessage("dawnpike.extra.Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->FindFieldByName("at")->message_type(), env.FindMessage("dawnpike.common.Point"));
    EXPECT_EQ(env.FileCount(), 2u);
}

TEST(ProtoEnvTest, RefusedSetsLeaveTheEnvironmentAsItWas)
{
    const std::string all = ReadData("all.pb");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"same file again", ReadData("common.pb"), "\"test_common.proto\" is already registered"},
        {"a set that repeats a registered import", all, "already registered"},
        {"a message another file defines", ReadData("clash.pb"), "\"dawnpike.common.Point\" is already defined"},
        {"an enum value beside another enum's", ReadData("clash_value.pb"), "\"dawnpike.common.GREEN\" is already defined"},
        {"not a descriptor set", "\x0a\x05hello", "malformed"},
        {"a truncated set", all.substr(0, all.size() / 2), "malformed"},
        {"empty bytes", "", "empty"},
    };
    for (const Case& c : cases) {
        ProtoEnv env;
        ASSERT_TRUE(Register(env, ReadData("common.pb")));
        platform::ScopedLogCapture capture;
        std::string error;
        EXPECT_FALSE(Register(env, c.bytes, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(capture.contains("refused descriptor set")) << c.name;
        EXPECT_EQ(env.FileCount(), 1u) << c.name;
        EXPECT_EQ(env.FindMessage("dawnpike.test.AllTypes"), nullptr) << c.name;
        const google::protobuf::Descriptor* point = env.FindMessage("dawnpike.common.Point");
        ASSERT_NE(point, nullptr) << c.name;
        EXPECT_NE(point->FindFieldByName("x"), nullptr) << c.name;
        // What was refused can still be registered once its obstacle is gone.
        EXPECT_TRUE(Register(env, ReadData("extra.pb"))) << c.name;
    }
}

TEST(ProtoEnvTest, ASetIsAllOrNothing)
{
    // The first file is sound; the second imports a file nobody has.
    google::protobuf::FileDescriptorSet set;
    google::protobuf::FileDescriptorProto* good = set.add_file();
    good->set_name("good.proto");
    good->set_package("dawnpike.good");
    good->add_message_type()->set_name("Fine");
    google::protobuf::FileDescriptorProto* bad = set.add_file();
    bad->set_name("bad.proto");
    bad->add_dependency("missing.proto");
    bad->add_message_type()->set_name("Broken");

    ProtoEnv env;
    std::string error;
    EXPECT_FALSE(Register(env, set.SerializeAsString(), &error));
    EXPECT_NE(error.find("\"bad.proto\" imports \"missing.proto\""), std::string::npos) << error;
    EXPECT_EQ(env.FindMessage("dawnpike.good.Fine"), nullptr);
    EXPECT_EQ(env.FileCount(), 0u);

    // Files may come in any order within a set; imports are built first.
    google::protobuf::FileDescriptorSet reversed;
    google::protobuf::FileDescriptorProto* user = reversed.add_file();
    user->set_name("user.proto");
    user->add_dependency("good.proto");
    *reversed.add_file() = *good;
    EXPECT_TRUE(Register(env, reversed.SerializeAsString(), &error)) << error;
    EXPECT_NE(env.FindMessage("dawnpike.good.Fine"), nullptr);
}

TEST(ProtoEnvTest, RefusesAFileNamedTwiceInOneSet)
{
    google::protobuf::FileDescriptorSet set;
    for (const char* package : {"one", "two"}) {
        google::protobuf::FileDescriptorProto* file = set.add_file();
        file->set_name("twice.proto");
        file->set_package(package);
    }
    ProtoEnv env;
    std::string error;
    EXPECT_FALSE(Register(env, set.SerializeAsString(), &error));
    EXPECT_NE(error.find("appears twice"), std::string::npos) << error;
    EXPECT_EQ(env.FileCount(), 0u);
}
