#pragma once
// JSON text to script values for parseJsonForLua: objects become tables keyed by member name,
// arrays tables keyed 1..n, numbers, booleans and strings their script values, null the string
// "unkown Type". Nesting is bounded (kMaxDepth levels); a text that does not parse, or nests
// deeper, is logged and handed back as it was given.

#include <string>

struct lua_State;

class LuaJson {
public:
    static const int kMaxDepth = 256;

    // Pushes exactly one value: the converted root, or the text itself.
    static void Push(lua_State* L, const std::string& text);
};
