#include "BattleRandom.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// One block of the reference generator's known answers.
struct KnownAnswer {
    std::string seedText;
    std::vector<uint32_t> vector;
    std::vector<uint32_t> firstWords;
    std::vector<uint32_t> wordsAt10000;
};

// The seed line holds a C-style quoted text.
bool Unquote(const std::string& quoted, std::string& out)
{
    size_t open = quoted.find('"');
    size_t close = quoted.rfind('"');
    if (open == std::string::npos || close == open)
        return false;
    out.clear();
    for (size_t i = open + 1; i < close; ++i) {
        char ch = quoted[i];
        if (ch != '\\' || i + 1 >= close) {
            out += ch;
            continue;
        }
        char esc = quoted[++i];
        switch (esc) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
            int value = 0, digits = 0;
            while (digits < 3 && i < close && quoted[i] >= '0' && quoted[i] <= '7') {
                value = value * 8 + (quoted[i++] - '0');
                ++digits;
            }
            --i;
            out += char(value);
            break;
        }
        case 'x': {
            int value = 0;
            while (i + 1 < close && std::isxdigit(static_cast<unsigned char>(quoted[i + 1]))) {
                char h = quoted[++i];
                value = value * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
            }
            out += char(value);
            break;
        }
        default: out += esc; break; // \" \\ \'
        }
    }
    return true;
}

std::vector<uint32_t> Numbers(const std::string& rest)
{
    std::vector<uint32_t> out;
    std::string cleaned = rest;
    for (char& ch : cleaned)
        if (ch == '[' || ch == ']' || ch == ',')
            ch = ' ';
    std::istringstream in(cleaned);
    unsigned long long v = 0;
    while (in >> v)
        out.push_back(uint32_t(v));
    return out;
}

std::vector<KnownAnswer> ReadKnownAnswers(const std::string& path)
{
    std::vector<KnownAnswer> blocks;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "seed") {
            blocks.emplace_back();
            EXPECT_TRUE(Unquote(rest, blocks.back().seedText)) << line;
        } else if (blocks.empty()) {
            ADD_FAILURE() << "line before the first seed: " << line;
        } else if (key == "vector") {
            blocks.back().vector = Numbers(rest);
        } else if (key == "words") {
            blocks.back().firstWords = Numbers(rest);
        } else if (key == "at10000") {
            blocks.back().wordsAt10000 = Numbers(rest);
        }
    }
    return blocks;
}

std::vector<uint32_t> Draw(BattleRandom& random, size_t count)
{
    std::vector<uint32_t> words(count);
    for (uint32_t& w : words)
        w = random.NextWord();
    return words;
}

} // namespace

TEST(BattleRandomTest, MatchesEveryBlockOfTheReferenceAnswers)
{
    const std::string path = testsupport::sharedTestDataDir() + "/rng/seed-vectors.txt";
    std::vector<KnownAnswer> blocks = ReadKnownAnswers(path);
    ASSERT_FALSE(blocks.empty()) << "no reference answers in " << path;
    for (const KnownAnswer& block : blocks) {
        SCOPED_TRACE("seed \"" + block.seedText + "\"");
        EXPECT_EQ(BattleRandom::StringToVector(block.seedText), block.vector);

        BattleRandom random;
        random.SetMapRandSeed(block.seedText);
        ASSERT_FALSE(block.firstWords.empty());
        std::vector<uint32_t> first = Draw(random, block.firstWords.size());
        for (size_t i = 0; i < first.size(); ++i)
            ASSERT_EQ(first[i], block.firstWords[i]) << "word " << i;

        ASSERT_FALSE(block.wordsAt10000.empty());
        Draw(random, 10000 - block.firstWords.size());
        ASSERT_EQ(random.GetDrawCount(), 10000u);
        EXPECT_EQ(Draw(random, block.wordsAt10000.size()), block.wordsAt10000);
    }
}

TEST(BattleRandomTest, SeedTextParsing)
{
    struct Case {
        const char* text;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"[]", {}},
        {"[0]", {0}},
        {"[1,2,3]", {1, 2, 3}},
        {"  [ 7 , 8 ]  ", {7, 8}},
        {"abc12def34", {12, 34}},
        {"-5", {5}},               // a sign is just a separator
        {"0x1F,0XfF", {31, 255}},  // hexadecimal
        {"0x", {0}},               // no hexadecimal digit: the number 0, then a separator
        {"0xg1", {0, 1}},
        {"017", {15}},             // octal
        {"08", {0, 8}},            // 8 is no octal digit: it starts the next number
        {"1.5", {1, 5}},
        {"4294967295", {4294967295u}},
        {"4294967296", {0}},       // low 32 bits of 2^32
        {"18446744073709551615", {0xFFFFFFFFu}},
        {"99999999999999999999999999", {0xFFFFFFFFu}}, // saturates at 2^64 - 1 first
        {"0x123456789ABCDEF01", {0xFFFFFFFFu}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BattleRandom::StringToVector(c.text), c.expected) << '"' << c.text << '"';
}

TEST(BattleRandomTest, SeedTextRoundTrip)
{
    BattleRandom random;
    EXPECT_EQ(random.GetSeedString(), "[]");
    random.SetMapRandSeed(" 0x10 , 7;4294967295 ");
    EXPECT_EQ(random.GetSeedString(), "[16,7,4294967295]");
    EXPECT_EQ(BattleRandom::StringToVector(random.GetSeedString()), random.GetSeed());
}

TEST(BattleRandomTest, SameSeedGivesSameStreamAndReseedingRestartsIt)
{
    BattleRandom a, b;
    a.SetMapRandSeed("[1,2,3]");
    b.SetMapRandSeed("[1,2,3]");
    std::vector<uint32_t> first = Draw(a, 10000);
    EXPECT_EQ(Draw(b, 10000), first);
    EXPECT_EQ(a.GetDrawCount(), 10000u);

    a.SetMapRandSeed("[1,2,3]");
    EXPECT_EQ(a.GetDrawCount(), 0u);
    EXPECT_EQ(Draw(a, 10000), first);

    // Texts that parse to the same vector are the same stream.
    BattleRandom spaced;
    spaced.SetMapRandSeed("1 2 3");
    EXPECT_EQ(Draw(spaced, 700), std::vector<uint32_t>(first.begin(), first.begin() + 700));
}

TEST(BattleRandomTest, EmptySeedIsItsOwnStream)
{
    // A fresh stream, "" and "[]" are all the empty seed vector; "[0]" is a different stream.
    BattleRandom fresh, empty, brackets, zero;
    empty.SetMapRandSeed("");
    brackets.SetMapRandSeed("[]");
    zero.SetMapRandSeed("[0]");
    std::vector<uint32_t> expected = Draw(fresh, 1300);
    EXPECT_EQ(Draw(empty, 1300), expected);
    EXPECT_EQ(Draw(brackets, 1300), expected);
    EXPECT_NE(Draw(zero, 1300), expected);
}

TEST(BattleRandomTest, FloatDrawsUseTheTop24BitsOfOneWord)
{
    BattleRandom random, words;
    random.SetMapRandSeed("[42]");
    words.SetMapRandSeed("[42]");
    for (int i = 0; i < 2000; ++i) {
        const uint32_t w = words.NextWord();
        const float r = (i % 2 == 0) ? random.GetMapRand_0_1() : random.GetMapRand_Minus1_1();
        const double unit = double(w >> 8) / 16777216.0;
        if (i % 2 == 0)
            ASSERT_EQ(double(r), unit) << i;
        else
            ASSERT_EQ(double(r), 2.0 * unit - 1.0) << i;
        ASSERT_EQ(random.GetDrawCount(), words.GetDrawCount());
    }
}

TEST(BattleRandomTest, LargestWordStaysBelowOne)
{
    // Word 329 of seed [9730] is 4294967230, whose top 24 bits are all ones.
    const std::vector<uint32_t> seed = {9730};
    BattleRandom probe;
    probe.Reseed(seed);
    Draw(probe, 329);
    ASSERT_EQ(probe.NextWord() >> 8, 0xFFFFFFu);

    BattleRandom random;
    random.Reseed(seed);
    Draw(random, 329);
    const float r = random.GetMapRand_0_1();
    EXPECT_LT(r, 1.0f);
    EXPECT_EQ(double(r), 1.0 - std::ldexp(1.0, -24));

    random.Reseed(seed);
    Draw(random, 329);
    const float s = random.GetMapRand_Minus1_1();
    EXPECT_LT(s, 1.0f);
    EXPECT_EQ(double(s), 1.0 - std::ldexp(1.0, -23));
}
