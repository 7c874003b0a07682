/*
 * Pins down the static text helpers of ServerStringUtil, mostly through tables that pair an input
 * with its exact result, edge cases included. Many helpers work in place or through reference
 * arguments, so the tests hand them fresh copies and then inspect both the return value and the
 * changed argument. Order matters where an argument carries state from call to call: the cursor
 * readers advance one position through a string, and base64Decode adds to a running count.
 */
#include "ServerStringUtil.h"

#include "Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using S = ServerStringUtil;
using Pieces = std::vector<std::string>;

TEST(ServerStringUtilTest, SplitMakesNoEmptyPiecesAndKeepsTheRestAfterMaxSplits)
{
    struct Case {
        std::string s, delims;
        unsigned maxSplits;
        Pieces expected;
    };
    // Each character of delims separates on its own, and a run of them counts as one break. A
    // maxSplits of 0 means no limit. With 1, ";;a;b;;c;" gives "a", then the delimiters before the
    // rest are skipped and "b;;c;" is kept as it stands, trailing delimiter included.
    const Case cases[] = {
        {";;a;b;;c;", ";", 0, {"a", "b", "c"}},
        {";;a;b;;c;", ";", 1, {"a", "b;;c;"}},
        {";;a;b;;c;", ";", 2, {"a", "b", "c;"}},
        {"", ";", 0, {}},
        {";;;", ";", 0, {}},
        {"a, b,,c", ", ", 0, {"a", "b", "c"}},
        {"one two\tthree\n", "\t\n ", 0, {"one", "two", "three"}},
        {"abc", ";", 0, {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::split(c.s, c.delims, c.maxSplits), c.expected) << '"' << c.s << "\" max " << c.maxSplits;
}

TEST(ServerStringUtilTest, MatchTreatsStarAsAnyRunIncludingEmpty)
{
    struct Case {
        const char* s;
        const char* pattern;
        bool caseSensitive;
        bool expected;
    };
    // The pattern has to cover the whole subject, which is why "*.png" fails on "x.png.bak". In
    // "m*iss*ppi" the first star can match nothing and the second the middle "iss", leaving "ppi"
    // for the end. A star in the subject is an ordinary character.
    const Case cases[] = {
        {"battle_01.png", "battle*.png", true, true},
        {"battle_01.png", "Battle*", false, true},
        {"battle_01.png", "Battle*", true, false},
        {"ab", "ab*", true, true},     // a trailing star matches the empty rest
        {"abab", "*ab", true, true},   // needs a retry after the first "ab"
        {"", "*", true, true},
        {"", "**", true, true},
        {"", "", true, true},
        {"a", "", true, false},
        {"", "a", true, false},
        {"abc", "abd", true, false},
        {"abc", "abc", true, true},
        {"abc", "ab", true, false},
        {"mississippi", "m*iss*ppi", true, true},
        {"mississippi", "m*iss*ppx", true, false},
        {"aaaab", "*a*b", true, true},
        {"abcbcd", "a*bcd", true, true},
        {"x.png.bak", "*.png", true, false},
        {"a*b", "a*b", true, true},
        {"ABC", "a*C", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::match(c.s, c.pattern, c.caseSensitive), c.expected)
            << "match(\"" << c.s << "\", \"" << c.pattern << "\", " << c.caseSensitive << ")";
}

TEST(ServerStringUtilTest, TrimRemovesItsOwnSetOfBlanks)
{
    struct Case {
        std::string in;
        bool left, right;
        std::string expected;
    };
    const Case cases[] = {
        {" \t\r ab c \r\t ", true, true, "ab c"},
        {"  ab  ", true, false, "ab  "},
        {"  ab  ", false, true, "  ab"},
        {"\nab\n", true, true, "\nab\n"}, // line feed is not in the string form's set
        {" \t\r", true, true, ""},
        {"", true, true, ""},
    };
    // The trim edits its argument, so each case works on a copy and the original stays available
    // for the failure message.
    for (const Case& c : cases) {
        std::string s = c.in;
        S::trim(s, c.left, c.right);
        EXPECT_EQ(s, c.expected) << '"' << c.in << '"';
    }

    // Unlike the string form, the raw buffer form also strips line feeds.
    const char* rawCases[][2] = {
        {" \t\r\nab c\n\r\t ", "ab c"}, {"ab", "ab"}, {"\n\n", ""}, {"", ""}, {"  x", "x"},
    };
    for (auto& c : rawCases) {
        // The extra 1 copies the terminating NUL, which the in-place trim needs to find the end of
        // the text.
        std::vector<char> buffer(c[0], c[0] + std::strlen(c[0]) + 1);
        S::trim(buffer.data());
        EXPECT_STREQ(buffer.data(), c[1]);
    }
    // A null pointer has to be accepted quietly; there is no result to compare, only the absence
    // of a crash.
    S::trim(static_cast<char*>(nullptr));
}

TEST(ServerStringUtilTest, ReplaceFamilyEndsAndContinuesAfterInsertedText)
{
    struct Case {
        std::string in, what, with, expected;
    };
    // The search resumes after the inserted text. That is why "aaa" with "a" replaced by "aa" ends
    // at six letters instead of growing for ever, and why "aaaa" with "aa" replaced by "b" gives
    // two non-overlapping matches.
    const Case cases[] = {
        {"a.b.c", ".", "::", "a::b::c"},
        {"aaa", "a", "aa", "aaaaaa"},   // with contains what: once per original occurrence
        {"xax", "a", "ab", "xabx"},
        {"abc", "", "zz", "abc"},       // empty what: nothing to replace
        {"aaaa", "aa", "b", "bb"},
        {"hello", "xyz", "q", "hello"},
        {"abab", "ab", "", ""},
        {"", "a", "b", ""},
    };
    // Both functions get the same input and must agree on every row, so callers can swap one for
    // the other in these cases.
    for (const Case& c : cases) {
        std::string a = c.in, b = c.in;
        S::replace_all(a, c.what, c.with);
        S::replace2(b, c.what, c.with);
        EXPECT_EQ(a, c.expected) << "replace_all " << c.in << " " << c.what << "->" << c.with;
        EXPECT_EQ(b, c.expected) << "replace2 " << c.in << " " << c.what << "->" << c.with;
    }

    std::string s = "a\\b/c:d";
    // The second argument is a set of characters, not a substring: each backslash, slash or colon
    // becomes one underscore.
    S::replace(s, "\\/:", '_');
    EXPECT_EQ(s, "a_b_c_d");
    s = "a,b,,c";
    S::erasechar(s, ',');
    EXPECT_EQ(s, "abc");
}

TEST(ServerStringUtilTest, CaseChangesAreAsciiOnlyAndPrefixesLowerOnlyTheSubject)
{
    // The two bytes above 0x7F form one UTF-8 character and must come through both conversions
    // unchanged; altering either one would break it.
    std::string s = "AbC\xC3\x89z";
    S::toLowerCase(s);
    EXPECT_EQ(s, "abc\xC3\x89z");
    S::toUpperCase(s);
    EXPECT_EQ(s, "ABC\xC3\x89Z");
    char buffer[] = "MiXeD-09\xC4";
    // This compares pointers: ToLower changes the buffer itself and returns the same address, or
    // null when given null.
    EXPECT_EQ(S::ToLower(buffer), buffer);
    EXPECT_STREQ(buffer, "mixed-09\xC4");
    EXPECT_EQ(S::ToLower(nullptr), nullptr);
    EXPECT_TRUE(S::CharIsUpper('A'));
    EXPECT_TRUE(S::CharIsUpper('Z'));
    EXPECT_FALSE(S::CharIsUpper('a'));
    EXPECT_FALSE(S::CharIsUpper('@'));
    EXPECT_FALSE(S::CharIsUpper(0xC4));

    struct Case {
        const char* s;
        const char* affix;
        bool lowerCase;
        bool starts, ends;
    };
    // With lowerCase set only the subject is lowered, so the affix has to be given in lower case
    // to match: "Hello" becomes "hello", which starts with "he" but not with "He". An empty prefix
    // is not a match, and neither is an affix longer than the subject.
    const Case cases[] = {
        {"Hello", "he", true, true, false},
        {"Hello", "He", true, false, false},  // the prefix is never lowered
        {"Hello", "He", false, true, false},
        {"Hello", "", true, false, false},
        {"Hi", "Hi!", false, false, false},
        {"File.PNG", ".png", true, false, true},
        {"File.PNG", ".png", false, false, false},
        {"abc", "abc", false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S::startsWith(c.s, c.affix, c.lowerCase), c.starts) << c.s << " starts " << c.affix;
        EXPECT_EQ(S::endsWith(c.s, c.affix, c.lowerCase), c.ends) << c.s << " ends " << c.affix;
    }
}

TEST(ServerStringUtilTest, PathHelpers)
{
    // Backslashes become slashes and a closing slash is added if it is missing. Empty input stays
    // empty, since adding a slash would turn "no folder" into the root.
    EXPECT_EQ(S::standardisePath("a\\b\\c"), "a/b/c/");
    EXPECT_EQ(S::standardisePath("a/b/"), "a/b/");
    EXPECT_EQ(S::standardisePath(""), "");

    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    };
    // The folder keeps its closing slash, so folder plus name gives back the path with forward
    // slashes. Without any separator the whole path is the name.
    const Case cases[] = {
        {"dbc/npc.dbc", "npc.dbc", "dbc/"},
        {"a\\b\\c.txt", "c.txt", "a/b/"},
        {"plain.txt", "plain.txt", ""},
        {"folder/", "", "folder/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with leftover text to show that they are overwritten even when the
        // result is empty.
        std::string name = "stale", folder = "stale";
        S::splitFilename(c.path, name, folder);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
    }
}

TEST(ServerStringUtilTest, NumberParsersUseTheirDefaultsOnlyForEmptyText)
{
    // The default stands in for empty or null text only. Text without a leading number, such as
    // "x", gives 0, so a caller cannot use the default to detect bad input.
    EXPECT_EQ(S::atoi("", 7), 7);
    EXPECT_EQ(S::atoi(nullptr, 7), 7);
    EXPECT_EQ(S::atoi("x", 7), 0);
    EXPECT_EQ(S::atoi(" 42abc", 7), 42);
    EXPECT_EQ(S::atoi("-12.9", 7), -12);
    EXPECT_EQ(S::toInt("123"), 123);
    EXPECT_EQ(S::toInt(""), 0);
    EXPECT_FLOAT_EQ(S::atof("", 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(S::atof("1.25", 2.5f), 1.25f);
    // The value is far beyond the range of float and arrives as infinity.
    EXPECT_TRUE(std::isinf(S::atof("1e300", 0.0f)));
    EXPECT_FLOAT_EQ(S::toReal("-0.5"), -0.5f);
    EXPECT_FLOAT_EQ(S::toReal(""), 0.0f);
    EXPECT_EQ(S::atoll("", 9), 9);
    // This is 2 to the power 40 plus 3, so a parser that kept only 32 bits would return 3.
    EXPECT_EQ(S::atoll("1099511627779", 9), 1099511627779LL);
    EXPECT_EQ(S::atoll("-5", 9), -5);
    EXPECT_EQ(S::atoll("abc", 9), 0);
}

TEST(ServerStringUtilTest, CursorReadersWalkPiecesAndStopAtTheEnd)
{
    // The readers below share pos, so their order is part of the test. Each one takes the piece at
    // pos and steps past the delimiter after it: pos goes 0, 3, 6, 7, 11 and then 12, the size of
    // the string.
    const std::string s = "12,-3,,4.5,x";
    int pos = 0;
    EXPECT_EQ(S::toStr(s, pos, ','), "12");
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(S::toInt(s, pos, ','), -3);
    EXPECT_EQ(S::toStr(s, pos, ','), "");  // an empty piece between two delimiters
    EXPECT_FLOAT_EQ(S::toFloat(s, pos, ','), 4.5f);
    EXPECT_EQ(S::toUInt(s, pos, ','), 0u); // "x" reads as nothing
    EXPECT_EQ(pos, int(s.size()));
    // Past the end: empty results and pos unchanged.
    EXPECT_EQ(S::toStr(s, pos, ','), "");
    EXPECT_EQ(S::toInt(s, pos, ','), 0);
    EXPECT_EQ(S::toUInt(s, pos, ','), 0u);
    EXPECT_FLOAT_EQ(S::toFloat(s, pos, ','), 0.0f);
    EXPECT_EQ(pos, int(s.size()));
    // A negative position is treated like one past the end: empty result, cursor left alone.
    pos = -1;
    EXPECT_EQ(S::toStr(s, pos, ','), "");
    EXPECT_EQ(pos, -1);

    pos = 0;
    // 4000000000 is above the largest signed 32-bit value, so reading it through an int would not
    // give this result.
    EXPECT_EQ(S::toUInt("4000000000;1", pos, ';'), 4000000000u);
    EXPECT_EQ(S::toUInt("4000000000;1", pos, ';'), 1u);
    // A negated number wraps as "%u" reads it; a magnitude past 32 bits saturates.
    pos = 0;
    // Negation wraps modulo 4294967296: -5 becomes 4294967291 and -4294967295 becomes 1. The blank
    // before the second number is skipped. The third magnitude no longer fits in 32 bits and gives
    // the largest value.
    EXPECT_EQ(S::toUInt("-5; -4294967295;-4294967296;+7", pos, ';'), 4294967291u);
    EXPECT_EQ(S::toUInt("-5; -4294967295;-4294967296;+7", pos, ';'), 1u);
    EXPECT_EQ(S::toUInt("-5; -4294967295;-4294967296;+7", pos, ';'), 4294967295u);
    EXPECT_EQ(S::toUInt("-5; -4294967295;-4294967296;+7", pos, ';'), 7u);
    pos = 0;
    // Only one sign is accepted; at a second one the text counts as having no number.
    EXPECT_EQ(S::toUInt("--5", pos, ';'), 0u);
    pos = 0;
    EXPECT_EQ(S::toStr("tail", pos, ';'), "tail");
    EXPECT_EQ(pos, 4);
}

TEST(ServerStringUtilTest, GetCommerIntGroupsDigitsButNotTheSign)
{
    struct Case {
        int value, base;
        const char* expected;
    };
    // Commas go in every three digits counted from the right, in any accepted base, and the sign
    // is left out of the count: -123456 gives "-123,456", not "-,123,456". The smallest int is
    // written as a subtraction because 2147483648 does not fit an int, and it has no positive
    // counterpart to negate into. Bases 2 and 0 give empty text.
    const Case cases[] = {
        {1234567, 10, "1,234,567"},
        {1000, 10, "1,000"},
        {999, 10, "999"},
        {123, 10, "123"},
        {0, 10, "0"},
        {-123, 10, "-123"},
        {-1234, 10, "-1,234"},
        {-123456, 10, "-123,456"},
        {-2147483647 - 1, 10, "-2,147,483,648"},
        {255, 16, "ff"},
        {0x12345, 16, "12,345"},
        {8, 8, "10"},
        {255, 2, ""},
        {255, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::GetCommerInt(c.value, 0, c.base), c.expected) << c.value << " base " << c.base;
}

TEST(ServerStringUtilTest, UrlEncodingAndHexDigits)
{
    EXPECT_EQ(S::UrlEncoding("a b/c"), "a+b%2Fc");
    // Every kind of white space here becomes a plus sign, while other bytes outside letters and
    // digits become a percent sign and two upper-case hex digits.
    EXPECT_EQ(S::UrlEncoding("\xE4\t\r\n\v\fZz09"), "%E4+++++Zz09");
    // The explicit length of 2 is needed to keep the leading NUL, which would otherwise end the
    // string at once.
    EXPECT_EQ(S::UrlEncoding(std::string("\0-", 2)), "%00%2D");
    EXPECT_EQ(S::UrlEncoding(""), "");
    const char expected[] = "0123456789ABCDEF";
    for (unsigned v = 0; v < 16; ++v) {
        unsigned char nibble = (unsigned char)v;
        EXPECT_EQ(S::toHex(nibble), expected[v]);
    }
    unsigned char high = 0x1B; // only the low four bits count
    EXPECT_EQ(S::toHex(high), 'B');
}

TEST(ServerStringUtilTest, IsNumericIsSpaceAndHasInvalidChar)
{
    struct Case {
        const char* s;
        bool expected;
    };
    // The rule is at most one minus, only in front, at most one dot, and digits. No digit is
    // required, so "", "-" and "." pass; a true result does not mean that there is a number to
    // read.
    const Case numeric[] = {
        {"-1.5", true}, {"1.2.3", false}, {"", true}, {"-", true}, {".", true},
        {"42", true},   {"--1", false},   {"1-", false}, {" 1", false}, {"1e3", false},
    };
    for (const Case& c : numeric)
        EXPECT_EQ(S::IsNumeric(c.s), c.expected) << '"' << c.s << '"';

    // Empty text counts as blank because it holds no character that is not a space.
    EXPECT_TRUE(S::isSpace(""));
    EXPECT_TRUE(S::isSpace(" \t\r\n"));
    EXPECT_FALSE(S::isSpace(" a "));

    // Letters, digits and underscores are valid, and a byte above 0x7F is judged together with the
    // one after it.
    const Case invalid[] = {
        {"Abc_09", false},
        {"", false},
        {"a b", true},
        {"\xC4\xE3\xBA\xC3", false}, // two GBK characters
        {"a\xC4", true},             // a lead byte with nothing after it
        {"\xC4\x20", true},          // a trail byte out of range
        {"x-y", true},
    };
    for (const Case& c : invalid)
        EXPECT_EQ(S::hasInvalidChar(c.s), c.expected) << '"' << c.s << '"';
}

TEST(ServerStringUtilTest, FormatCutsAt1023Characters)
{
    std::string long2000(2000, 'x');
    std::string out = S::format("%s", long2000.c_str());
    EXPECT_EQ(out, std::string(1023, 'x'));
    EXPECT_EQ(S::format("%d-%s", 5, "ab"), "5-ab");
    // A result of exactly 1023 characters is kept whole, which places the limit at 1023 without
    // the terminator.
    std::string exact(1023, 'y');
    EXPECT_EQ(S::format("%s", exact.c_str()), exact);
}

TEST(ServerStringUtilTest, Utf8LengthWidthAndSubstring)
{
    // The literal is split before "b" because b is a hex digit and would otherwise be taken into
    // the escape.
    const char* mixed = "a\xE4\xB8\xAD" "b"; // a, a three-byte character, b
    struct Case {
        const char* s;
        int length, width;
    };
    // The width counts one for a single-byte character and two for a longer one: the fifth row
    // below null has 2 + 2 + 1 = 5 for three characters. Both counts stop at the first malformed
    // or incomplete character and keep what came before.
    const Case cases[] = {
        {mixed, 3, 4},
        {"", 0, 0},
        {nullptr, 0, 0},
        {"a\xE4\xB8", 1, 1},               // cut short by the end
        {"a\x80" "b", 1, 1},               // a stray continuation byte ends the count
        {"\xC3\xA9\xF0\x9F\x98\x80x", 3, 5}, // two- and four-byte characters
        {"ab\xFF" "cd", 2, 2},
    };
    for (const Case& c : cases) {
        // The null case needs replacement text in the message, since a null char pointer must not
        // be streamed.
        EXPECT_EQ(S::UTF8_GetStrLen(c.s), c.length) << (c.s ? c.s : "(null)");
        EXPECT_EQ(S::UTF8_getStringLength(c.s), c.width) << (c.s ? c.s : "(null)");
    }

    const char* five = "1\xE4\xB8\xAD" "3\xC3\xA9" "5"; // 5 characters
    struct Sub {
        const char* s;
        int start, count;
        std::string expected;
    };
    // Start and count are in characters, not bytes. A count of 0 means up to the end, and a
    // negative start is taken as 0 without shortening the count: -2 with 2 still gives the first
    // two characters.
    const Sub subs[] = {
        {five, 3, 0, "\xC3\xA9" "5"},
        {five, -2, 2, "1\xE4\xB8\xAD"},
        {five, 1, 1, "\xE4\xB8\xAD"},
        {five, 1, 100, "\xE4\xB8\xAD" "3\xC3\xA9" "5"},
        {five, 4, 1, "5"},
        {five, 5, 0, ""},
        {five, 9, 1, ""},
        {nullptr, 0, 1, ""},
        {"ab\x80" "cd", 0, 0, ""},       // an invalid lead byte inside the range
        {"ab\x80" "cd", 0, 2, "ab"},     // ... after the range does not matter
        {"ab\xE4\xB8", 0, 0, "ab"},      // a cut-short character is not returned
        {"ab\xE4\xB8", 2, 1, ""},
    };
    for (const Sub& c : subs)
        EXPECT_EQ(S::UTF8_Substr(c.s, c.start, c.count), c.expected) << c.start << "," << c.count;
}

TEST(ServerStringUtilTest, Base64DecodeAddsToCountAndHandlesPaddingAndBreaks)
{
    struct Case {
        std::string in;
        std::string expected;
        bool logs;
    };
    // In the last row Y, J and j stand for 24, 9 and 35, and "!" counts as 0. The group then gives
    // 24 * 4 = 0x60, 9 / 4 = 2 and 1 * 64 + 35 = 0x63. Line breaks are skipped without a log
    // entry.
    const Case cases[] = {
        {"YWJj", "abc", false},
        {"YQ==", "a", false},
        {"YWI=", "ab", false},
        {"YW\r\nJj", "abc", false},
        {"YQ==YWJj", "aabc", false},     // a padded group ends only itself
        {"YWJjZA", "abcd", false},       // trailing group of two: its one whole byte
        {"YWJjZGU", "abcde", false},     // trailing group of three: two bytes
        {"YWJjZ", "abc", true},          // a lone trailing character: nothing, logged
        {"", "", false},
        {"+/+/", "\xFB\xFF\xBF", false},
        {"Y!Jj", std::string("`\x02\x63", 3), true}, // "!" reads as 0 and is logged
    };
    for (const Case& c : cases) {
        platform::ScopedLogCapture log;
        // Starting from 5 instead of 0 tells adding to the count apart from overwriting it.
        int count = 5;
        std::string out = S::base64Decode((const unsigned char*)c.in.data(), int(c.in.size()), count);
        EXPECT_EQ(out, c.expected) << c.in;
        EXPECT_EQ(count, 5 + int(c.expected.size())) << c.in;
        EXPECT_EQ(log.lines() > 0, c.logs) << c.in << ": " << log.text();
    }
    platform::ScopedLogCapture log;
    int count = 0;
    // Null input returns before the stated length of 4 is used: the count stays as it was and one
    // line is logged.
    EXPECT_EQ(S::base64Decode(nullptr, 4, count), "");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(log.lines(), 1);
}

TEST(ServerStringUtilTest, GetRandStrDrawsFromItsAlphabet)
{
    // The result is random, so only its length and alphabet can be checked; 200 draws give a stray
    // character a fair chance to show.
    std::string s = S::GetRandStr(200);
    ASSERT_EQ(s.size(), 200u);
    EXPECT_EQ(s.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    EXPECT_EQ(S::GetRandStr(0), "");
}

TEST(ServerStringUtilTest, AutoCutNeverSplitsAUtf8Character)
{
    struct Case {
        const char* in;
        int length;
        const char* expected;
        int before;
    };
    // The length is in bytes, and a cut that lands inside a character moves back to its start: 2
    // falls within the three-byte character after "a", so only "a" remains, while 4 just fits it.
    // The return value is the byte length before the cut. Negative lengths act as 0.
    const Case cases[] = {
        {"abcdef", 3, "abc", 6},
        {"ab", 5, "ab", 2},
        {"a\xE4\xB8\xAD" "b", 2, "a", 5},
        {"a\xE4\xB8\xAD" "b", 4, "a\xE4\xB8\xAD", 5},
        {"\xE4\xB8\xAD", 1, "", 3},
        {"abc", 0, "", 3},
        {"abc", -4, "", 3},
    };
    for (const Case& c : cases) {
        // AutoCut shortens the text in place, so it needs a writable copy that includes the
        // terminator.
        std::vector<char> buffer(c.in, c.in + std::strlen(c.in) + 1);
        EXPECT_EQ(S::AutoCut(buffer.data(), c.length), c.before) << c.in;
        EXPECT_STREQ(buffer.data(), c.expected) << c.in << " cut " << c.length;
    }
    EXPECT_EQ(S::AutoCut(nullptr, 3), 0);
}
