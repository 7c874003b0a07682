#pragma once
// The headless visual of a magic show: a flip flag and a pooled headless magic skeleton that
// plays the show's animation and raises its hits. Nothing is drawn or placed.
//
// A battle makes and drops a sprite per cast, so the memory of deleted sprites is kept on a free
// list and handed to the next sprite instead of going back to the heap. Like the skeleton pool,
// the list belongs to the thread that runs headless battles.

#include <cstddef>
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

    // Sprite memory comes from the free list while it has any, else from the heap; a deleted
    // sprite's memory goes onto the list.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    // Memory blocks waiting on the free list.
    static int GetFreeSpriteCount();
    // Gives the free list's memory back to the heap.
    static void ReleaseFreeSprites();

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
