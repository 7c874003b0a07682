#pragma once
// Script functions registered on native objects, keyed by (object, handler type). Each entry is
// a function reference of the current interpreter; removing or replacing an entry releases its
// reference. Native objects remove theirs when they die. Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace platform {

class ScriptHandlerRegistry {
public:
    static ScriptHandlerRegistry& getInstance();

    // Empties the registry, releasing every reference (a replaced interpreter's are ignored).
    void init();

    // Registers ref under (object, type), releasing the reference it replaces.
    void addObjectHandler(const void* object, int ref, int type);
    void removeObjectHandler(const void* object, int type);
    // The reference registered under (object, type), or 0.
    int getObjectHandler(const void* object, int type) const;
    void removeObjectAllHandlers(const void* object);

    // Empties the registry without releasing anything (the interpreter is closing).
    void forgetAll() { m_handlers.clear(); }
    size_t size() const { return m_handlers.size(); }

private:
    ScriptHandlerRegistry() = default;
    static void release(int ref);

    using Key = std::pair<uintptr_t, int>; // (object address, type): a total order on addresses
    static Key key(const void* object, int type) { return Key(reinterpret_cast<uintptr_t>(object), type); }

    std::map<Key, int> m_handlers;
};

} // namespace platform
