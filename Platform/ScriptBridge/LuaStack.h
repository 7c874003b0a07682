#pragma once
// One interpreter of the stand-in script bridge: a LuaJIT state with the standard libraries and
// tolua++ opened, the table of referenced functions, the module search folders and a plain
// string runner. The Lua engine owns exactly one at a time and replaces it on request.
// Main thread only.

#include <cstdint>
#include <string>

struct lua_State;

namespace platform {

class LuaStack {
public:
    LuaStack();
    ~LuaStack();
    LuaStack(const LuaStack&) = delete;
    LuaStack& operator=(const LuaStack&) = delete;

    lua_State* getLuaState() const { return m_state; }
    // Unique for the process: tells a saved stack position from one of a replaced interpreter,
    // which may even live at the same address.
    uint64_t getSerial() const { return m_serial; }

    // Adds folder + "/?.lua" to package.path once. Folders inside the writable folder (copies a
    // resource update unpacked) go before every package folder, so updated modules win; within
    // each group the order of the calls is kept, and all of them come before the built-in path.
    void addSearchPath(const std::string& folder);

    // Runs a zero-terminated chunk; 0 on success, 1 after logging "[LUA ERROR] %s". The stack
    // is left as it was.
    int executeString(const char* code);

    // Pushes the referenced function and yields true; a number that leads to no function in this
    // interpreter (released, or taken in a replaced one) pushes nothing, logs one line, yields false.
    bool pushFunctionByHandler(int ref);
    // Releases the referenced function; unknown numbers are ignored.
    void removeScriptHandler(int ref);

    // True while any script code or a function called from it is running in this interpreter
    // (the interpreter must not be replaced or closed from inside a call).
    bool isRunning() const;

private:
    lua_State* m_state = nullptr;
    uint64_t m_serial = 0;
    int m_firstRef = 1;        // references below it were taken in earlier interpreters
    int m_updateFolders = 0;   // entries at the front of package.path from the writable folder
    int m_packageFolders = 0;  // entries after those, from the package
};

} // namespace platform
