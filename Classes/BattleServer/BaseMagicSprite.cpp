#include "BaseMagicSprite.h"

#include <new>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "CServerMagicSkeleton.h"

namespace {

// The memory of a deleted sprite, waiting for the next one. The link sits at the end of the
// block and, under the address sanitizer, the rest of the block is poisoned while it waits, so
// a use of a deleted sprite is still reported.
struct FreeSprite {
    FreeSprite* next;
};

constexpr std::size_t kLinkOffset = sizeof(BaseMagicSprite) - sizeof(FreeSprite);
static_assert(kLinkOffset % alignof(FreeSprite) == 0, "the link must be aligned within the block");

FreeSprite* s_freeSprites = nullptr;
int s_freeSpriteCount = 0;

void* BlockOf(FreeSprite* link)
{
    return reinterpret_cast<unsigned char*>(link) - kLinkOffset;
}

// Takes the first waiting block off the list, unpoisoned.
void* TakeFreeSprite()
{
    FreeSprite* link = s_freeSprites;
    s_freeSprites = link->next;
    --s_freeSpriteCount;
    void* block = BlockOf(link);
    ASAN_UNPOISON_MEMORY_REGION(block, kLinkOffset);
    return block;
}

} // namespace

void* BaseMagicSprite::operator new(std::size_t size)
{
    if (size == sizeof(BaseMagicSprite) && s_freeSprites != nullptr)
        return TakeFreeSprite();
    return ::operator new(size);
}

void BaseMagicSprite::operator delete(void* memory, std::size_t size) noexcept
{
    if (memory == nullptr)
        return;
    if (size != sizeof(BaseMagicSprite)) {
        ::operator delete(memory);
        return;
    }
    s_freeSprites = new (static_cast<unsigned char*>(memory) + kLinkOffset) FreeSprite{s_freeSprites};
    ++s_freeSpriteCount;
    ASAN_POISON_MEMORY_REGION(memory, kLinkOffset);
}

int BaseMagicSprite::GetFreeSpriteCount()
{
    return s_freeSpriteCount;
}

void BaseMagicSprite::ReleaseFreeSprites()
{
    while (s_freeSprites != nullptr)
        ::operator delete(TakeFreeSprite());
}

BaseMagicSprite* BaseMagicSprite::createWithName(Magic_Show_s* show, int, const std::string& name)
{
    if (name.empty())
        return nullptr;
    return new BaseMagicSprite(show, CServerMagicSkeleton::createWithName(name, show));
}

BaseMagicSprite::~BaseMagicSprite()
{
    CServerMagicSkeleton::BackToPool(m_skeleton);
}

bool BaseMagicSprite::setAnimation(const std::string& name, bool loop)
{
    return m_skeleton->setAnimation(0, name, loop);
}

void BaseMagicSprite::UpdateAnimation(int speed)
{
    m_skeleton->UpdateAnimation(speed);
}
