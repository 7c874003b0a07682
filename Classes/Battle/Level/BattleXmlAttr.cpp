#include "BattleXmlAttr.h"

#include "BattleHelpers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

long long BattleXmlAttr::ParseInt64(const char* text)
{
    if (text == nullptr)
        return 0;
    // strtoll already saturates at the 64-bit limits and answers 0 when there are no digits.
    int saved = errno;
    long long value = std::strtoll(text, nullptr, 10);
    errno = saved;
    return value;
}

int BattleXmlAttr::ParseInt(const char* text)
{
    return ClampToInt(ParseInt64(text));
}

int BattleXmlAttr::ClampToInt(long long value)
{
    return ClampToInt32(value);
}

int BattleXmlAttr::Int(XmlElement element, const char* name, int missing)
{
    const char* text = element.Attribute(name);
    return text != nullptr ? ParseInt(text) : missing;
}

long long BattleXmlAttr::Int64(XmlElement element, const char* name, long long missing)
{
    const char* text = element.Attribute(name);
    return text != nullptr ? ParseInt64(text) : missing;
}
