#include "ZRFileUtils.h"

#include "Log.h"
#include "TableWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testsupport::TempDir;
using testsupport::writeFile;

TEST(ZRFileUtilsFolder, SplitFileName)
{
    struct Case {
        const char* path;
        bool result;
        const char* folder;
        const char* base; // "?" = untouched
        const char* ext;
    };
    const Case cases[] = {
        {"dir/sub/Name.PNG", true, "dir/sub/", "Name", "png"},
        {"/abs/a.b.TxT", true, "/abs/", "a.b", "txt"},
        {"dir/.hidden", true, "dir/", "", "hidden"},
        {"dir/name.", true, "dir/", "name", ""},
        {"Name.png", false, "", "?", "?"},
        {"dir/noext", false, "dir/", "?", "?"},
        {"a.b/c", false, "a.b/", "?", "?"},
        {"", false, "", "?", "?"},
    };
    for (const Case& c : cases) {
        std::string folder = "old", base = "?", ext = "?";
        EXPECT_EQ(ZRFileUtils::splitFileName(c.path, folder, base, ext), c.result) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(base, c.base) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(ZRFileUtilsFolder, GetFilePathJoinsWithOneSlash)
{
    char out[64];
    EXPECT_STREQ(ZRFileUtils::get_file_path("a/", "b", out), "a/b");
    EXPECT_STREQ(ZRFileUtils::get_file_path("a", "b", out), "a/b");
    EXPECT_EQ(ZRFileUtils::get_file_path(std::string("a/"), std::string("b")), "a/b");
    EXPECT_EQ(ZRFileUtils::get_file_path(std::string(""), std::string("b")), "/b");
}

TEST(ZRFileUtilsFolder, KindsDoNotFollowLinks)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("f"), "x"));
    ASSERT_EQ(::mkdir(dir.file("d").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(dir.file("d").c_str(), dir.file("linkToDir").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("f").c_str(), dir.file("linkToFile").c_str()), 0);

    EXPECT_TRUE(ZRFileUtils::is_file(dir.file("f").c_str()));
    EXPECT_FALSE(ZRFileUtils::is_dir(dir.file("f").c_str()));
    EXPECT_TRUE(ZRFileUtils::is_dir(dir.file("d").c_str()));
    EXPECT_FALSE(ZRFileUtils::is_dir(dir.file("linkToDir").c_str()));
    EXPECT_FALSE(ZRFileUtils::is_file(dir.file("linkToFile").c_str()));
    EXPECT_FALSE(ZRFileUtils::is_file(dir.file("missing").c_str()));
    EXPECT_FALSE(ZRFileUtils::is_dir(nullptr));

    EXPECT_TRUE(ZRFileUtils::is_special_dir("."));
    EXPECT_TRUE(ZRFileUtils::is_special_dir(".."));
    EXPECT_FALSE(ZRFileUtils::is_special_dir("..."));
    EXPECT_FALSE(ZRFileUtils::is_special_dir(".hidden"));
}

TEST(ZRFileUtilsFolder, GetFileNameArrayListsEveryEntry)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("a.txt"), "1"));
    ASSERT_TRUE(writeFile(dir.file(".hidden"), "2"));
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);

    platform::ScopedLogCapture log;
    int count = -1;
    char** names = ZRFileUtils::getFileNameArray(dir.path().c_str(), &count);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(count, 5);
    std::vector<std::string> listed(names, names + count);
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);

    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{".", "..", ".hidden", "a.txt", "sub"}));
    EXPECT_EQ(log.lines(), 5);
    // "第1个文件:" in GBK, numbered from 1.
    EXPECT_TRUE(log.contains("\xb5\xda" "1\xb8\xf6\xce\xc4\xbc\xfe:"));
    EXPECT_TRUE(log.contains("\xb5\xda" "5\xb8\xf6\xce\xc4\xbc\xfe:"));
}

TEST(ZRFileUtilsFolder, GetFileNameArrayOfAMissingFolder)
{
    platform::ScopedLogCapture log;
    int count = 7;
    EXPECT_EQ(ZRFileUtils::getFileNameArray("/nonexistent/folder/xyz", &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ZRFileUtils::getFileNameArray(nullptr, &count), nullptr);
    EXPECT_TRUE(log.contains("Cannot open directory:/nonexistent/folder/xyz"));
}

namespace {

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A chain of folders below root whose full path exceeds the system's path limit, built step by
// step relative to each parent; a file sits at the bottom. Returns the chain's length in bytes.
size_t makeDeepChain(const std::string& root)
{
    const std::string name(200, 'd');
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    size_t length = root.size();
    for (int level = 0; level < 21 && fd >= 0; ++level) {
        ::mkdirat(fd, name.c_str(), 0755);
        int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = child;
        length += 1 + name.size();
    }
    if (fd < 0)
        return 0;
    int file = ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT, 0644);
    if (file >= 0)
        ::close(file);
    ::close(fd);
    return file >= 0 ? length : 0;
}

} // namespace

TEST(ZRFileUtilsFolder, DeleteFileEmptiesTheTreeAndNeverFollowsLinks)
{
    TempDir outside;
    ASSERT_TRUE(writeFile(outside.file("keep/precious.txt"), "do not delete"));

    TempDir dir;
    const std::string root = dir.file("root");
    ASSERT_TRUE(writeFile(root + "/a.txt", "1"));
    ASSERT_TRUE(writeFile(root + "/.hidden", "2"));
    ASSERT_TRUE(writeFile(root + "/sub/deeper/b.txt", "3"));
    ASSERT_TRUE(writeFile(root + "/sub/.dot/c", "4"));
    ASSERT_EQ(::mkdir((root + "/emptyDir").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(outside.file("keep").c_str(), (root + "/sub/linkToOutside").c_str()), 0);
    ASSERT_EQ(::symlink(outside.file("keep/precious.txt").c_str(), (root + "/linkToFile").c_str()), 0);
    ASSERT_EQ(::symlink("/nonexistent/target", (root + "/dangling").c_str()), 0);
    ASSERT_GT(makeDeepChain(root), 4200u);

    platform::ScopedLogCapture log;
    EXPECT_TRUE(ZRFileUtils::delete_file(root.c_str())) << log.text();

    EXPECT_TRUE(ZRFileUtils::is_dir(root.c_str()));
    int count = 0;
    char** names = ZRFileUtils::getFileNameArray(root.c_str(), &count);
    ASSERT_NE(names, nullptr);
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
    EXPECT_EQ(count, 2); // "." and ".."

    EXPECT_TRUE(exists(outside.file("keep/precious.txt")));
    EXPECT_TRUE(ZRFileUtils::is_dir(outside.file("keep").c_str()));
}

TEST(ZRFileUtilsFolder, DeleteFileOfAFileOrALinkItself)
{
    TempDir outside;
    ASSERT_TRUE(writeFile(outside.file("target/t.txt"), "t"));
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("f.txt"), "x"));
    ASSERT_EQ(::symlink(outside.file("target").c_str(), dir.file("link").c_str()), 0);

    EXPECT_TRUE(ZRFileUtils::delete_file(dir.file("f.txt").c_str()));
    EXPECT_FALSE(exists(dir.file("f.txt")));
    // A link given as the path is removed; its target folder keeps its contents.
    EXPECT_TRUE(ZRFileUtils::delete_file(dir.file("link").c_str()));
    EXPECT_FALSE(exists(dir.file("link")));
    EXPECT_TRUE(exists(outside.file("target/t.txt")));
}

TEST(ZRFileUtilsFolder, DeleteFileOfAMissingPathIsLogged)
{
    platform::ScopedLogCapture log;
    EXPECT_FALSE(ZRFileUtils::delete_file("/nonexistent/path/xyz"));
    EXPECT_TRUE(log.contains("remove file /nonexistent/path/xyz failed!"));
    EXPECT_FALSE(ZRFileUtils::delete_file(nullptr));
}
