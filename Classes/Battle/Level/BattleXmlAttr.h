#pragma once
// Number reading for the attribute texts of the battle's XML files (levels, maps, the battle
// input record). Those files arrive with resource updates and replays, so a number that does not
// fit saturates instead of overflowing, and a missing attribute reads as the caller's default.

#include "XmlLoader.h"

class BattleXmlAttr {
public:
    // The decimal integer at the start of text: leading blanks and one sign allowed, reading stops
    // at the first other character ("12.5" is 12, "true" is 0). 0 for null or no digits.
    static long long ParseInt64(const char* text);
    // The same, clamped to 32 bits.
    static int ParseInt(const char* text);
    static int ClampToInt(long long value);

    // Attribute name of element as above; missing when the element lacks it.
    static int Int(XmlElement element, const char* name, int missing = 0);
    static long long Int64(XmlElement element, const char* name, long long missing = 0);
};
