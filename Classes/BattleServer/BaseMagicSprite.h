#pragma once
// The headless visual of a magic show: a flip flag and a pooled headless magic skeleton that
// plays the show's animation and raises its hits. Nothing is drawn or placed.

#include <string>

#include "InterfaceBaseMagicSprite.h"

class CServerMagicSkeleton;
struct Magic_Show_s;

class BaseMagicSprite : public InterfaceBaseMagicSprite {
public:
    // None for an empty name; otherwise a sprite whose skeleton is made (or reused) by that name.
    static BaseMagicSprite* createWithName(Magic_Show_s* show, int kind, const std::string& name);
    // The skeleton goes back to its pool.
    ~BaseMagicSprite() override;

    void setFlippedX(bool flipped) override { m_flipped = flipped; }
    bool IsFilppedX() override { return m_flipped; }
    bool setAnimation(const std::string& name, bool loop) override;
    void UpdateAnimation(int speed) override;

    CServerMagicSkeleton* GetSkeleton() const { return m_skeleton; }
    Magic_Show_s* GetShow() const { return m_show; }

private:
    BaseMagicSprite(Magic_Show_s* show, CServerMagicSkeleton* skeleton) : m_show(show), m_skeleton(skeleton) {}

    bool m_flipped = false;
    Magic_Show_s* m_show;
    CServerMagicSkeleton* m_skeleton;
};
