#pragma once
// The line that the script globals LOG and LOG_Error write. Script text is never handed to printf
// as a format: when the first text holds "%s", each "%s" takes the next text and "%%" gives "%",
// and every other "%" sequence is written as it stands.

#include <string>

struct lua_State;

class LuaLogLine {
public:
    static const size_t kMaxFormatted = 399;
    static const size_t kMaxLine = 16383;
    static const int kMaxArguments = 10;

    // The line for the count values from index first on (Algorithms of the LOG global).
    static std::string Build(lua_State* L, int first, int count);
    // The text of one value: "table", "nil", "true", a string or number, "userdata:Class"...
    static std::string ValueText(lua_State* L, int index);
    // Substitutes texts for "%s" (and "%" for "%%") in format; nothing else is interpreted.
    static std::string Substitute(const std::string& format, const std::string* texts, size_t count);
};
