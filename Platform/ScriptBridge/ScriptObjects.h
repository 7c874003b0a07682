#pragma once
// Native objects as script values. Every object is pushed as a typed userdata of its most derived
// declared class (see ScriptClassRegistry), one userdata per object and interpreter, and reads
// back as a pointer of whatever class the caller asks for, converted along the declared bases, so
// a method of a second base gets the right `this`. When a native object dies the bridge forgets
// it: its userdata then reads as dead (null), and a new object at the same address gets a new
// userdata. Script-owned instances are disposed of by their finalizer (released when reference
// counted, deleted otherwise). Native deaths that happen inside a finalizer must not call back
// into scripts; work they defer runs once the collector has returned. Main thread only.

#include "ScriptClassRegistry.h"

#include <functional>
#include <string>

struct lua_State;

namespace platform {

class ScriptObjects {
public:
    // Pushes the object as `className` or its most derived declared class; null or an
    // undeclared class pushes nil (the latter with a log line).
    static void push(lua_State* L, void* object, const std::string& className);
    // The pointer of class `className` behind the value at `index`: null for nil, non-objects
    // (a light userdata included: scripts turn one into an object with tolua.cast), dead objects
    // and objects of an unrelated class.
    static void* to(lua_State* L, int index, const std::string& className);
    // The declared class of the bound object at `index`, or null.
    static const ScriptClassInfo* classOf(lua_State* L, int index);
    // True for a bound userdata whose native object has died.
    static bool isDead(lua_State* L, int index);
    // Makes the bound object at `index` script-owned: collection disposes of it.
    static void takeOwnership(lua_State* L, int index);

    // Forgets the object whose death key this is, in the interpreter given (no-op for null).
    static void forget(lua_State* L, const void* deathKey);
    // Called by the native side for every dying object: forgets it in the current interpreter.
    static void onNativeDeath(const void* deathKey);

    // The interpreter that native deaths are reported to. The host sets a provider that returns the
    // current interpreter (or null once it is gone).
    using StateProvider = lua_State* (*)();
    static void setStateProvider(StateProvider provider);
    static lua_State* currentState();

    // The finalizer every bound class gets (a lua_CFunction).
    static int collect(lua_State* L);
    // True while a finalizer runs; the running thread's state, which may be a coroutine.
    static bool isCollecting();
    static lua_State* collectingState();
    // Queues work that must wait until no finalizer is running; runs at once otherwise.
    static void deferUntilCollected(std::function<void()> work);
    // Runs queued work if no finalizer is running. The host calls it after every script call.
    static void runDeferred();
    static size_t deferredCount();
    // A number that tells interpreters apart even when one is allocated where a closed one was.
    static unsigned long stateSerial(lua_State* L);

    // tolua.cast, made safe: a light userdata becomes an object of the named class; an object is
    // returned as itself when it is of that class, as its most derived class when that one is of the
    // named class, else nil. Installed over tolua's own by the binder.
    static int safeCast(lua_State* L);
};

} // namespace platform
