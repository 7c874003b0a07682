#pragma once
// Integer references to script functions, held by native objects (handlers, timers, callbacks).
// Each interpreter keeps its referenced functions in a table of its own; the numbers are unique
// for the whole process, so a number taken in an interpreter that has since been replaced names
// nothing in the new one instead of some unrelated function. Main thread only.

struct lua_State;

namespace platform {

class LuaFunctionRefs {
public:
    // Creates the interpreter's table of referenced functions (once per new interpreter).
    static void open(lua_State* L);

    // References the function at idx and returns a number > 0; 0 when the value is not a function.
    static int ref_function(lua_State* L, int idx);
    // Pushes the referenced function, or nil when the number leads to none in this interpreter.
    static void get_function_by_refid(lua_State* L, int ref);
    // Forgets the reference; unknown numbers (released, or from another interpreter) are ignored.
    static void remove_function_by_refid(lua_State* L, int ref);

    // The number the next reference will get (an interpreter remembers it when it is created).
    static int peekNextRef();
    // Live references of this interpreter (tests and leak checks).
    static int countRefs(lua_State* L);
};

} // namespace platform
