// Corrupt and hostile input for the Util readers: the bounded cursor, the XML loader, gzip
// bodies and the string toolbox. Every input must be read or refused cleanly (a log line on
// refusal), never crash, hang or read past its buffer.

#include "BinaryCursor.h"
#include "HostileInput.h"
#include "Log.h"
#include "ServerStringUtil.h"
#include "StringUtil.h"
#include "XmlElementWriter.h"
#include "XmlLoader.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <zlib.h>

using testsupport::Bytes;
using testsupport::ExactBuffer;
using testsupport::MutationPlan;
using testsupport::XmlElementWriter;

namespace {

// Reads of every kind in an order the pattern picks, until the cursor fails.
void walk(BinaryCursor& c, uint32_t pattern)
{
    std::string s;
    char fixed[65];
    std::vector<unsigned char> dst(64);
    for (int step = 0; step < 64 && c.ok(); ++step) {
        int32_t i = 0;
        int64_t l = 0;
        uint8_t b = 0;
        switch ((pattern >> (step % 8 * 4)) & 7) {
        case 0: c.readInt(i); break;
        case 1: c.readInt64(l); break;
        case 2: c.readString(s); break;
        case 3: c.readText64(s); break;
        case 4: c.readText64(fixed); break;
        case 5: c.readBytes(dst.data(), 8, size_t(c.remaining() % 9)); break;
        case 6: c.readByte(b); break;
        default: c.skip(size_t(step)); break;
        }
    }
}

std::string gzipOf(const std::string& plain)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, uLong(plain.size())) + 32, '\0');
    z.next_in = (Bytef*)plain.data();
    z.avail_in = uInt(plain.size());
    z.next_out = (Bytef*)&out[0];
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

std::string validDocument()
{
    XmlElementWriter root("root");
    root.attr("a", "x>y").attr("n", 12);
    XmlElementWriter group("group");
    for (int i = 0; i < 6; ++i)
        group.add(XmlElementWriter("item").attr("id", i).attr("text", "<&\"'>"));
    root.add(group).add(XmlElementWriter("empty"));
    return root.document() + "<!-- a comment with <tags> -->\n";
}

} // namespace

TEST(UtilHostileInput, CursorNeverReadsPastItsBuffer)
{
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes(size_t(random() % 200));
        for (unsigned char& b : bytes) // many small words, so string lengths often fit
            b = static_cast<unsigned char>(random() % 4 == 0 ? random() : random() % 70);
        ExactBuffer buffer(bytes);
        BinaryCursor c(buffer.data(), buffer.size());
        walk(c, uint32_t(random()));
        EXPECT_LE(c.offset(), bytes.size());
    }
    // Counts and lengths beyond the buffer fail without a read.
    const unsigned char huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
    ExactBuffer buffer(Bytes(huge, huge + sizeof huge));
    BinaryCursor c(buffer.data(), buffer.size());
    std::string s;
    unsigned char dst[8];
    EXPECT_FALSE(BinaryCursor(buffer.data(), buffer.size()).readBytes(dst, size_t(1) << 62, 8));
    EXPECT_FALSE(BinaryCursor(buffer.data(), buffer.size()).skip(size_t(-1)));
    EXPECT_FALSE(c.readString(s));
    EXPECT_FALSE(c.ok());
}

TEST(UtilHostileInput, XmlLoaderTakesTagsInsideADeclarationOrInstructionAsItsText)
{
    // "<?..." runs to "?>": the tags inside it are no elements, so they neither nest nor hide
    // the root behind it.
    for (const char* opening : {"<?x ", "<?xml ", "<?XML version=\"1.0\" "}) {
        std::string text = opening;
        for (int i = 0; i < 100000; ++i)
            text += "<a>";
        text += "?><root/>";
        platform::ScopedLogCapture log;
        XmlLoader doc;
        ASSERT_TRUE(doc.LoadFromText(text, "hidden")) << opening << ": " << log.text();
        EXPECT_STREQ(doc.Root().Name(), "root");
        EXPECT_EQ(doc.Depth(), 1);
    }
    XmlLoader doc;
    EXPECT_TRUE(doc.LoadFromText("<?xml version=\"1.0\"?><?pi data?><root><a/></root>", "plain"));
}

TEST(UtilHostileInput, XmlLoaderRefusesUtf8DocumentsCutInsideACharacter)
{
    for (const char* head : {"<?xml version='1.0' encoding='UTF-8'?><a>", "\xEF\xBB\xBF<a>",
                             "<?xml version='1.0' encoding='UTF-8'?><a b='"}) {
        for (const char* cut : {"\xE0", "\xF0\x90", "\xEF\xBB", "\xC3"}) {
            const std::string text = std::string(head) + cut;
            ExactBuffer buffer(testsupport::toBytes(text));
            platform::ScopedLogCapture log;
            XmlLoader doc;
            EXPECT_FALSE(doc.LoadFromText(reinterpret_cast<const char*>(buffer.data()), buffer.size(), "cut")) << text;
            EXPECT_TRUE(log.contains("parse error")) << text;
        }
    }
    XmlLoader doc;
    ASSERT_TRUE(doc.LoadFromText("<?xml version='1.0' encoding='UTF-8'?><a b='\xC3\xA9'>\xE4\xB8\xAD</a>", "whole"));
    EXPECT_EQ(doc.Root().Text(), "\xE4\xB8\xAD");
    EXPECT_STREQ(doc.Root().Attribute("b"), "\xC3\xA9");
}

TEST(UtilHostileInput, XmlLoaderReadsOrRefusesEveryCorruptDocument)
{
    MutationPlan plan;
    plan.splices = {"<", ">", "\"", "'", "/>", "</", "<a>", "<?", "?>", "<!--", "-->", "<![CDATA[", "]]>",
                    "<!", "&#0;", "&", std::string(1, '\0')};
    plan.splicesEach = 40;
    testsupport::forEachMutation(testsupport::toBytes(validDocument()), plan, [](const std::string& what, const Bytes& bytes) {
        platform::ScopedLogCapture log;
        XmlLoader doc;
        ExactBuffer buffer(bytes);
        if (!doc.LoadFromText(reinterpret_cast<const char*>(buffer.data()), buffer.size(), "mutated")) {
            EXPECT_EQ(log.lines(), 1) << what;
        } else {
            EXPECT_TRUE(doc.Root()) << what;
            EXPECT_LE(doc.Depth(), XmlLoader::kMaxDepth) << what;
        }
    });
}

// The shapes that once hid their depth from a pre-scan in front of a recursive parser, built
// at full size and at a size such a scan let through 500 levels deep; and plain deep nesting in
// every disguise. Each is refused (malformed or too deep) with one log line, in linear time.
TEST(UtilHostileInput, XmlLoaderRefusesDeepNestingInEveryDisguise)
{
    auto repeat = [](const std::string& piece, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += piece;
        return s;
    };
    const std::string deep = repeat("<a>", 50000);
    const std::string cases[] = {
        // A quote inside an unknown tag, then the opening tags.
        "<1 '>" + repeat("<a>", 21000),
        "<1 '>" + repeat("<a>", 500) + repeat("</a>", 500),
        // A UTF-8 lead byte before each end tag.
        "<r>" + repeat("\xC3</<a>", 40000),
        "<r>" + repeat("\xC3</<a>", 500),
        "<r>" + repeat("<a>\xC3", 500) + repeat("</a>", 500) + "</r>",
        deep,
        repeat("<a>", 300) + repeat("</a>", 300),
        repeat("<a x='>'>", 50000) + repeat("</a>", 50000),
        repeat("<a><!-- --><![CDATA[x]]><?p?>", 50000) + repeat("</a>", 50000),
        repeat("<a></b>", 5) + deep,
        "<!DOCTYPE r>" + repeat("<a>", 1000) + repeat("</a>", 1000),
        repeat("<a/ >", 50000),
        repeat("<_>", 50000) + repeat("</_>", 50000),
    };
    for (const std::string& text : cases) {
        platform::ScopedLogCapture log;
        XmlLoader doc;
        EXPECT_FALSE(doc.LoadFromText(text, "deep")) << text.substr(0, 40);
        EXPECT_EQ(log.lines(), 1) << text.substr(0, 40);
    }
}

TEST(UtilHostileInput, XmlLoaderTakesHugeAttributeCountsInLinearTime)
{
    // 105,000 attributes on one element (about 1 MB): read in a blink, and a repeat among them
    // is still found.
    std::string text = "<r";
    for (int i = 0; i < 105000; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i % 10) + "\"";
    XmlLoader doc;
    ASSERT_TRUE(doc.LoadFromText(text + "/>", "many"));
    EXPECT_STREQ(doc.Root().Attribute("a104999"), "9");
    platform::ScopedLogCapture log;
    EXPECT_FALSE(doc.LoadFromText(text + " a52000=\"x\"/>", "many"));
    EXPECT_TRUE(log.contains("repeats the attribute a52000")) << log.text();
}

TEST(UtilHostileInput, UngZipInflatesOrRefusesEveryCorruptBody)
{
    std::string plain;
    for (int i = 0; i < 40; ++i)
        plain += "line " + std::to_string(i) + " of the reply body\n";
    MutationPlan plan;
    plan.maxPositions = 400;
    testsupport::forEachMutation(testsupport::toBytes(gzipOf(plain)), plan, [](const std::string& what, const Bytes& bytes) {
        platform::ScopedLogCapture log;
        size_t length = 0;
        std::unique_ptr<char[]> out(StringUtil::ungZip(testsupport::toText(bytes), length));
        if (out == nullptr) {
            EXPECT_EQ(length, 0u) << what;
            EXPECT_GT(log.lines(), 0) << what;
        } else {
            EXPECT_LE(length, StringUtil::kMaxInflated) << what;
            EXPECT_EQ(out[length], '\0') << what;
        }
    });
}

TEST(UtilHostileInput, Base64AndUtf8ReadersStayInsideTheirText)
{
    std::mt19937 random(11);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\r\n*";
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes(size_t(random() % 60));
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(round % 2 == 0 ? alphabet[random() % alphabet.size()] : random());
        {
            ExactBuffer buffer(bytes);
            int count = 0;
            platform::ScopedLogCapture log;
            std::string out = ServerStringUtil::base64Decode(buffer.data(), int(buffer.size()), count);
            EXPECT_EQ(size_t(count), out.size());
            EXPECT_LE(out.size(), bytes.size());
        }
        bytes.push_back(0); // the UTF-8 helpers read NUL-terminated text
        ExactBuffer buffer(bytes);
        const char* text = reinterpret_cast<const char*>(buffer.data());
        const int chars = ServerStringUtil::UTF8_GetStrLen(text);
        EXPECT_LE(size_t(chars), bytes.size());
        EXPECT_LE(ServerStringUtil::UTF8_getStringLength(text), 2 * chars);
        const int start = int(random() % 70) - 5;
        const int count = int(random() % 70) - 5;
        EXPECT_LE(ServerStringUtil::UTF8_Substr(text, start, count).size(), bytes.size());
    }
    int count = 0;
    EXPECT_EQ(ServerStringUtil::base64Decode(nullptr, 100, count), "");
    EXPECT_EQ(ServerStringUtil::base64Decode(reinterpret_cast<const unsigned char*>("QUJD"), -4, count), "");
    EXPECT_EQ(ServerStringUtil::UTF8_Substr("abc", 2147483647, 2147483647), "");
    EXPECT_EQ(ServerStringUtil::UTF8_Substr("abc", -2147483647 - 1, 2), "ab");
}

TEST(UtilHostileInput, NumberParsersSaturateOnExtremeNumbers)
{
    for (const std::string& n : testsupport::extremeNumbers()) {
        // Only that none of them is undefined (the sanitizer watches) and that a cursor moves on.
        ServerStringUtil::atoi(n.c_str());
        ServerStringUtil::atof(n.c_str());
        ServerStringUtil::atoll(n.c_str());
        const std::string s = n + ";" + n;
        int pos = 0;
        ServerStringUtil::toInt(s, pos, ';');
        ServerStringUtil::toUInt(s, pos, ';');
        EXPECT_EQ(size_t(pos), s.size()) << n;
    }
    struct Case {
        const char* text;
        int asInt;
        long long asInt64;
        unsigned asUInt;
    };
    const Case cases[] = {
        {"99999999999999999999", 2147483647, 9223372036854775807LL, 4294967295u},
        {"-99999999999999999999", -2147483647 - 1, -9223372036854775807LL - 1, 4294967295u},
        {"-2147483649", -2147483647 - 1, -2147483649LL, 2147483647u},
        {"2147483648", 2147483647, 2147483648LL, 2147483648u},
        {"4294967296", 2147483647, 4294967296LL, 4294967295u},
        {"-1", -1, -1, 4294967295u},
        {"12x", 12, 12, 12u},
        {"nan", 0, 0, 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerStringUtil::atoi(c.text), c.asInt) << c.text;
        EXPECT_EQ(ServerStringUtil::atoll(c.text), c.asInt64) << c.text;
        int pos = 0;
        EXPECT_EQ(ServerStringUtil::toUInt(c.text, pos, ';'), c.asUInt) << c.text;
    }
    EXPECT_EQ(ServerStringUtil::atof("1e400"), HUGE_VALF);
    EXPECT_EQ(ServerStringUtil::atof("-1e39"), -HUGE_VALF);
    int pos = 0;
    EXPECT_EQ(ServerStringUtil::toFloat("1e400", pos, ';'), HUGE_VALF);
}

TEST(UtilHostileInput, SplitAndMatchStayLinearEnoughOnHostilePatterns)
{
    const std::string text(20000, 'a');
    EXPECT_FALSE(ServerStringUtil::match(text, std::string(500, '*') + "b"));
    EXPECT_TRUE(ServerStringUtil::match(text, "*a*a*a*"));
    EXPECT_EQ(ServerStringUtil::split(std::string(20000, ';'), ";").size(), 0u);
    EXPECT_EQ(ServerStringUtil::split(std::string(20000, ';') + "x", ";", 4000000000u).size(), 1u);
    std::string mixed;
    for (int i = 0; i < 5000; ++i)
        mixed += (i % 3 == 0) ? ";;" : "x";
    EXPECT_GT(ServerStringUtil::split(mixed, ";", 7).size(), 0u);
}

TEST(UtilHostileInput, ReplacingEveryByteOfALongTextIsOneSweep)
{
    // Replaced in place, four million matches moved the remaining text four million times.
    const size_t n = 4000000;
    std::string grown(n, '<');
    ServerStringUtil::replace_all(grown, "<", "&lt;");
    EXPECT_EQ(grown.size(), 4 * n);
    EXPECT_EQ(grown.compare(0, 8, "&lt;&lt;"), 0);
    std::string shrunk(n, 'a');
    ServerStringUtil::replace2(shrunk, "aa", "b");
    EXPECT_EQ(shrunk, std::string(n / 2, 'b'));
}
