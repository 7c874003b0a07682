#pragma once
// The memory of deleted objects of one class, waiting for the next object of that class. The
// class's own operator new and delete go through it, so objects made and deleted every few
// steps of a battle cost no heap call once the list has grown; every object is still fully
// constructed, so one made in reused memory starts exactly like a new one.
//
// Each waiting block holds its link at its end and, under the address sanitizer, the rest of
// the block is poisoned while it waits, so a use of a deleted object is still reported.
//
// A list has no lock: it serves classes whose objects live on one thread at a time (the
// headless battle's, which the runner's worker alone makes and deletes while it runs a battle).
// Blocks of any other size (a derived class) go to the heap as usual.

#include <cstddef>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#define DAWNPIKE_HAVE_ASAN_INTERFACE 1
#endif
#endif

template <std::size_t BlockSize>
class FreeBlockList {
public:
    constexpr FreeBlockList() = default;
    FreeBlockList(const FreeBlockList&) = delete;
    FreeBlockList& operator=(const FreeBlockList&) = delete;

    void* Allocate(std::size_t size)
    {
        if (size == BlockSize && m_head != nullptr)
            return Take();
        return ::operator new(size);
    }

    void Deallocate(void* memory, std::size_t size) noexcept
    {
        if (memory == nullptr)
            return;
        if (size != BlockSize) {
            ::operator delete(memory);
            return;
        }
        m_head = new (static_cast<unsigned char*>(memory) + kLinkOffset) Link{m_head};
        ++m_count;
        Poison(memory, kLinkOffset);
    }

    // Blocks waiting.
    int Count() const { return m_count; }

    // Gives every waiting block back to the heap.
    void Release()
    {
        while (m_head != nullptr)
            ::operator delete(Take());
    }

private:
    struct Link {
        Link* next;
    };
    static constexpr std::size_t kLinkOffset = BlockSize - sizeof(Link);
    static_assert(BlockSize >= sizeof(Link) && kLinkOffset % alignof(Link) == 0,
                  "the link must fit, aligned, at the end of a block");

    // Takes the first waiting block off the list, unpoisoned.
    void* Take()
    {
        Link* link = m_head;
        m_head = link->next;
        --m_count;
        void* block = reinterpret_cast<unsigned char*>(link) - kLinkOffset;
        Unpoison(block, kLinkOffset);
        return block;
    }

    static void Poison(void* memory, std::size_t size)
    {
#if defined(DAWNPIKE_HAVE_ASAN_INTERFACE)
        ASAN_POISON_MEMORY_REGION(memory, size);
#else
        (void)memory;
        (void)size;
#endif
    }
    static void Unpoison(void* memory, std::size_t size)
    {
#if defined(DAWNPIKE_HAVE_ASAN_INTERFACE)
        ASAN_UNPOISON_MEMORY_REGION(memory, size);
#else
        (void)memory;
        (void)size;
#endif
    }

    Link* m_head = nullptr;
    int m_count = 0;
};
