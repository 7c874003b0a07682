#pragma once
// The process-wide map of native classes that scripts can see: each script class name with its
// direct bases (and how to turn a pointer of the class into a pointer of each base), the native
// type behind it, and the hooks that let the bridge find an object's most derived class, its
// identity and how to let go of a script-owned instance. The binder fills it while it registers
// classes; it outlives interpreters, so a replaced interpreter finds it complete. Main thread only.

#include <string>
#include <typeindex>
#include <vector>

namespace platform {

struct ScriptClassInfo {
    using Upcast = void* (*)(void*);
    struct Base {
        std::string name;
        Upcast upcast;
    };

    std::string name;
    std::vector<Base> bases;
    // For polymorphic classes: the dynamic type and the complete object behind a pointer of this
    // class. Null for plain records.
    const std::type_info& (*dynamicType)(void* self) = nullptr;
    void* (*completeObject)(void* self) = nullptr;
    // The key under which the object's death is announced (its reference-counted or script-handler
    // base), or null when the class never announces its death.
    const void* (*deathKey)(void* self) = nullptr;
    // Lets go of a script-owned instance: release for reference-counted classes, delete otherwise.
    void (*dispose)(void* self) = nullptr;
};

class ScriptClassRegistry {
public:
    // Adds the class or replaces what an earlier registration said about it.
    static ScriptClassInfo& declare(const std::string& name, std::type_index nativeType);
    static const ScriptClassInfo* find(const std::string& name);
    // The class whose native type is exactly this one, or null.
    static const ScriptClassInfo* findByNativeType(std::type_index nativeType);

    // Turns a pointer of class `from` into a pointer of its ancestor `to` along the declared bases.
    // Null when `to` is not `from` or one of its ancestors.
    static void* upcast(void* object, const std::string& from, const std::string& to);
    static bool isA(const std::string& from, const std::string& to);

    // The class to present an object under: the most derived declared class of its dynamic type,
    // and the pointer of that class; the given class and pointer when the dynamic type is unknown.
    static const ScriptClassInfo* mostDerived(void* object, const ScriptClassInfo& asClass, void** adjusted);
};

} // namespace platform
