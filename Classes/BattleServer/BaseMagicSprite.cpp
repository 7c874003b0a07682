#include "BaseMagicSprite.h"

#include "CServerMagicSkeleton.h"
#include "FreeBlockList.h"

namespace {

FreeBlockList<sizeof(BaseMagicSprite)> s_freeSprites;

} // namespace

void* BaseMagicSprite::operator new(std::size_t size)
{
    return s_freeSprites.Allocate(size);
}

void BaseMagicSprite::operator delete(void* memory, std::size_t size) noexcept
{
    s_freeSprites.Deallocate(memory, size);
}

int BaseMagicSprite::GetFreeSpriteCount()
{
    return s_freeSprites.Count();
}

void BaseMagicSprite::ReleaseFreeSprites()
{
    s_freeSprites.Release();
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
