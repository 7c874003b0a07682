#include "FakeJava.h"
#include "Jni.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
const char* const kClass = "com/example/Bridge";
}

class JniStandIn : public ::testing::Test {
protected:
    void SetUp() override { platform::FakeJava::GetInstance().reset(); }
    void TearDown() override { platform::FakeJava::GetInstance().reset(); }
};

TEST_F(JniStandIn, LookupNeedsTheExactSignature)
{
    platform::FakeJava& java = platform::FakeJava::GetInstance();
    java.addStaticMethod(kClass, "open", "(Ljava/lang/String;)V");
    EXPECT_TRUE(java.hasClass(kClass));
    EXPECT_FALSE(java.hasClass("com/example"));

    platform::StaticMethodInfo info;
    EXPECT_FALSE(platform::Jni::getStaticMethodInfo(info, kClass, "open", "()V"));
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_EQ(info.methodID, nullptr);
    EXPECT_FALSE(platform::Jni::getStaticMethodInfo(info, "com/other/Bridge", "open", "(Ljava/lang/String;)V"));
    EXPECT_FALSE(platform::Jni::getStaticMethodInfo(info, nullptr, "open", "()V"));

    ASSERT_TRUE(platform::Jni::getStaticMethodInfo(info, kClass, "open", "(Ljava/lang/String;)V"));
    EXPECT_EQ(info.env, platform::Jni::getEnv());
    ASSERT_NE(info.classID, nullptr);
    EXPECT_EQ(info.classID->name(), kClass);
    EXPECT_EQ(info.methodID->name, "open");
    info.env->DeleteLocalRef(info.classID);

    java.removeStaticMethod(kClass, "open", "(Ljava/lang/String;)V");
    EXPECT_FALSE(platform::Jni::getStaticMethodInfo(info, kClass, "open", "(Ljava/lang/String;)V"));
}

TEST_F(JniStandIn, CallsAreLoggedWithTheirArgumentsAndRunTheBody)
{
    platform::FakeJava& java = platform::FakeJava::GetInstance();
    std::vector<platform::JavaValue> seen;
    java.addStaticMethod(kClass, "pay", "(Ljava/lang/String;IZ)V", [&](const std::vector<platform::JavaValue>& args) {
        seen = args;
        return platform::JavaValue();
    });

    platform::StaticMethodInfo info;
    ASSERT_TRUE(platform::Jni::getStaticMethodInfo(info, kClass, "pay", "(Ljava/lang/String;IZ)V"));
    size_t refs = info.env->getLocalRefCount();
    platform::JString* text = info.env->NewStringUTF("order-7");
    EXPECT_EQ(info.env->getLocalRefCount(), refs + 1);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, text, int32_t(42), true);
    info.env->DeleteLocalRef(text);
    info.env->DeleteLocalRef(info.classID);
    EXPECT_EQ(info.env->getLocalRefCount(), refs - 1);

    auto calls = java.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].methodName, "pay");
    ASSERT_EQ(calls[0].args.size(), 3u);
    EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "order-7");
    EXPECT_EQ(std::get<int32_t>(calls[0].args[1]), 42);
    EXPECT_EQ(std::get<bool>(calls[0].args[2]), true);
    EXPECT_EQ(seen.size(), 3u);

    java.clearCalls();
    EXPECT_TRUE(java.calls().empty());
    EXPECT_TRUE(java.hasStaticMethod(kClass, "pay", "(Ljava/lang/String;IZ)V"));
}

TEST_F(JniStandIn, NullStringsAndUnknownReferences)
{
    platform::JniEnv* env = platform::Jni::getEnv();
    size_t refs = env->getLocalRefCount();
    EXPECT_EQ(env->NewStringUTF(nullptr), nullptr);
    env->DeleteLocalRef(nullptr);
    platform::JString stray("not from the env");
    env->DeleteLocalRef(&stray);
    EXPECT_EQ(env->getLocalRefCount(), refs);
    // A call through no method reaches nothing.
    env->CallStaticVoidMethod(nullptr, nullptr);
    EXPECT_TRUE(platform::FakeJava::GetInstance().calls().empty());
}

TEST_F(JniStandIn, EachThreadHasItsOwnEnvironment)
{
    platform::JniEnv* mine = platform::Jni::getEnv();
    platform::JniEnv* theirs = nullptr;
    std::thread([&] { theirs = platform::Jni::getEnv(); }).join();
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(mine, platform::Jni::getEnv());
}
