#pragma once
// The binder: a small layer of C++17 templates over the tolua++ C calls that registers native
// classes for scripts with one line per script-visible operation:
//
//     luabind::Class<ZRUIWindow, ZRLayer>(L, "ZRUIWindow")
//         .def<&ZRUIWindow::sendMsg>("sendMsg")
//         .def("Msg", lua_manual_Msg);            // a hand-written lua_CFunction
//
// Every class records its bases in the bridge's class registry, so that a pushed object gets its
// most derived class and a method of any base (a second base included) receives a pointer of
// that base converted along the declared inheritance, never a reinterpreted address. Arguments
// are checked before the native call; a wrong count raises "%s has wrong number of arguments:
// %d, was expecting %d \n", a wrong type "invalid arguments in function '%s'", a dead receiver
// "invalid 'cobj' in function '%s'". Script-owned instances are released (reference-counted
// classes) or deleted (plain records) by their finalizer.

#include "Ref.h"
#include "ScriptClassRegistry.h"
#include "ScriptObjects.h"
#include "Size.h"
#include "Vec2.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}
#include <tolua++.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

class ZRLuaHandler;

namespace luabind {

// ---- script names of native classes -------------------------------------------------------

template <class T>
struct ScriptName {
    static const char*& slot()
    {
        static const char* name = nullptr;
        return name;
    }
};

template <class T>
const char* scriptName()
{
    return ScriptName<std::remove_cv_t<T>>::slot();
}

// The base through which a class that is neither reference counted nor a ZRLuaHandler announces
// its death (platform::ObjectDeath), or void when it never does. BindingValues.h names the
// library's announcing classes; it must be seen wherever such a class is registered.
template <class T, class Enable = void>
struct AnnouncedAs {
    using type = void;
};

template <class T>
constexpr bool announcesDeath()
{
    return std::is_base_of_v<platform::Ref, T> || std::is_base_of_v<ZRLuaHandler, T> ||
           !std::is_void_v<typename AnnouncedAs<T>::type>;
}

// The death key of an object: the base under which its death is announced.
template <class T>
const void* deathKeyOf(void* self)
{
    if constexpr (std::is_base_of_v<platform::Ref, T>)
        return static_cast<const platform::Ref*>(static_cast<T*>(self));
    else if constexpr (std::is_base_of_v<ZRLuaHandler, T>)
        return reinterpret_cast<const void*>(static_cast<ZRLuaHandler*>(static_cast<T*>(self)));
    else if constexpr (!std::is_void_v<typename AnnouncedAs<T>::type>)
        return static_cast<const typename AnnouncedAs<T>::type*>(static_cast<T*>(self));
    else
        return nullptr;
}

// Registers the class in the bridge's registry under its script name (no bases yet).
template <class T>
platform::ScriptClassInfo& declareNative(const char* name)
{
    ScriptName<T>::slot() = name;
    platform::ScriptClassInfo& info = platform::ScriptClassRegistry::declare(name, std::type_index(typeid(T)));
    info.bases.clear();
    if constexpr (std::is_polymorphic_v<T>) {
        info.dynamicType = [](void* self) -> const std::type_info& { return typeid(*static_cast<T*>(self)); };
        info.completeObject = [](void* self) -> void* { return dynamic_cast<void*>(static_cast<T*>(self)); };
    }
    if constexpr (announcesDeath<T>())
        info.deathKey = &deathKeyOf<T>;
    if constexpr (std::is_base_of_v<platform::Ref, T>) {
        info.dispose = [](void* self) { static_cast<platform::Ref*>(static_cast<T*>(self))->release(); };
    } else if constexpr (std::is_destructible_v<T>) {
        info.dispose = [](void* self) { delete static_cast<T*>(self); };
    }
    return info;
}

// ---- values -------------------------------------------------------------------------------

template <class T, class Enable = void>
struct Value;

template <class T>
T clampedInteger(lua_Number n)
{
    if (!std::isfinite(n))
        return 0;
    using L = std::numeric_limits<T>;
    if (n <= static_cast<lua_Number>(L::min()))
        return L::min();
    if (n >= static_cast<lua_Number>(L::max()))
        return L::max();
    return static_cast<T>(n);
}

template <class T>
struct Value<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool check(lua_State* L, int i) { return lua_isnumber(L, i) != 0; }
    static T get(lua_State* L, int i)
    {
        lua_Number n = lua_tonumber(L, i);
        if constexpr (std::is_integral_v<T>)
            return clampedInteger<T>(n);
        else
            return static_cast<T>(n);
    }
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

template <class T>
struct Value<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static bool check(lua_State* L, int i) { return lua_isnumber(L, i) != 0; }
    static T get(lua_State* L, int i) { return static_cast<T>(Value<U>::get(L, i)); }
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(v))); }
};

template <>
struct Value<bool> {
    static bool check(lua_State* L, int i) { return lua_isboolean(L, i); }
    static bool get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static void push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
};

template <>
struct Value<const char*> {
    static bool check(lua_State* L, int i) { return lua_isstring(L, i) != 0; }
    static const char* get(lua_State* L, int i) { return lua_tostring(L, i); }
    static void push(lua_State* L, const char* v)
    {
        if (v == nullptr)
            lua_pushnil(L);
        else
            lua_pushstring(L, v);
    }
};

template <>
struct Value<std::string> {
    static bool check(lua_State* L, int i) { return lua_isstring(L, i) != 0; }
    static std::string get(lua_State* L, int i)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, i, &length);
        return text == nullptr ? std::string() : std::string(text, length);
    }
    static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
};

// Pointers of registered classes. nil is null; a dead object is null too.
template <class T>
struct Value<T*, std::enable_if_t<std::is_class_v<T>>> {
    static bool check(lua_State* L, int i)
    {
        if (lua_isnil(L, i))
            return true;
        const char* name = scriptName<T>();
        return name != nullptr && (platform::ScriptObjects::to(L, i, name) != nullptr || platform::ScriptObjects::isDead(L, i));
    }
    static T* get(lua_State* L, int i)
    {
        const char* name = scriptName<T>();
        return name == nullptr ? nullptr : static_cast<T*>(platform::ScriptObjects::to(L, i, name));
    }
    static void push(lua_State* L, T* v)
    {
        const char* name = scriptName<T>();
        if (name == nullptr) {
            lua_pushnil(L);
            return;
        }
        platform::ScriptObjects::push(L, const_cast<std::remove_cv_t<T>*>(v), name);
    }
};

// A value type of two fields of one type, as a table with a key per field. Fields names them:
// kFirstKey and kFirst (a pointer to the member), kSecondKey and kSecond.
template <class T, class Fields>
struct FieldPairValue {
    using Field = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<T&>().*Fields::kFirst)>>;

    static bool check(lua_State* L, int i) { return lua_istable(L, i); }
    static T get(lua_State* L, int i)
    {
        T v;
        lua_getfield(L, i, Fields::kFirstKey);
        v.*Fields::kFirst = Value<Field>::get(L, -1);
        lua_getfield(L, i, Fields::kSecondKey);
        v.*Fields::kSecond = Value<Field>::get(L, -1);
        lua_pop(L, 2);
        return v;
    }
    static void push(lua_State* L, const T& v)
    {
        lua_createtable(L, 0, 2);
        Value<Field>::push(L, v.*Fields::kFirst);
        lua_setfield(L, -2, Fields::kFirstKey);
        Value<Field>::push(L, v.*Fields::kSecond);
        lua_setfield(L, -2, Fields::kSecondKey);
    }
};

struct Vec2Fields {
    static constexpr const char* kFirstKey = "x";
    static constexpr float platform::Vec2::*kFirst = &platform::Vec2::x;
    static constexpr const char* kSecondKey = "y";
    static constexpr float platform::Vec2::*kSecond = &platform::Vec2::y;
};

template <>
struct Value<platform::Vec2> : FieldPairValue<platform::Vec2, Vec2Fields> {};

struct SizeFields {
    static constexpr const char* kFirstKey = "width";
    static constexpr float platform::Size::*kFirst = &platform::Size::width;
    static constexpr const char* kSecondKey = "height";
    static constexpr float platform::Size::*kSecond = &platform::Size::height;
};

template <>
struct Value<platform::Size> : FieldPairValue<platform::Size, SizeFields> {};

// Lists: a table with keys 1..n; every element must convert.
template <class E>
struct Value<std::vector<E>> {
    static bool check(lua_State* L, int i)
    {
        if (!lua_istable(L, i))
            return false;
        size_t n = lua_objlen(L, i);
        for (size_t k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, static_cast<int>(k));
            bool ok = Value<E>::check(L, -1);
            lua_pop(L, 1);
            if (!ok)
                return false;
        }
        return true;
    }
    static std::vector<E> get(lua_State* L, int i)
    {
        std::vector<E> out;
        size_t n = lua_objlen(L, i);
        out.reserve(n);
        for (size_t k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, static_cast<int>(k));
            out.push_back(Value<E>::get(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    static void push(lua_State* L, const std::vector<E>& v)
    {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t k = 0; k < v.size(); ++k) {
            Value<E>::push(L, v[k]);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
};

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

// ---- function shapes ----------------------------------------------------------------------

template <class F>
struct FnTraits;
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> {
    using Class = C;
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr bool member = true;
};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr bool member = false;
};

// The name a bound function reports in its errors ("Class:method"), kept as upvalue 1.
inline const char* functionName(lua_State* L)
{
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    return name != nullptr ? name : "?";
}

// The receiver at index 1 as a pointer of class T, or null.
template <class T>
T* self(lua_State* L)
{
    const char* name = scriptName<T>();
    return name == nullptr ? nullptr : static_cast<T*>(platform::ScriptObjects::to(L, 1, name));
}

// The receiver; a dead or missing one raises "invalid 'cobj' in function '%s'" and does not
// return.
template <class T>
T* liveSelf(lua_State* L)
{
    T* object = self<T>(L);
    if (object == nullptr)
        luaL_error(L, "invalid 'cobj' in function '%s'", functionName(L));
    return object;
}

template <class Tuple, size_t... I>
bool checkArgs(lua_State* L, int first, std::index_sequence<I...>)
{
    (void)L; // unused when the operation takes no arguments
    (void)first;
    return (Value<Bare<std::tuple_element_t<I, Tuple>>>::check(L, first + static_cast<int>(I)) && ...);
}

template <class R>
int pushResult(lua_State* L, R&& r)
{
    Value<Bare<R>>::push(L, std::forward<R>(r));
    return 1;
}

template <class T, auto M, size_t... I>
int invokeMethod(lua_State* L, T* object, std::index_sequence<I...>)
{
    using Tr = FnTraits<decltype(M)>;
    using Args = typename Tr::Args;
    using C = typename Tr::Class;
    C* receiver = static_cast<C*>(object);
    if constexpr (std::is_void_v<typename Tr::Ret>) {
        (receiver->*M)(Value<Bare<std::tuple_element_t<I, Args>>>::get(L, 2 + static_cast<int>(I))...);
        return 0;
    } else {
        return pushResult(L, (receiver->*M)(Value<Bare<std::tuple_element_t<I, Args>>>::get(L, 2 + static_cast<int>(I))...));
    }
}

template <auto F, size_t... I>
int invokeFunction(lua_State* L, int first, std::index_sequence<I...>)
{
    using Tr = FnTraits<decltype(F)>;
    using Args = typename Tr::Args;
    if constexpr (std::is_void_v<typename Tr::Ret>) {
        F(Value<Bare<std::tuple_element_t<I, Args>>>::get(L, first + static_cast<int>(I))...);
        return 0;
    } else {
        return pushResult(L, F(Value<Bare<std::tuple_element_t<I, Args>>>::get(L, first + static_cast<int>(I))...));
    }
}

// A bound method of class T (declared in T or one of its bases).
template <class T, auto M>
int method(lua_State* L)
{
    using Args = typename FnTraits<decltype(M)>::Args;
    constexpr int expected = static_cast<int>(std::tuple_size_v<Args>);
    T* object = self<T>(L);
    if (object == nullptr)
        return luaL_error(L, "invalid 'cobj' in function '%s'", functionName(L));
    int argc = lua_gettop(L) - 1;
    if (argc != expected)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", functionName(L), argc, expected);
    if (!checkArgs<Args>(L, 2, std::make_index_sequence<std::tuple_size_v<Args>>()))
        return luaL_error(L, "invalid arguments in function '%s'", functionName(L));
    return invokeMethod<T, M>(L, object, std::make_index_sequence<std::tuple_size_v<Args>>());
}

// Index of the first argument of a static function: scripts call both Class.f(...) and
// Class:f(...); the class table itself is skipped.
inline int firstStaticArg(lua_State* L, const char* className)
{
    tolua_Error err;
    return (lua_gettop(L) >= 1 && tolua_isusertable(L, 1, className, 0, &err)) ? 2 : 1;
}

template <class T, auto F>
int staticFunction(lua_State* L)
{
    using Args = typename FnTraits<decltype(F)>::Args;
    constexpr int expected = static_cast<int>(std::tuple_size_v<Args>);
    int first = firstStaticArg(L, scriptName<T>());
    int argc = lua_gettop(L) - first + 1;
    if (argc != expected)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", functionName(L), argc, expected);
    if (!checkArgs<Args>(L, first, std::make_index_sequence<std::tuple_size_v<Args>>()))
        return luaL_error(L, "invalid arguments in function '%s'", functionName(L));
    return invokeFunction<F>(L, first, std::make_index_sequence<std::tuple_size_v<Args>>());
}

template <class T, class... A, size_t... I>
T* constructWith(lua_State* L, int first, std::index_sequence<I...>)
{
    (void)L; // unused by a constructor without arguments
    (void)first;
    return new T(Value<Bare<A>>::get(L, first + static_cast<int>(I))...);
}

// A script constructor: the userdata owns the new object (one reference of a counted object).
template <class T, class... A>
int constructor(lua_State* L)
{
    constexpr int expected = static_cast<int>(sizeof...(A));
    int first = firstStaticArg(L, scriptName<T>());
    int argc = lua_gettop(L) - first + 1;
    if (argc != expected)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", functionName(L), argc, expected);
    using Args = std::tuple<A...>;
    if (!checkArgs<Args>(L, first, std::index_sequence_for<A...>()))
        return luaL_error(L, "invalid arguments in function '%s'", functionName(L));
    T* object = constructWith<T, A...>(L, first, std::index_sequence_for<A...>());
    platform::ScriptObjects::push(L, object, scriptName<T>());
    platform::ScriptObjects::takeOwnership(L, -1);
    return 1;
}

// Field accessors (tolua variables: the object is at index 1, the new value at 2 for setters).
template <class T, auto F>
int fieldGet(lua_State* L)
{
    T* object = self<T>(L);
    if (object == nullptr)
        return luaL_error(L, "invalid 'self' in accessing variable");
    return pushResult(L, object->*F);
}

template <class T, auto F>
int fieldSet(lua_State* L)
{
    T* object = self<T>(L);
    if (object == nullptr)
        return luaL_error(L, "invalid 'self' in accessing variable");
    using Field = Bare<decltype(object->*F)>;
    if (!Value<Field>::check(L, 2))
        return luaL_error(L, "invalid type in variable assignment");
    object->*F = Value<Field>::get(L, 2);
    return 0;
}

// ---- registration -------------------------------------------------------------------------

// Declares the script type before any class is registered, so that base links never depend on
// the order in which classes register.
template <class T>
void declareType(lua_State* L, const char* name)
{
    declareNative<T>(name);
    tolua_usertype(L, name);
}

// Sets table[name] = closure(f) with the error name as upvalue; the table is on top.
void setFunction(lua_State* L, const char* className, const char* name, lua_CFunction f);

// Adds f to the class table of className, if that class is registered (a hand-written method
// of a class that is not built yet is left out silently).
void addMethod(lua_State* L, const char* className, const char* name, lua_CFunction f);

// After every class is registered: methods of second and further bases become visible through
// the derived class (tolua's lookup follows the first base only).
void linkSecondaryBases(lua_State* L);

// Replaces tolua.cast with the bridge's safe cast.
void installSafeCast(lua_State* L);

template <class T, class... Bases>
class Class {
public:
    // Registers the class into the module open on the stack (the global table by default) under
    // luaName (the type name unless given), e.g. type "platform.Node" as Node in module platform.
    Class(lua_State* L, const char* name, const char* luaName = nullptr) : m_L(L), m_name(name)
    {
        platform::ScriptClassInfo& info = declareNative<T>(name);
        (addBase<Bases>(info), ...);
        const char* primary = nullptr;
        if constexpr (sizeof...(Bases) > 0)
            primary = scriptName<std::tuple_element_t<0, std::tuple<Bases...>>>();
        tolua_usertype(L, name);
        const char* lname = luaName != nullptr ? luaName : name;
        tolua_cclass(L, lname, name, primary != nullptr ? primary : "", &platform::ScriptObjects::collect);
        tolua_beginmodule(L, lname);
    }
    ~Class() { tolua_endmodule(m_L); }
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    template <auto M>
    Class& def(const char* name)
    {
        if constexpr (FnTraits<decltype(M)>::member)
            setFunction(m_L, m_name, name, &method<T, M>);
        else
            setFunction(m_L, m_name, name, &staticFunction<T, M>);
        return *this;
    }
    Class& def(const char* name, lua_CFunction f)
    {
        setFunction(m_L, m_name, name, f);
        return *this;
    }
    template <class... A>
    Class& ctor()
    {
        setFunction(m_L, m_name, "new", &constructor<T, A...>);
        return *this;
    }
    template <auto F>
    Class& var(const char* name)
    {
        tolua_variable(m_L, name, &fieldGet<T, F>, &fieldSet<T, F>);
        return *this;
    }
    template <auto F>
    Class& readonly(const char* name)
    {
        tolua_variable(m_L, name, &fieldGet<T, F>, nullptr);
        return *this;
    }

private:
    template <class B>
    static void addBase(platform::ScriptClassInfo& info)
    {
        static_assert(std::is_base_of_v<B, T>, "a declared base must be a base of the class");
        const char* baseName = scriptName<B>();
        if (baseName == nullptr)
            return;
        info.bases.push_back({baseName, [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
    }

    lua_State* m_L;
    const char* m_name;
};

// ---- helpers for hand-written bindings ----------------------------------------------------

// Pushes a native object of a registered class.
template <class T>
void pushObject(lua_State* L, T* object)
{
    Value<T*>::push(L, object);
}

// The object at index as T (of that class or a derived one), or null.
template <class T>
T* toObject(lua_State* L, int index)
{
    return Value<T*>::get(L, index);
}

// Counts of arguments after the receiver.
inline int argumentCount(lua_State* L)
{
    return lua_gettop(L) - 1;
}

} // namespace luabind
