#include "BaseMagicSprite.h"

#include <new>

#include "CServerMagicSkeleton.h"

namespace {

// The memory of a deleted sprite, waiting for the next one.
struct FreeSprite {
    FreeSprite* next;
};

FreeSprite* s_freeSprites = nullptr;
int s_freeSpriteCount = 0;

} // namespace

void* BaseMagicSprite::operator new(std::size_t size)
{
    if (size == sizeof(BaseMagicSprite) && s_freeSprites != nullptr) {
        FreeSprite* block = s_freeSprites;
        s_freeSprites = block->next;
        --s_freeSpriteCount;
        return block;
    }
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
    s_freeSprites = new (memory) FreeSprite{s_freeSprites};
    ++s_freeSpriteCount;
}

int BaseMagicSprite::GetFreeSpriteCount()
{
    return s_freeSpriteCount;
}

void BaseMagicSprite::ReleaseFreeSprites()
{
    while (s_freeSprites != nullptr) {
        FreeSprite* block = s_freeSprites;
        s_freeSprites = block->next;
        ::operator delete(block);
    }
    s_freeSpriteCount = 0;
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
