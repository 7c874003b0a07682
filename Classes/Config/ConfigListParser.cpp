#include "ConfigListParser.h"

#include <cstring>
#include <limits>

int32_t ConfigListParser::Atoi(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v <= int64_t(std::numeric_limits<int32_t>::max()) + 1)
            v = v * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

std::vector<std::pair<size_t, size_t>> ConfigListParser::Items(const std::string& text, size_t from, size_t to,
                                                               const char* separators)
{
    std::vector<std::pair<size_t, size_t>> items;
    if (to > text.size())
        to = text.size();
    size_t start = from;
    for (size_t i = from; i < to; ++i) {
        if (std::strchr(separators, text[i]) != nullptr && text[i] != '\0') {
            items.emplace_back(start, i);
            start = i + 1;
        } else if (i + 1 == to) {
            items.emplace_back(start, to);
        }
    }
    return items;
}

namespace {

int32_t numberAt(const std::string& text, size_t at)
{
    return at < text.size() ? ConfigListParser::Atoi(text.c_str() + at) : 0;
}

} // namespace

ConfigListParser::Range ConfigListParser::ParseRange(const std::string& text)
{
    Range r;
    auto items = Items(text, 0, text.size(), "-");
    if (!items.empty()) {
        r.count = 1;
        r.first = numberAt(text, items[0].first);
    }
    if (items.size() >= 2) {
        r.count = 2;
        r.second = numberAt(text, items[1].first);
    }
    return r;
}

std::vector<int32_t> ConfigListParser::ParseIntList(const std::string& text, char separator)
{
    const char seps[2] = {separator, '\0'};
    std::vector<int32_t> out;
    for (const auto& item : Items(text, 0, text.size(), seps))
        out.push_back(numberAt(text, item.first));
    return out;
}

void ConfigListParser::ParseFiveInts(const std::string& text, int32_t (&slots)[5], char separator)
{
    std::vector<int32_t> values = ParseIntList(text, separator);
    for (size_t i = 0; i < 5; ++i)
        slots[i] = i < values.size() ? values[i] : 0;
}

uint32_t ConfigListParser::ParseBitList(const std::string& text)
{
    uint32_t bits = 0;
    for (int32_t item : ParseIntList(text, ';')) {
        // Old data relies on the cut to 8 bits (256 sets bit 0).
        unsigned n = unsigned(item) & 0xFFu;
        if (n < 32)
            bits |= 1u << n;
    }
    return bits;
}

std::vector<std::pair<int32_t, int32_t>> ConfigListParser::ParsePairList(const std::string& text, bool carry)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    std::pair<int32_t, int32_t> current{0, 0};
    for (const auto& item : Items(text, 0, text.size(), ";")) {
        if (!carry)
            current = {0, 0};
        auto parts = Items(text, item.first, item.second, "-");
        if (parts.size() >= 1)
            current.first = numberAt(text, parts[0].first);
        if (parts.size() >= 2)
            current.second = numberAt(text, parts[1].first);
        out.push_back(current);
    }
    return out;
}

namespace {

void parseRuleRange(const std::string& text, size_t from, size_t to, DamageRule& rule)
{
    for (const auto& pair : ConfigListParser::Items(text, from, to, ";")) {
        auto parts = ConfigListParser::Items(text, pair.first, pair.second, "-");
        if (parts.size() < 2)
            continue;
        rule.SetTerm(numberAt(text, parts[0].first), int64_t(numberAt(text, parts[1].first)));
    }
}

} // namespace

void ConfigListParser::ParseRule(const std::string& text, DamageRule& rule)
{
    parseRuleRange(text, 0, text.size(), rule);
}

std::vector<DamageRule> ConfigListParser::ParseRuleList(const std::string& text, DamageRule& rule)
{
    std::vector<DamageRule> out;
    for (const auto& item : Items(text, 0, text.size(), "*")) {
        parseRuleRange(text, item.first, item.second, rule);
        out.push_back(rule);
    }
    return out;
}

void ConfigListParser::ParseDashInts(const std::string& text, int32_t (&values)[4])
{
    auto items = Items(text, 0, text.size(), "-");
    for (size_t i = 0; i < 4; ++i)
        values[i] = i < items.size() ? numberAt(text, items[i].first) : 0;
}

std::vector<EventAttrData> ConfigListParser::ParseEventList(const std::string& text)
{
    std::vector<EventAttrData> out;
    for (const auto& item : Items(text, 0, text.size(), ";")) {
        EventAttrData e;
        auto parts = Items(text, item.first, item.second, "-");
        if (parts.size() >= 1)
            e.m_frame = numberAt(text, parts[0].first);
        if (parts.size() >= 2)
            e.m_value = numberAt(text, parts[1].first);
        if (parts.size() >= 3)
            e.m_name = text.substr(parts[2].first, item.second - parts[2].first);
        out.push_back(e);
    }
    return out;
}

std::pair<int32_t, int32_t> ConfigListParser::ParseEffectKind(const std::string& text)
{
    if (text.empty())
        return {0, 0};
    int32_t k = Atoi(text.c_str());
    int32_t v = text.size() >= 3 ? Atoi(text.c_str() + 2) : 0;
    if (k == 1)
        return {v, 0};
    if (k == 2)
        return {0, v};
    return {0, 0};
}

std::vector<AttrAddorReduce> ConfigListParser::ParseAttrChanges(const std::string& text)
{
    std::vector<AttrAddorReduce> out;
    for (const auto& item : Items(text, 0, text.size(), "*")) {
        AttrAddorReduce a;
        auto parts = Items(text, item.first, item.second, "-");
        if (parts.size() >= 1)
            a.m_attrType = numberAt(text, parts[0].first);
        if (parts.size() >= 2)
            a.m_add = numberAt(text, parts[1].first) == 1;
        out.push_back(a);
    }
    return out;
}
