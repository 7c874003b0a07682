#pragma once
// Native objects as scripts hold them: tolua++ userdata whose metatable tolua++ registered for a
// bound class. Reading one back gives the native pointer; anything else is not a bound object.
// Main thread only.

struct lua_State;

namespace platform {

class LuaBoundObjects {
public:
    // True when the value at idx is a userdata made by the bindings; out gets its native pointer
    // (null once the native object was invalidated).
    static bool toObject(lua_State* L, int idx, void** out);
};

} // namespace platform
