#include "Log.h"
#include "Md5.h"
#include "ServerStringUtil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string hexOf(const unsigned char digest[16])
{
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

std::string md5InPieces(const std::string& data, size_t piece)
{
    md5_state_t state;
    md5_init(&state);
    for (size_t at = 0; at < data.size(); at += piece)
        md5_append(&state, (const unsigned char*)data.data() + at, std::min(piece, data.size() - at));
    unsigned char digest[16];
    md5_finish(&state, digest);
    return hexOf(digest);
}

// Bytes that differ at every offset, so a block processed twice or skipped shows.
std::string patternBytes(size_t n)
{
    std::string s(n, '\0');
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = char(x);
    }
    return s;
}

} // namespace

TEST(Md5Test, Rfc1321Suite)
{
    const char* suite[][2] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto& c : suite) {
        std::string s = c[0];
        EXPECT_EQ(ServerStringUtil::MD5(s.data(), int(s.size())), c[1]) << '"' << s << '"';
        EXPECT_EQ(md5InPieces(s, 1), c[1]) << '"' << s << '"';
    }
    EXPECT_EQ(ServerStringUtil::MD5(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
    platform::ScopedLogCapture log;
    EXPECT_EQ(ServerStringUtil::MD5(nullptr, 3), "");
    EXPECT_EQ(ServerStringUtil::MD5("abc", -1), "");
    EXPECT_EQ(log.lines(), 2) << log.text();
}

TEST(Md5Test, PiecewiseAppendsEqualOneShotAroundTheBlockAndPaddingEdges)
{
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        std::string data = patternBytes(length);
        std::string oneShot = ServerStringUtil::MD5(data.data(), int(data.size()));
        for (size_t piece : {1u, 3u, 63u, 64u, 65u})
            EXPECT_EQ(md5InPieces(data, piece), oneShot) << "length " << length << " piece " << piece;
    }
    // Known digests at the padding edges (a run of 'a').
    EXPECT_EQ(ServerStringUtil::MD5(std::string(55, 'a').data(), 55), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(ServerStringUtil::MD5(std::string(56, 'a').data(), 56), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(ServerStringUtil::MD5(std::string(64, 'a').data(), 64), "014842d480b571495a4a0363793f7367");
}

TEST(Md5Test, BigFileCrossesChunksAndStartsAtTheCurrentPosition)
{
    testsupport::TempDir dir;
    const size_t size = 2 * ServerStringUtil::kBigFileChunk + 423817; // about 2.5 MB, 3 chunks
    std::string data = patternBytes(size);
    std::string path = dir.file("big.bin");
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
        std::fclose(f);
    }
    struct Case {
        size_t start;
    };
    const Case cases[] = {{0}, {1}, {ServerStringUtil::kBigFileChunk}, {size - 10}, {size}};
    for (const Case& c : cases) {
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fseek(f, long(c.start), SEEK_SET), 0);
        EXPECT_EQ(ServerStringUtil::MD5_BigFile(f),
                  ServerStringUtil::MD5(data.data() + c.start, int(size - c.start)))
            << "from " << c.start;
        std::fclose(f);
    }
    // A file of exactly one chunk ends on the chunk boundary.
    std::string exactPath = dir.file("exact.bin");
    {
        FILE* f = std::fopen(exactPath.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(data.data(), 1, ServerStringUtil::kBigFileChunk, f);
        std::fclose(f);
    }
    FILE* f = std::fopen(exactPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ServerStringUtil::MD5_BigFile(f), ServerStringUtil::MD5(data.data(), int(ServerStringUtil::kBigFileChunk)));
    std::fclose(f);
    platform::ScopedLogCapture log;
    EXPECT_EQ(ServerStringUtil::MD5_BigFile(nullptr), "");
    EXPECT_TRUE(log.contains("MD5_BigFile")) << log.text();
}
