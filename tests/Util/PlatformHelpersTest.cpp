/*
 * Runs the platform helpers and checks what they leave behind: URLs opened by the application,
 * calls received by the fake Java side, lines in the captured log, bytes in a file. The
 * application, Java, file and director objects are shared by the whole process, so the tests using
 * them reset them before the first call and again at the end. Time is handled in two ways:
 * formatting gets a fixed date, while live clock reads are only held to bounds.
 */
#include "DXSysTime.h"
#include "ZRPlatformUtil.h"
#include "ZRPlatformUtilAndroid.h"
#include "ZRUtil.h"
#include "ZRWatch.h"

#include "Application.h"
#include "Director.h"
#include "FakeJava.h"
#include "FileUtils.h"
#include "Jni.h"
#include "Log.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/time.h>

namespace {
const char* const kClass = "com/qelo/util/ApkUpdate";
const char* const kMethod = "GoToDownloadNew";
const char* const kSignature = "(Ljava/lang/String;)V";

// Binary mode keeps line feeds and non-ASCII bytes exactly as written. A file that cannot be
// opened reads as an empty string, which then fails the caller's searches.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(PlatformHelpers, SingletonsAreTheGlobals)
{
    // These compare addresses, so an accessor that built an object of its own would fail even if
    // that object behaved the same.
    EXPECT_EQ(ZRPlatformUtil::GetInstance(), &g_ZRPlatformUtil);
    EXPECT_EQ(ZRPlatformUtilAndroid::GetInstance(), &g_ZRPlatformUtilAndroid);
    EXPECT_EQ(ZRUtil::GetInstance(), &g_ZRUtil);
    ZRWatch watch;
    (void)watch;
}

TEST(PlatformHelpers, GoToDownloadNewOpensOnlyWebAddresses)
{
    struct Case {
        const char* address;
        bool opened;
    };
    // Only the http and https schemes pass, in either case, and the scheme has to begin at the
    // first character: one leading space is enough to refuse the last address.
    const Case cases[] = {
        {"https://example.com/app.apk", true},
        {"http://example.com/app.apk", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"javascript:alert(1)", false},
        {"file:///data/data/app/secret", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"market://details?id=x", false},
        {"", false},
        {" https://example.com", false},
    };
    platform::Application& app = platform::Application::getInstance();
    for (const Case& c : cases) {
        // A reset for each address makes the count 0 or 1 instead of a running total, and clears
        // the last URL left by the previous case.
        app.reset();
        platform::ScopedLogCapture log;
        ZRPlatformUtil::GetInstance()->GoToDownloadNew(c.address);
        EXPECT_EQ(app.getOpenedURLCount(), c.opened ? 1 : 0) << c.address;
        if (c.opened)
            EXPECT_EQ(app.getLastOpenedURL(), c.address);
        else
            EXPECT_TRUE(log.contains("refused")) << c.address;
    }
    app.reset();
}

TEST(PlatformHelpers, AndroidDownloadCallsTheJavaHelperOnce)
{
    platform::FakeJava& java = platform::FakeJava::GetInstance();
    java.reset();
    java.addStaticMethod(kClass, kMethod, kSignature);
    // Taken before the call, so that the comparison below shows the helper leaves no extra JNI
    // local references behind.
    size_t refsBefore = platform::Jni::getEnv()->getLocalRefCount();

    platform::ScopedLogCapture log;
    ZRPlatformUtilAndroid::GetInstance()->GoToDownloadNew("https://example.com/new.apk");

    auto calls = java.calls();
    // Stops the test here if the call is missing, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, kClass);
    EXPECT_EQ(calls[0].methodName, kMethod);
    EXPECT_EQ(calls[0].signature, kSignature);
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "https://example.com/new.apk");
    EXPECT_EQ(platform::Jni::getEnv()->getLocalRefCount(), refsBefore);
    // The whole log is compared, so order and line feeds count too. Non-ASCII text is given as
    // byte escapes to keep the comparison independent of this source file's encoding.
    EXPECT_EQ(log.text(),
              "ZRPlatformUtilAndroid::GoToDownloadNew\n"
              "jni->com/qelo/util/ApkUpdate-GoToDownloadNew/callJni:\xb4\xcb\xba\xaf\xca\xfd\xb4\xe6\xd4\xda\n"
              "jni-java\xba\xaf\xca\xfd\xd6\xb4\xd0\xd0\xcd\xea\xb1\xcf\n");
    java.reset();
}

TEST(PlatformHelpers, AndroidDownloadWithoutTheJavaHelper)
{
    platform::FakeJava& java = platform::FakeJava::GetInstance();
    java.reset();
    java.addStaticMethod(kClass, kMethod, "()V"); // another signature does not count

    platform::ScopedLogCapture log;
    ZRPlatformUtilAndroid::GetInstance()->GoToDownloadNew("https://example.com/new.apk");
    EXPECT_TRUE(java.calls().empty());
    // Only the middle line differs from the successful run; the closing line is logged even though
    // no Java method was called.
    EXPECT_EQ(log.text(),
              "ZRPlatformUtilAndroid::GoToDownloadNew\n"
              "jni->com/qelo/util/ApkUpdate-GoToDownloadNew/callJni:\xb4\xcb\xba\xaf\xca\xfd\xb2\xbb\xb4\xe6\xd4\xda\n"
              "jni-java\xba\xaf\xca\xfd\xd6\xb4\xd0\xd0\xcd\xea\xb1\xcf\n");

    // With the right signature registered, an empty call list can now only come from the address
    // being refused.
    java.addStaticMethod(kClass, kMethod, kSignature);
    log.clear();
    ZRPlatformUtilAndroid::GetInstance()->GoToDownloadNew("file:///sdcard/evil.apk");
    EXPECT_TRUE(java.calls().empty());
    EXPECT_TRUE(log.contains("refused"));
    java.reset();
}

TEST(PlatformHelpers, ErrorEntryBytes)
{
    std::tm when{};
    when.tm_mon = 2; // counted from 0: March
    when.tm_mday = 7;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 30;
    // Each time field is padded to two digits. The literals are split because a hex escape takes
    // every hex digit that follows: "\xc2" joined to "07" would be read as one longer escape.
    const std::string expected = "\xca\xe4\xb3\xf6\xd0\xc5\xcf\xa2:boom\n"
                                 " time:03\xd4\xc2" "07\xc8\xd5" "09\xb5\xe3" "05\xb7\xd6" "30\xc3\xeb"
                                 "--------------------------------------------\n\n";
    EXPECT_EQ(ZRUtil::FormatErrorEntry("boom", when), expected);

    // A long message is cut so that the entry holds 499 characters before its line feed.
    std::string entry = ZRUtil::FormatErrorEntry(std::string(2000, 'x'), when);
    EXPECT_EQ(entry.size(), 500u);
    EXPECT_EQ(entry.back(), '\n');
    // Index 498 is the last character before the line feed and still belongs to the message, so
    // the time and the dashes are lost to the cut as well.
    EXPECT_EQ(entry[498], 'x');
}

TEST(PlatformHelpers, OutputErrorAppendsInTheWritableFolder)
{
    testsupport::TempDir dir;
    platform::FileUtils& files = platform::FileUtils::GetInstance();
    files.reset();
    files.setWritablePath(dir.path());

    ZRUtil::GetInstance()->outputError("first");
    ZRUtil::GetInstance()->outputError("second");
    std::string text = readAll(dir.file("GameClientException.txt"));
    // Position 0 means the first entry opens the file. Finding the second entry too shows that the
    // later call appended and did not overwrite.
    EXPECT_EQ(text.find("\xca\xe4\xb3\xf6\xd0\xc5\xcf\xa2:first\n time:"), 0u);
    EXPECT_NE(text.find("\xca\xe4\xb3\xf6\xd0\xc5\xcf\xa2:second\n time:"), std::string::npos);

    // These parent folders do not exist, so the open fails, and the log is where that failure has
    // to show.
    files.setWritablePath(dir.file("no/such/folder"));
    platform::ScopedLogCapture log;
    ZRUtil::GetInstance()->outputError("lost");
    EXPECT_TRUE(log.contains("cannot open"));
    files.reset();
}

TEST(PlatformHelpers, WallClockReads)
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    // The reference is read before the helper's clock, which is what allows the "not less than"
    // check and the unsigned subtraction below.
    uint64_t reference = uint64_t(tv.tv_sec) * 1000u + uint64_t(tv.tv_usec) / 1000u;
    uint64_t ms = DXSysTime::GetSysMillisecond();
    // No 32-bit value can exceed this bound, so a millisecond count cut to 32 bits fails here.
    EXPECT_GT(ms, uint64_t(1) << 32);
    EXPECT_GE(ms, reference);
    EXPECT_LT(ms - reference, 1000u);
    int64_t s = DXSysTime::GetTVSecond();
    // One second of slack covers the clock ticking over between the two reads.
    EXPECT_LE(s - int64_t(tv.tv_sec), 1);
    int day = DXSysTime::GetDayOfMonth();
    EXPECT_GE(day, 1);
    EXPECT_LE(day, 31);
}

TEST(PlatformHelpers, DeviceFramesAreTheDirectorsCount)
{
    platform::Director& director = platform::Director::getInstance();
    director.reset();
    EXPECT_EQ(GetDeviceFrames(), 0u);
    director.drawFrame();
    director.drawFrame();
    EXPECT_EQ(GetDeviceFrames(), 2u);
    director.reset();
}
