#pragma once
// Parsers of the list texts inside table string fields. A text is scanned left to right; an item
// ends at a separator or at the last character, and each item is read as a decimal integer
// from its first character the way atoi reads it (so an empty item in "1--3" reads -3).

#include "DamageRule.h"
#include "SkillRecords.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ConfigListParser {
public:
    struct Range {
        int32_t count = 0;  // 1 when one number is given, 2 when two, 0 for an empty text
        int32_t first = 0;
        int32_t second = 0;
    };

    // atoi without its undefined overflow: leading blanks, a sign, digits; clamped to int32.
    static int32_t Atoi(const char* text);

    // "a" or "a-b".
    static Range ParseRange(const std::string& text);
    // "a;b;c".
    static std::vector<int32_t> ParseIntList(const std::string& text, char separator = ';');
    // "a;b;c" into five slots from the front; items past the fifth are ignored.
    static void ParseFiveInts(const std::string& text, int32_t (&slots)[5], char separator = ';');
    // "a;b;c": bit n for each item n of 0 to 31, each item first cut to its low 8 bits.
    static uint32_t ParseBitList(const std::string& text);
    // "a-b;c-d". With carry, a number an item leaves out keeps the previous item's number;
    // without it, the number is 0.
    static std::vector<std::pair<int32_t, int32_t>> ParsePairList(const std::string& text, bool carry);
    // "k-v;k-v" into rule: term k set to v for each pair (other keys ignored). The terms are
    // not cleared first.
    static void ParseRule(const std::string& text, DamageRule& rule);
    // Rules separated by "*"; rule carries its terms from one item to the next.
    static std::vector<DamageRule> ParseRuleList(const std::string& text, DamageRule& rule);
    // "a-b-c-d" into four numbers, missing ones 0.
    static void ParseDashInts(const std::string& text, int32_t (&values)[4]);
    // "frame-value-name;...": the name is the rest of the item after its second "-", without
    // the ";" that ends the item.
    static std::vector<EventAttrData> ParseEventList(const std::string& text);
    // "k-v": (v, 0) when k is 1, (0, v) when k is 2, else (0, 0); v starts at the third character.
    static std::pair<int32_t, int32_t> ParseEffectKind(const std::string& text);
    // "a-b*a-b": attribute number and a flag that is true when it is 1.
    static std::vector<AttrAddorReduce> ParseAttrChanges(const std::string& text);

    // The [begin, end) ranges of the items of text[from, to) split at any of separators.
    static std::vector<std::pair<size_t, size_t>> Items(const std::string& text, size_t from, size_t to,
                                                        const char* separators);
};
