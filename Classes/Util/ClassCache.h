#pragma once
// A named pool of fixed-size raw elements that grows by blocks and gives memory back to the
// heap only when it is cleared. The battle maps take their characters, group leaders, fight
// attributes and magic records from these. The pool neither constructs nor destroys objects:
// callers construct in the element they take and destroy before they give it back (and before
// Clear). One thread: the one that runs the owning battle map.

#include <cstddef>
#include <cstdint>

class CClassCache {
public:
    // Element sizes below 4 become 4; the name is kept when it is a text of at most 255
    // characters, else it is empty. The first block is allocated at once.
    CClassCache(uint32_t eleSize, uint32_t firstCount, uint32_t growthCount, const char* name);
    ~CClassCache();
    CClassCache(const CClassCache&) = delete;
    CClassCache& operator=(const CClassCache&) = delete;

    // A free element, aligned for any type; a block is added first when none is free. Null
    // only when the heap is exhausted.
    void* NewEle();
    // Gives an element back (null is ignored); it is the next one NewEle hands out.
    void DelEle(void* ele);
    // Frees every block and resets the counters; every element handed out becomes invalid.
    void Clear();

    uint32_t GetAllocSize() const { return m_allocated; }
    uint32_t GetMaxAllocSize() const { return m_maxAllocated; }
    // The element size as asked for (at least 4). Elements sit further apart than that: each
    // slot is rounded up to hold a pointer and to keep the next element aligned.
    uint32_t GetEleSize() const { return m_eleSize; }
    const char* GetName() const { return m_name; }
    // Diagnostics: the blocks allocated so far.
    uint32_t GetBlockCount() const { return m_blockCount; }

private:
    struct Block {
        Block* next;
        Block* prev;
        size_t size; // bytes, header included
    };

    bool AddBlock();
    bool Owns(const void* ele) const;

    char m_name[256];
    uint32_t m_eleSize;
    uint32_t m_firstCount;
    uint32_t m_growthCount;
    uint32_t m_allocated = 0;
    uint32_t m_maxAllocated = 0;
    void* m_freeList = nullptr;
    Block m_blocks; // sentinel of the circular block list
    size_t m_slotSize;
    uint32_t m_blockCount = 0;
};
