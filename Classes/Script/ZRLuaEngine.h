#pragma once
// The facade through which native code drives the interpreter: registering the native classes,
// the module search folders, running script files and strings, calling script functions by
// handler reference or by global name, and reading their results. It holds no state: the
// interpreter is always taken fresh from the bridge's Lua engine, so after clearLua the same
// calls reach the new interpreter. Main thread only; no other thread may touch the interpreter.

#include "ScriptArgs.h"

#include <cstddef>
#include <string>

struct lua_State;
namespace platform {
class LuaStack;
}

class ZRLuaEngine {
public:
    virtual ~ZRLuaEngine();

    // --- Setup ---
    // Registers the native classes: generated bindings, hand-written bindings, protobuf module.
    void Prepare();
    // Does nothing: scripts are plain text and no decryption key is set.
    void EncodeByXXTEA();
    // Adds the script folders to the module search path: the folder of "locate.lua", the
    // writable folder, and the "csd" folder of each. The bridge puts the writable folder's two
    // ahead of the package's, so modules a resource update unpacked win over the packaged ones.
    void AddSearchPaths();
    // Replaces the interpreter: new interpreter, search folders, handler registry emptied,
    // bindings registered, cached file lookups purged. "lua/luaInit.lua" is not run again.
    // Refused with a log line while a script call is running.
    void clearLua();

    // --- Running ---
    // Reads the whole file through the file utility and runs it; false when missing or failing.
    bool executeScriptFile(const char* path);
    // Runs length bytes as one chunk named "trunk", then collects garbage fully. Errors log
    // "[LUA ERROR] %s" and yield false. The stack is left as it was. Length 0 hands the
    // zero-terminated text to the bridge's string runner.
    bool executeStringAny(const char* text, size_t length);

    // --- Calling --- (the caller has pushed numArgs arguments)
    // 0: the function ran, its numResults results are on the stack (above the message handler
    // when one was inserted: msgHandlerIndex is then non-zero). 1: it failed; the arguments are
    // gone and the stack is as before they were pushed. A reference that leads to no function
    // returns 0 without calling anything, the arguments still pushed; called (if given) tells.
    int executeFunctionByHandler(int handler, int numArgs, int numResults, int& msgHandlerIndex,
                                 bool* called = nullptr);
    // The same for a global function; a global that is not a function is a failure (1).
    int executeFunctionByName(const char* name, int numArgs, int numResults, int& msgHandlerIndex);

    // --- Results --- Each reads the top of the stack only (the last result first) and pops it
    // on a type match. On a mismatch it logs the value and leaves it, so later reads of a
    // multi-result call see the same value.
    float GetReturnFloat();      // -1 on a mismatch
    int GetReturnInt();          // -1 on a mismatch
    bool GetReturnBoolean();     // true only for true
    void* GetReturnObject();     // a bound native object; nil (left in place) and others: null
    // A bound object of that class (or a derived one) as a pointer of that class; an object of
    // another class, a dead one or a light userdata is logged and left, and reads as null.
    void* GetReturnObjectAs(const char* className);
    std::string GetReturnString(); // a string or number, copied before the pop; else ""

    // --- Helpers of the facade ---
    // Releases the referenced function (if ref is non-zero) and sets ref to 0.
    void removeScriptHandlerReference(int& ref);
    // Calls the global with ptr as a light userdata, no results.
    bool ExecuteScriptFunctionObj(const char* name, void* ptr);
    // Calls the global with one value per letter (as LuaFuncProxy pushes them), no message
    // handler; numResults results stay on the stack for the readers.
    template <class... Values>
    bool ExecuteScriptFunction(const char* name, const char* letters, int numResults, const Values&... values)
    {
        const ScriptArg args[] = {ScriptArg(values)..., ScriptArg()};
        return executeScriptFunctionArgs(name, letters, numResults, args, sizeof...(Values));
    }
    bool GetScriptVarInt(const char* name, int& out);
    bool GetScriptVarFloat(const char* name, float& out);
    bool GetScriptVarString(const char* name, std::string& out);
    bool GetScriptVarBoolean(const char* name, bool& out);
    // Pushes a light userdata; returns the new stack top (0 without an interpreter).
    int pushUserdata(void* ptr);
    void popState();
    // Closes the interpreter; nothing runs until clearLua opens a new one.
    void close();

    // The current interpreter (null when the engine is gone or closed) and the bridge's stack.
    static lua_State* currentState();
    static platform::LuaStack* currentStack();

private:
    bool executeScriptFunctionArgs(const char* name, const char* letters, int numResults, const ScriptArg* args,
                                   size_t count);
    template <class T>
    bool getScriptVar(const char* name, int type, T& out);
};

extern ZRLuaEngine g_LuaEngine;
