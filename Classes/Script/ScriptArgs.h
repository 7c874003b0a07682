#pragma once
// The values of a native-to-script call, described by one letter each:
//   b  int (true/false)        -> boolean
//   d  32-bit int              -> number
//   f  double                  -> number
//   o  pointer                 -> light userdata (scripts turn it into the bound object)
//   s  zero-terminated text    -> string (a null text pushes nil)
//   t  pointer, 32-bit length  -> string of exactly that many bytes (zeros allowed)
// Callers pass the values as C++ arguments; each is captured with its kind so that a value that
// does not fit its letter is refused instead of being read as something else.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

struct lua_State;


class ScriptArg {
public:
    enum class Kind { None, Int, Double, Pointer, Text };

    ScriptArg() = default;
    template <class T, typename std::enable_if<std::is_integral<T>::value || std::is_enum<T>::value, int>::type = 0>
    ScriptArg(T v) : m_kind(Kind::Int), m_int(static_cast<int64_t>(v)) {}
    ScriptArg(double v) : m_kind(Kind::Double), m_double(v) {}
    ScriptArg(float v) : m_kind(Kind::Double), m_double(v) {}
    ScriptArg(const char* v) : m_kind(Kind::Text), m_pointer(v) {}
    ScriptArg(char* v) : m_kind(Kind::Text), m_pointer(v) {}
    ScriptArg(const std::string& v) : m_kind(Kind::Text), m_pointer(v.c_str()) {}
    ScriptArg(std::nullptr_t) : m_kind(Kind::Pointer), m_pointer(nullptr) {}
    template <class T>
    ScriptArg(T* v) : m_kind(Kind::Pointer), m_pointer(static_cast<const void*>(v)) {}

    Kind kind() const { return m_kind; }
    int64_t asInt() const { return m_int; }
    double asDouble() const { return m_double; }
    const void* asPointer() const { return m_pointer; }

private:
    Kind m_kind = Kind::None;
    int64_t m_int = 0;
    double m_double = 0;
    const void* m_pointer = nullptr;
};

// Outcome of pushing the values of a letter string.
enum class PushArgsResult { Ok, UnknownLetter, BadValue };

// Pushes one value per letter (a 't' takes two values). Stops at the first unknown letter or
// value that does not fit; what was pushed before stays. Never logs: callers word the line.
// pushed gets the number of script values pushed; the caller has checked the stack room.
PushArgsResult pushScriptArgs(lua_State* L, const char* letters, const ScriptArg* values, size_t count,
                              int* pushed);
// Number of script values the letters push (the length of the letter string).
int scriptArgCount(const char* letters);

