#include "ScriptClassRegistry.h"

#include <map>
#include <memory>
#include <unordered_map>

namespace platform {

namespace {

struct Registry {
    // Stable addresses: callers keep pointers to the entries.
    std::map<std::string, std::unique_ptr<ScriptClassInfo>> byName;
    std::unordered_map<std::type_index, ScriptClassInfo*> byNativeType;
};

Registry& registry()
{
    static Registry* instance = new Registry();  // never destroyed: finalizers may run at exit
    return *instance;
}

// Depth-first search over the declared bases; the class graph is small and acyclic, but a guard
// keeps a mistaken self-base from looping.
void* upcastFrom(void* object, const ScriptClassInfo& from, const std::string& to, int depth)
{
    if (from.name == to)
        return object;
    if (depth > 64)
        return nullptr;
    for (const ScriptClassInfo::Base& base : from.bases) {
        const ScriptClassInfo* baseInfo = ScriptClassRegistry::find(base.name);
        if (baseInfo == nullptr)
            continue;
        void* viaBase = base.upcast(object);
        if (void* found = upcastFrom(viaBase, *baseInfo, to, depth + 1))
            return found;
    }
    return nullptr;
}

bool isAFrom(const ScriptClassInfo& from, const std::string& to, int depth)
{
    if (from.name == to)
        return true;
    if (depth > 64)
        return false;
    for (const ScriptClassInfo::Base& base : from.bases) {
        const ScriptClassInfo* baseInfo = ScriptClassRegistry::find(base.name);
        if (baseInfo != nullptr && isAFrom(*baseInfo, to, depth + 1))
            return true;
    }
    return false;
}

} // namespace

ScriptClassInfo& ScriptClassRegistry::declare(const std::string& name, std::type_index nativeType)
{
    Registry& r = registry();
    auto& slot = r.byName[name];
    if (!slot)
        slot = std::make_unique<ScriptClassInfo>();
    slot->name = name;
    r.byNativeType[nativeType] = slot.get();
    return *slot;
}

const ScriptClassInfo* ScriptClassRegistry::find(const std::string& name)
{
    Registry& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const ScriptClassInfo* ScriptClassRegistry::findByNativeType(std::type_index nativeType)
{
    Registry& r = registry();
    auto it = r.byNativeType.find(nativeType);
    return it == r.byNativeType.end() ? nullptr : it->second;
}

void* ScriptClassRegistry::upcast(void* object, const std::string& from, const std::string& to)
{
    const ScriptClassInfo* info = find(from);
    if (object == nullptr || info == nullptr)
        return nullptr;
    return upcastFrom(object, *info, to, 0);
}

bool ScriptClassRegistry::isA(const std::string& from, const std::string& to)
{
    const ScriptClassInfo* info = find(from);
    return info != nullptr && isAFrom(*info, to, 0);
}

const ScriptClassInfo* ScriptClassRegistry::mostDerived(void* object, const ScriptClassInfo& asClass, void** adjusted)
{
    *adjusted = object;
    if (object == nullptr || asClass.dynamicType == nullptr)
        return &asClass;
    const ScriptClassInfo* exact = findByNativeType(std::type_index(asClass.dynamicType(object)));
    if (exact == nullptr || exact == &asClass)
        return &asClass;
    // The complete object of an exactly known dynamic type is a pointer of that type.
    *adjusted = asClass.completeObject(object);
    return exact;
}

} // namespace platform
