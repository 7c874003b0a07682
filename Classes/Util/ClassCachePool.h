#pragma once
// Typed use of a CClassCache by the battle maps: a pool sized for T, objects constructed in
// its elements and destroyed before they go back, and its figures. `owner` names the map in
// the log lines.

#include <cstdint>
#include <memory>
#include <new>

#include "ClassCache.h"
#include "Log.h"

namespace classcache {

constexpr uint32_t kPoolFirstCount = 64;
constexpr uint32_t kPoolGrowthCount = 16;

template <typename T>
std::unique_ptr<CClassCache> MakePool(const char* name)
{
    return std::make_unique<CClassCache>(static_cast<uint32_t>(sizeof(T)), kPoolFirstCount, kPoolGrowthCount, name);
}

// A fresh T in an element of the pool, or null (logged) when there is no pool or no memory.
template <typename T>
T* NewFromPool(CClassCache* pool, const char* owner)
{
    if (pool == nullptr)
        return nullptr;
    void* element = pool->NewEle();
    if (element == nullptr) {
        platform::log("%s pool %s can give no element", owner, pool->GetName());
        return nullptr;
    }
    return new (element) T();
}

// Destroys the element and gives it back. False when the pool is gone: its memory went with
// it, so there is nothing left to destroy.
template <typename T>
bool DeleteToPool(CClassCache* pool, T* element)
{
    if (element == nullptr)
        return true;
    if (pool == nullptr)
        return false;
    element->~T();
    pool->DelEle(element);
    return true;
}

inline void PoolDebugInfo(const CClassCache* pool, uint32_t& inUse, uint32_t& peak, uint32_t& peakBytes)
{
    if (pool == nullptr) {
        inUse = peak = peakBytes = 0;
        return;
    }
    inUse = pool->GetAllocSize();
    peak = pool->GetMaxAllocSize();
    peakBytes = peak * pool->GetEleSize();
}

} // namespace classcache
