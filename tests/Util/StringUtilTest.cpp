/*
 * Compresses known data with zlib and checks that StringUtil::ungZip either gives it back whole or
 * returns null with a length of 0 and a logged reason. The helpers form a chain: sampleText makes
 * the input, deflateStream compresses it piece by piece, and inflateBody takes ownership of the
 * array that ungZip returns. The captured log is part of the result, since it tells one kind of
 * failure from another.
 */
#include "StringUtil.h"

#include "Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <zlib.h>

namespace {

const int kGzip = 15 + 16; // window bits for a gzip wrapper
const int kZlib = 15;      // window bits for a zlib wrapper

// Deflates `total` bytes produced by `next(offset)` in pieces, so very large bodies never sit
// in memory uncompressed.
template <typename Next>
std::string deflateStream(size_t total, int windowBits, Next next)
{
    // Zeroed fields leave the allocator pointers null, which makes zlib use its default
    // allocation.
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out;
    char buffer[65536];
    size_t offset = 0;
    int flush = Z_NO_FLUSH;
    do {
        // The piece has to outlive the inner loop, because next_in points into it. An empty piece
        // before the total is reached would keep the outer loop from ending.
        std::string piece = next(offset, std::min<size_t>(total - offset, 1 << 20));
        offset += piece.size();
        // An empty body reaches its total on the first pass, so it is finished at once and still
        // yields a valid stream.
        flush = (offset == total) ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = (Bytef*)piece.data();
        z.avail_in = uInt(piece.size());
        // A completely filled buffer may mean that more output is waiting, so deflate runs again
        // until it leaves some room.
        do {
            z.next_out = (Bytef*)buffer;
            z.avail_out = sizeof(buffer);
            deflate(&z, flush);
            out.append(buffer, sizeof(buffer) - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

std::string deflateBytes(const std::string& data, int windowBits)
{
    return deflateStream(data.size(), windowBits,
                         [&](size_t at, size_t n) { return data.substr(at, n); });
}

// Readable text with a counter on every line: compressible, yet never a long run of one byte.
std::string sampleText(size_t n)
{
    std::string s;
    // The last line may run past n before the resize cuts it; the extra 64 bytes avoid a
    // reallocation for that.
    s.reserve(n + 64);
    // The product with 7919 has to fit an int, which holds up to about 271,000 lines; the 6 MiB
    // sample needs roughly 200,000.
    for (int line = 0; s.size() < n; ++line)
        s += "{\"id\":" + std::to_string(line) + ",\"name\":\"hero_" + std::to_string(line * 7919 % 1000) + "\"}\n";
    s.resize(n);
    return s;
}

struct Inflated {
    std::unique_ptr<char[]> bytes;
    size_t length = 0;
};

Inflated inflateBody(const std::string& body)
{
    Inflated r;
    // The array is released with delete[] through the unique_ptr. On failure it holds null.
    r.bytes.reset(StringUtil::ungZip(body, r.length));
    return r;
}

} // namespace

TEST(StringUtilTest, CodePageConversionGivesEmptyText)
{
    // Both directions return empty text whatever they are given, plain ASCII and null included.
    EXPECT_EQ(StringUtil::U2G("abc"), "");
    EXPECT_EQ(StringUtil::G2U("abc"), "");
    EXPECT_EQ(StringUtil::U2G(nullptr), "");
}

TEST(StringUtilTest, UngZipInflatesWholeGzipAndZlibBodies)
{
    struct Case {
        const char* name;
        std::string plain;
        int windowBits;
    };
    std::string binary = sampleText(5000);
    // One NUL in the middle and one as the last byte show that the returned length bounds the
    // data, not the first NUL.
    binary[10] = '\0';
    binary[4999] = '\0';
    const Case cases[] = {
        {"small gzip", "hello, world", kGzip},
        {"small zlib", "hello, world", kZlib},
        {"empty gzip", "", kGzip},
        {"40000 bytes gzip", sampleText(40000), kGzip},
        {"100000 bytes zlib", sampleText(100000), kZlib},
        {"binary with NULs", binary, kGzip},
        {"6 MiB gzip", sampleText(6 << 20), kGzip},
    };
    for (const Case& c : cases) {
        platform::ScopedLogCapture log;
        std::string body = deflateBytes(c.plain, c.windowBits);
        Inflated r = inflateBody(body);
        // A null result ends the test here, before the array is read.
        ASSERT_NE(r.bytes, nullptr) << c.name << ": " << log.text();
        ASSERT_EQ(r.length, c.plain.size()) << c.name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of text.
        EXPECT_TRUE(std::string(r.bytes.get(), r.length) == c.plain) << c.name;
        // The array has one byte more than the reported length, and that byte is the terminator.
        EXPECT_EQ(r.bytes[r.length], '\0') << c.name;
        EXPECT_EQ(log.lines(), 0) << c.name << ": " << log.text();
    }
    // The one-argument form gives the same NUL-terminated text.
    std::unique_ptr<char[]> text(StringUtil::ungZip(deflateBytes("plain text", kGzip)));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "plain text");
}

TEST(StringUtilTest, UngZipRefusesGarbageAndTruncatedBodies)
{
    const std::string plain = sampleText(100000);
    const std::string gzip = deflateBytes(plain, kGzip);
    const std::string zlib = deflateBytes(plain, kZlib);
    struct Case {
        const char* name;
        std::string body;
        const char* logged;
    };
    // A gzip stream ends with a four-byte checksum and a four-byte size. The last row replaces
    // only the checksum, so all the data inflates and the error, zlib's Z_DATA_ERROR (-3), comes
    // at the very end. The cut bodies instead run out of input.
    const Case cases[] = {
        {"empty body", "", "inflate error:"},
        {"garbage", "this is not a compressed body at all", "inflate error:"},
        {"gzip header only", gzip.substr(0, 10), "ends before its stream does"},
        {"gzip cut mid-data", gzip.substr(0, gzip.size() / 2), "ends before its stream does"},
        {"gzip without its trailer", gzip.substr(0, gzip.size() - 4), "ends before its stream does"},
        {"gzip one byte short", gzip.substr(0, gzip.size() - 1), "ends before its stream does"},
        {"zlib cut mid-data", zlib.substr(0, zlib.size() / 3), "ends before its stream does"},
        {"gzip with a corrupt checksum",
         gzip.substr(0, gzip.size() - 8) + std::string(4, '\x5A') + gzip.substr(gzip.size() - 4),
         "inflate error:-3"},
    };
    for (const Case& c : cases) {
        platform::ScopedLogCapture log;
        // Starts at a non-zero value to show that a failure clears it.
        size_t length = 12345;
        std::unique_ptr<char[]> out(StringUtil::ungZip(c.body, length));
        EXPECT_EQ(out, nullptr) << c.name;
        EXPECT_EQ(length, 0u) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << ": " << log.text();
    }
}

TEST(StringUtilTest, UngZipHoldsTheSizeBound)
{
    // The offset is ignored because every byte is the same. Zeros compress so well that a body at
    // the size limit stays small.
    auto zeros = [](size_t, size_t n) { return std::string(n, '\0'); };
    {
        platform::ScopedLogCapture log;
        Inflated r = inflateBody(deflateStream(StringUtil::kMaxInflated, kGzip, zeros));
        ASSERT_NE(r.bytes, nullptr) << log.text();
        EXPECT_EQ(r.length, StringUtil::kMaxInflated);
    }
    {
        platform::ScopedLogCapture log;
        // One byte over the limit is enough for refusal, while the block above shows that the
        // limit itself is still accepted.
        Inflated r = inflateBody(deflateStream(StringUtil::kMaxInflated + 1, kGzip, zeros));
        EXPECT_EQ(r.bytes, nullptr);
        EXPECT_EQ(r.length, 0u);
        EXPECT_TRUE(log.contains("refused")) << log.text();
    }
}

TEST(StringUtilTest, UngZipIgnoresBytesAfterTheStreamEndAndSaysSo)
{
    platform::ScopedLogCapture log;
    Inflated r = inflateBody(deflateBytes("payload", kGzip) + "junk");
    // Trailing bytes cause a log line, not a failure, so the payload must still be returned.
    ASSERT_NE(r.bytes, nullptr);
    EXPECT_EQ(std::string(r.bytes.get(), r.length), "payload");
    EXPECT_TRUE(log.contains("4 bytes after the end of the stream ignored")) << log.text();
}
