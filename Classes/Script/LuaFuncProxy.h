#pragma once
// The one way native code calls a script function: a local object for one call. Name the handler
// type and the number of results, execute once with argument letters (see ScriptArgs.h) and the
// values, read every result (the last result first), and let the destructor check the use and
// put the interpreter stack back where it was.
//
// The function is the one scripts registered on an object under the handler type, a function
// reference, or a global by name. An object with nothing registered (or a reference that leads to
// no function) calls nothing and counts as success; its results read as empty values. A reader
// never reads below what the call delivered, so a caller's own stack slots are never taken, and
// a reader that finds the wrong type leaves the value for the next read.

#include "ScriptArgs.h"

#include <cstddef>
#include <cstdint>
#include <string>

class LuaFuncProxy {
public:
    LuaFuncProxy(int handlerType, int resultCount);
    ~LuaFuncProxy();
    LuaFuncProxy(const LuaFuncProxy&) = delete;
    LuaFuncProxy& operator=(const LuaFuncProxy&) = delete;
    // A proxy lives for one call inside one function: its saved top means nothing later.
    static void* operator new(size_t) = delete;
    static void* operator new[](size_t) = delete;

    // By the function registered on object for this proxy's handler type.
    template <class... Values>
    bool executeFunction(const void* object, const char* letters, const Values&... values)
    {
        const ScriptArg args[] = {ScriptArg(values)..., ScriptArg()};
        return execute(Target::Object, object, 0, nullptr, letters, args, sizeof...(Values));
    }
    // By a function reference.
    template <class... Values>
    bool executeFunction(int ref, const char* letters, const Values&... values)
    {
        const ScriptArg args[] = {ScriptArg(values)..., ScriptArg()};
        return execute(Target::Reference, nullptr, ref, nullptr, letters, args, sizeof...(Values));
    }
    // By a global function name; a global that is not a function fails.
    template <class... Values>
    bool executeFunction(const char* name, const char* letters, const Values&... values)
    {
        const ScriptArg args[] = {ScriptArg(values)..., ScriptArg()};
        return execute(Target::Name, nullptr, 0, name, letters, args, sizeof...(Values));
    }
    // As the object form, with pushedCount arguments the caller pushed after constructing the proxy.
    bool callFunction(const void* object, int pushedCount);

    // Pushes one new table whose keys 1..n hold the values by the letters (a table argument).
    template <class... Values>
    LuaFuncProxy& pushParameterTable(const char* letters, const Values&... values)
    {
        const ScriptArg args[] = {ScriptArg(values)..., ScriptArg()};
        return pushTable(letters, args, sizeof...(Values));
    }

    // Each counts one read; without a delivered result they yield false, 0, 0, "" and null.
    bool GetReturnBoolean();
    int GetReturnInt();
    float GetReturnFloat();
    std::string GetReturnString();
    void* GetReturnObject();
    // The next result as an object of the named class; a result of another class reads as null.
    void* GetReturnObjectAs(const char* className);

    // Run after a misused or failed call is logged; the client shell sets its script-error
    // screen here. Null: the log line is the only trace.
    using MisuseHook = void (*)();
    static void setMisuseHook(MisuseHook hook);

private:
    enum class Target { Object, Reference, Name };

    bool execute(Target target, const void* object, int ref, const char* name, const char* letters,
                 const ScriptArg* args, size_t count);
    LuaFuncProxy& pushTable(const char* letters, const ScriptArg* args, size_t count);
    // The interpreter this proxy saved its top in, or null (no engine, or since replaced).
    struct lua_State* state() const;
    bool canRead() const;

    int m_handlerType;
    int m_resultCount;
    int m_savedTop = 0;
    int m_msgHandlerIndex = 0;
    bool m_failed = false;
    int m_executeCount = 0;
    int m_resultsRead = 0;
    // Not in the call's contract, but needed to keep it: whether the last execute ran a function
    // and left results, where those results start, and which interpreter the saved top is in.
    bool m_hasResults = false;
    int m_resultFloor = 0;
    uint64_t m_stackSerial = 0;
};
