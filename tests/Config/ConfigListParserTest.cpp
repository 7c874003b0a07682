/*
 * Pins down how ConfigListParser turns compact delimited strings into numbers and structs. Literal
 * text goes in and whole results are compared, so no files or global state are involved.
 * Semicolons split plain lists, dashes split the fields of an item, and asterisks split rules and
 * attribute changes. Missing fields generally read as zero, but rules and one form of pair list
 * carry earlier values forward.
 */
#include "ConfigListParser.h"

#include <gtest/gtest.h>

using P = ConfigListParser;

TEST(ConfigListParser, Ranges)
{
    struct Case {
        const char* text;
        // The count tells a lone number from a range: "x" still counts as one number, reading 0,
        // and "7-12-99" stops at 2 with the 99 dropped.
        int count, first, second;
    } cases[] = {{"7", 1, 7, 0}, {"7-12", 2, 7, 12}, {"", 0, 0, 0}, {"7-12-99", 2, 7, 12}, {"x", 1, 0, 0}};
    for (const Case& c : cases) {
        P::Range r = P::ParseRange(c.text);
        EXPECT_EQ(r.count, c.count) << c.text;
        EXPECT_EQ(r.first, c.first) << c.text;
        EXPECT_EQ(r.second, c.second) << c.text;
    }
}

TEST(ConfigListParser, IntListsFiveSlotsAndBits)
{
    EXPECT_EQ(P::ParseIntList("1;2;3"), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(P::ParseIntList("1;2;"), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(P::ParseIntList(";5"), (std::vector<int32_t>{0, 5})) << "an empty item reads from its first character";
    EXPECT_TRUE(P::ParseIntList("").empty());

    // The nines expose any slot left unwritten. Items past the fifth are ignored and slots without
    // an item become 0, so "8;9" leaves no trace of the earlier 3, 4 and 5.
    int32_t five[5] = {9, 9, 9, 9, 9};
    P::ParseFiveInts("1;2;3;4;5;6;7", five);
    EXPECT_EQ(std::vector<int32_t>(five, five + 5), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    P::ParseFiveInts("8;9", five);
    EXPECT_EQ(std::vector<int32_t>(five, five + 5), (std::vector<int32_t>{8, 9, 0, 0, 0}));

    // Items are bit positions: 0 and 5 give 0x01 + 0x20 = 0x21, while 40 lies past bit 31 and adds
    // nothing.
    EXPECT_EQ(P::ParseBitList("0;5;40"), 0x21u);
    EXPECT_EQ(P::ParseBitList("256"), 0x1u) << "items are cut to 8 bits first";
    EXPECT_EQ(P::ParseBitList("260;31"), 0x80000010u);
    EXPECT_EQ(P::ParseBitList(""), 0u);
    EXPECT_EQ(P::Atoi("99999999999"), 2147483647);
    EXPECT_EQ(P::Atoi("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(P::Atoi(" 12.9"), 12);
}

TEST(ConfigListParser, RulesCarryTheirTermsAcrossItems)
{
    DamageRule carried;
    // Asterisks split rules and semicolons split terms, so the first rule reads 1-100 and 2-5000.
    // The second sets only key 1, to 50, and inherits 5000 through the carried rule.
    std::vector<DamageRule> rules = P::ParseRuleList("1-100;2-5000*1-50", carried);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0], (DamageRule{100, 5000, 0, 0}));
    EXPECT_EQ(rules[1], (DamageRule{50, 5000, 0, 0}));

    DamageRule r;
    P::ParseRule("5-9;3-7;4-8", r);
    EXPECT_EQ(r, (DamageRule{0, 0, 7, 8})) << "unknown keys are ignored";
    DamageRule negative;
    // The first dash ends the key; the second is the minus sign of the value.
    P::ParseRule("1--3", negative);
    EXPECT_EQ(negative.flat, -3);
    EXPECT_TRUE(P::ParseRuleList("", r).empty());
}

TEST(ConfigListParser, PairsDashIntsEventsKindsAndAttributeChanges)
{
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(P::ParsePairList("1-2;3-4", false), (Pairs{{1, 2}, {3, 4}}));
    EXPECT_EQ(P::ParsePairList("1-2;3", true), (Pairs{{1, 2}, {3, 2}})) << "skill pair lists keep the previous number";
    EXPECT_EQ(P::ParsePairList("1-2;3", false), (Pairs{{1, 2}, {3, 0}}));

    int32_t four[4];
    P::ParseDashInts("1-2", four);
    EXPECT_EQ(std::vector<int32_t>(four, four + 4), (std::vector<int32_t>{1, 2, 0, 0}));
    P::ParseDashInts("1-2-3-4-5", four);
    EXPECT_EQ(std::vector<int32_t>(four, four + 4), (std::vector<int32_t>{1, 2, 3, 4}));

    // The name is everything after the second dash, so later dashes stay in it, as in
    // Event_shake1-2.
    std::vector<EventAttrData> events = P::ParseEventList("5-1-music_3;12-0-Event_shake1-2;7");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].m_frame, 5);
    EXPECT_EQ(events[0].m_value, 1);
    EXPECT_EQ(events[0].m_name, "music_3") << "no trailing separator";
    EXPECT_EQ(events[1].m_name, "Event_shake1-2");
    EXPECT_EQ(events[2].m_frame, 7);
    EXPECT_EQ(events[2].m_name, "");

    struct Kind {
        const char* text;
        // A leading 1 puts the number in first and a leading 2 puts it in second; 3 fills neither.
        int32_t first, second;
    } kinds[] = {{"2-300", 0, 300}, {"3-300", 0, 0}, {"1-5", 5, 0}, {"1", 0, 0}, {"", 0, 0}, {"1-", 0, 0}};
    for (const Kind& k : kinds)
        EXPECT_EQ(P::ParseEffectKind(k.text), std::make_pair(k.first, k.second)) << k.text;

    // Only a flag of 1 means add; a 0 or an absent flag, as in the last item, gives false.
    std::vector<AttrAddorReduce> changes = P::ParseAttrChanges("2-1*3-0*4");
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].m_attrType, 2);
    EXPECT_TRUE(changes[0].m_add);
    EXPECT_FALSE(changes[1].m_add);
    EXPECT_EQ(changes[2].m_attrType, 4);
    EXPECT_FALSE(changes[2].m_add);
}
