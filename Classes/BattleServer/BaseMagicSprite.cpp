#include "BaseMagicSprite.h"

#include "CServerMagicSkeleton.h"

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
