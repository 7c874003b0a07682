#include "BinaryCursor.h"
#include "TableWriter.h"
#include "ZRFileUtils.h"

#include <gtest/gtest.h>

using testsupport::TableWriter;

TEST(BinaryCursorTest, ReadsEveryFieldKindAndMovesByItsWidth)
{
    TableWriter w(2, int32_t(0xDEADBEEF));
    for (int row = 0; row < 2; ++row)
        w.i32(-5).f32(1.5f).i64((int64_t(1) << 40) + 3).text64("abc").str("xy").str("");
    BinaryCursor c(w.bytes());
    int32_t header = 0, rows = 0;
    ASSERT_TRUE(c.readInt(header));
    ASSERT_TRUE(c.readInt(rows));
    EXPECT_EQ(uint32_t(header), 0xDEADBEEFu);
    ASSERT_EQ(rows, 2);
    for (int row = 0; row < rows; ++row) {
        int32_t i = 0;
        float f = 0;
        int64_t l = 0;
        std::string t, s, e;
        ASSERT_TRUE(c.readInt(i) && c.readFloat(f) && c.readInt64(l) && c.readText64(t));
        size_t before = c.offset();
        ASSERT_TRUE(c.readString(s));
        EXPECT_EQ(c.offset() - before, 4u + 3u);
        ASSERT_TRUE(c.readString(e));
        EXPECT_EQ(i, -5);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(l, (int64_t(1) << 40) + 3);
        EXPECT_EQ(t, "abc");
        EXPECT_EQ(s, "xy");
        EXPECT_EQ(e, "");
    }
    EXPECT_EQ(c.remaining(), 0u);
    EXPECT_TRUE(c.ok());
}

TEST(BinaryCursorTest, MalformedInputFailsWithoutReadingPastTheEnd)
{
    struct Case {
        const char* name;
        TableWriter bytes;
    };
    std::vector<Case> cases = {
        {"string length 0", TableWriter(1).strWithLength(0, "")},
        {"string length past end", TableWriter(1).strWithLength(0xFFFFFFFFu, "ab")},
        {"int cut short", TableWriter(1).raw(std::string("\x01\x02", 2))},
        {"text64 cut short", TableWriter(1).raw(std::string(63, 'A'))},
    };
    for (Case& k : cases) {
        // Copy to an exactly sized heap buffer so the sanitizer sees any over-read.
        std::vector<unsigned char> exact(k.bytes.bytes());
        BinaryCursor c(exact.data() + 8, exact.size() - 8);
        std::string s;
        int32_t i = 0;
        bool read = (k.name[0] == 's') ? c.readString(s) : (k.name[0] == 'i') ? c.readInt(i) : c.readText64(s);
        EXPECT_FALSE(read) << k.name;
        EXPECT_FALSE(c.ok()) << k.name;
        // Once failed, the cursor stays failed.
        EXPECT_FALSE(c.readBytes(&i, 1, 1)) << k.name;
    }
}

TEST(BinaryCursorTest, Text64WithoutNulIsSixtyFourCharacters)
{
    TableWriter w;
    w.raw(std::string(64, 'A'));
    std::vector<unsigned char> exact(w.bytes().begin() + 8, w.bytes().end());
    BinaryCursor c(exact);
    char field[65];
    ASSERT_TRUE(c.readText64(field));
    EXPECT_EQ(std::string(field), std::string(64, 'A'));
}

TEST(BinaryCursorTest, CountZeroCopiesNothing)
{
    unsigned char src[4] = {1, 2, 3, 4};
    int dst = 77;
    BinaryCursor c(src, 4);
    EXPECT_TRUE(c.readBytes(&dst, 4, 0));
    EXPECT_EQ(dst, 77);
    EXPECT_EQ(c.offset(), 0u);

    const char* cur = reinterpret_cast<const char*>(src);
    EXPECT_EQ(ZRFileUtils::fread(&dst, 4, 0, cur), cur);
    EXPECT_EQ(dst, 77);
}

TEST(ZRFileUtilsTest, PrimitivesMoveTheCursorAsTheFileLayoutSays)
{
    TableWriter w(1);
    w.i32(-9).f32(2.25f).str("hello").str("");
    const char* cur = reinterpret_cast<const char*>(w.bytes().data()) + 8;
    int i = 0;
    float f = 0;
    std::string s = "x", e = "x";
    const char* p = ZRFileUtils::freadInt(i, cur);
    p = ZRFileUtils::freadFloat(f, p);
    const char* beforeString = p;
    p = ZRFileUtils::freadString(s, p);
    EXPECT_EQ(p - beforeString, 4 + 6);
    p = ZRFileUtils::freadString(e, p);
    EXPECT_EQ(i, -9);
    EXPECT_EQ(f, 2.25f);
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(e, "");
    EXPECT_EQ(p, reinterpret_cast<const char*>(w.bytes().data()) + w.size());
}
