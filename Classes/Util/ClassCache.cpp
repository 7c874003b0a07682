#include "ClassCache.h"

#include "Log.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kAlign = alignof(std::max_align_t);

constexpr size_t roundUp(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

// The header is padded so that the first element starts aligned.
constexpr size_t kHeaderSize = roundUp(sizeof(void*) * 2 + sizeof(size_t));
} // namespace

CClassCache::CClassCache(uint32_t eleSize, uint32_t firstCount, uint32_t growthCount, const char* name)
    : m_eleSize(eleSize < 4 ? 4 : eleSize)
    , m_firstCount(firstCount)
    , m_growthCount(growthCount)
{
    m_name[0] = '\0';
    if (name != nullptr) {
        size_t length = strnlen(name, sizeof(m_name));
        if (length < sizeof(m_name))
            std::memcpy(m_name, name, length + 1);
    }
    // A free slot stores the link to the next free one in its first word.
    size_t slot = m_eleSize < sizeof(void*) ? sizeof(void*) : m_eleSize;
    m_slotSize = roundUp(slot);
    m_blocks.next = &m_blocks;
    m_blocks.prev = &m_blocks;
    m_blocks.size = 0;
    AddBlock();
}

CClassCache::~CClassCache()
{
    Clear();
}

bool CClassCache::AddBlock()
{
    uint32_t count = m_blocks.next == &m_blocks ? m_firstCount : m_growthCount;
    if (count == 0)
        count = 1; // a block must add at least one element, or NewEle could never succeed
    if (count > (SIZE_MAX - kHeaderSize) / m_slotSize) {
        platform::log("CClassCache %s: block of %u elements is too large", m_name, count);
        return false;
    }
    size_t bytes = kHeaderSize + size_t(count) * m_slotSize;
    // malloc aligns for max_align_t, and the header and slots are multiples of it.
    Block* block = static_cast<Block*>(std::malloc(bytes));
    if (block == nullptr) {
        platform::log("CClassCache %s: out of memory for %u elements", m_name, count);
        return false;
    }
    block->size = bytes;
    block->prev = &m_blocks;
    block->next = m_blocks.next;
    m_blocks.next->prev = block;
    m_blocks.next = block;
    ++m_blockCount;

    unsigned char* first = reinterpret_cast<unsigned char*>(block) + kHeaderSize;
    for (uint32_t k = 0; k < count; ++k) {
        void* next = k + 1 < count ? first + size_t(k + 1) * m_slotSize : nullptr;
        std::memcpy(first + size_t(k) * m_slotSize, &next, sizeof(next));
    }
    m_freeList = first;
    return true;
}

void* CClassCache::NewEle()
{
    if (m_freeList == nullptr && !AddBlock())
        return nullptr;
    void* ele = m_freeList;
    std::memcpy(&m_freeList, ele, sizeof(m_freeList));
    ++m_allocated;
    if (m_allocated > m_maxAllocated)
        m_maxAllocated = m_allocated;
    return ele;
}

void CClassCache::DelEle(void* ele)
{
    if (ele == nullptr)
        return;
    // A foreign element or one given back twice would corrupt the free list; the walk over the
    // blocks is too slow to keep in release builds.
    assert(Owns(ele) && "CClassCache::DelEle: element does not belong to this pool");
    assert(m_allocated > 0 && "CClassCache::DelEle: more elements returned than taken");
    std::memcpy(ele, &m_freeList, sizeof(m_freeList));
    m_freeList = ele;
    if (m_allocated > 0)
        --m_allocated;
}

bool CClassCache::Owns(const void* ele) const
{
    uintptr_t p = reinterpret_cast<uintptr_t>(ele);
    for (const Block* b = m_blocks.next; b != &m_blocks; b = b->next) {
        uintptr_t first = reinterpret_cast<uintptr_t>(b) + kHeaderSize;
        uintptr_t end = reinterpret_cast<uintptr_t>(b) + b->size;
        if (p >= first && p < end)
            return (p - first) % m_slotSize == 0;
    }
    return false;
}

void CClassCache::Clear()
{
    Block* b = m_blocks.next;
    while (b != &m_blocks) {
        Block* next = b->next;
        std::free(b);
        b = next;
    }
    m_blocks.next = &m_blocks;
    m_blocks.prev = &m_blocks;
    m_blockCount = 0;
    m_freeList = nullptr;
    m_allocated = 0;
    m_maxAllocated = 0;
}
