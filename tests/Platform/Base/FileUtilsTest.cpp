#include "FileUtils.h"
#include "Log.h"
#include "TableWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using platform::FileUtils;
using testsupport::TempDir;
using testsupport::writeFile;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::GetInstance().reset(); }
    void TearDown() override { FileUtils::GetInstance().reset(); }
    TempDir writable;
    TempDir package;
};

TEST_F(FileUtilsTest, WritableFolderIsSearchedBeforeThePackage)
{
    FileUtils& fu = FileUtils::GetInstance();
    ASSERT_TRUE(writeFile(package.file("dbc/npc.dbc"), "package"));
    ASSERT_TRUE(writeFile(package.file("only-package.txt"), "p"));
    ASSERT_TRUE(writeFile(writable.file("dbc/npc.dbc"), "update"));
    fu.setSearchPaths({package.path()});
    fu.setWritablePath(writable.path());

    EXPECT_EQ(fu.getStringFromFile("dbc/npc.dbc"), "update");
    EXPECT_EQ(fu.getStringFromFile("only-package.txt"), "p");
    EXPECT_EQ(fu.fullPathForFilename("dbc/npc.dbc"), writable.file("dbc/npc.dbc"));

    std::vector<unsigned char> fromPackage = fu.getDataFromPackage("dbc/npc.dbc");
    EXPECT_EQ(std::string(fromPackage.begin(), fromPackage.end()), "package");
}

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderAndAbsolutePathsAsGiven)
{
    FileUtils& fu = FileUtils::GetInstance();
    TempDir second;
    ASSERT_TRUE(writeFile(second.file("a.txt"), "second"));
    ASSERT_TRUE(writeFile(package.file("a.txt"), "first"));
    fu.setSearchPaths({package.path(), second.path()});
    EXPECT_EQ(fu.getStringFromFile("a.txt"), "first");
    fu.addSearchPath(second.path(), true);
    EXPECT_EQ(fu.getStringFromFile("a.txt"), "second");

    EXPECT_EQ(fu.getStringFromFile(second.file("a.txt")), "second");
    EXPECT_TRUE(fu.isFileExist(second.file("a.txt")));
}

TEST_F(FileUtilsTest, MissesGiveEmptyResults)
{
    FileUtils& fu = FileUtils::GetInstance();
    fu.setSearchPaths({package.path()});
    EXPECT_TRUE(fu.getDataFromFile("nothing.dbc").empty());
    EXPECT_TRUE(fu.fullPathForFilename("").empty());
    EXPECT_FALSE(fu.isFileExist("nothing.dbc"));
    // A folder is not a file.
    ASSERT_TRUE(testsupport::makeDirs(package.file("dir")));
    EXPECT_FALSE(fu.isFileExist("dir"));
    EXPECT_TRUE(fu.getDataFromFile("dir").empty());
}

TEST(LogTest, CaptureSeesFormattedLinesAndRestoresTheSink)
{
    {
        platform::ScopedLogCapture capture;
        platform::log("value=%d name=%s", 42, "npc");
        EXPECT_TRUE(capture.contains("value=42 name=npc"));
        EXPECT_EQ(capture.lines(), 1);
        {
            platform::ScopedLogCapture inner;
            platform::log("inner");
            EXPECT_TRUE(inner.contains("inner"));
        }
        platform::log("outer again");
        EXPECT_TRUE(capture.contains("outer again"));
        EXPECT_FALSE(capture.contains("inner"));
    }
}
