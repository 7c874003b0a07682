// The headless visual of magic shows and its skeleton: creation by name, the idle pool, and the
// track events that become the show's hits.

#include <gtest/gtest.h>

#include <memory>

#include "BaseMagicSprite.h"
#include "CServerMagicSkeleton.h"
#include "MagicFlag.h"
#include "MagicWorld.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

using testsupport::CallLog;
using testsupport::MagicWorld;

namespace {

class HeadlessMagicSpriteTest : public ::testing::Test {
protected:
    void TearDown() override { CServerMagicSkeleton::ClearPool(); }
};

TEST_F(HeadlessMagicSpriteTest, SkeletonsAreMadeByNameAndReusedFromThePool)
{
    Magic_Show_s a;
    Magic_Show_s b;
    EXPECT_EQ(BaseMagicSprite::createWithName(&a, 0, ""), nullptr);

    std::unique_ptr<BaseMagicSprite> first(BaseMagicSprite::createWithName(&a, 0, "Effect_fire"));
    ASSERT_NE(first, nullptr);
    CServerMagicSkeleton* skeleton = first->GetSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->GetShow(), &a);
    EXPECT_FALSE(first->setAnimation("play", true)); // no timeline: no animation of that name
    EXPECT_EQ(skeleton->GetAnimation(), "play");
    first->setFlippedX(true);
    EXPECT_TRUE(first->IsFilppedX());
    EXPECT_TRUE(first->IgnorePosition());
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_fire"), 0);
    first.reset();
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_fire"), 1);

    std::unique_ptr<BaseMagicSprite> other(BaseMagicSprite::createWithName(&b, 0, "Effect_ice"));
    EXPECT_NE(other->GetSkeleton(), skeleton);
    std::unique_ptr<BaseMagicSprite> again(BaseMagicSprite::createWithName(&b, 0, "Effect_fire"));
    EXPECT_EQ(again->GetSkeleton(), skeleton);
    EXPECT_EQ(skeleton->GetShow(), &b);
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_fire"), 0);
    again.reset();
    other.reset();
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_ice"), 1);
    CServerMagicSkeleton::ClearPool();
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_fire"), 0);
}

// A reused skeleton keeps what it played last when its new animation is missing, so which idle
// skeleton a show gets decides the battle: the one that went back first.
TEST_F(HeadlessMagicSpriteTest, IdleSkeletonsOfANameAreReusedInTheOrderTheyWentBack)
{
    Magic_Show_s show;
    CServerMagicSkeleton* a = CServerMagicSkeleton::createWithName("Effect_fifo", &show);
    CServerMagicSkeleton* b = CServerMagicSkeleton::createWithName("Effect_fifo", &show);
    CServerMagicSkeleton* c = CServerMagicSkeleton::createWithName("Effect_fifo", &show);
    ASSERT_NE(a, b);
    CServerMagicSkeleton::BackToPool(b);
    CServerMagicSkeleton::BackToPool(a);
    CServerMagicSkeleton::BackToPool(a); // already idle: not queued twice
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_fifo"), 2);
    EXPECT_EQ(CServerMagicSkeleton::createWithName("Effect_fifo", &show), b);
    CServerMagicSkeleton::BackToPool(c);
    EXPECT_EQ(CServerMagicSkeleton::createWithName("Effect_fifo", &show), a);
    EXPECT_EQ(CServerMagicSkeleton::createWithName("Effect_fifo", &show), c);
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_fifo"), 0);
    EXPECT_EQ(a->GetShow(), &show);

    // After the pool is emptied the name makes new skeletons and pools them again.
    for (CServerMagicSkeleton* s : {a, b, c})
        CServerMagicSkeleton::BackToPool(s);
    CServerMagicSkeleton::ClearPool();
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_fifo"), 0);
    CServerMagicSkeleton* fresh = CServerMagicSkeleton::createWithName("Effect_fifo", &show);
    EXPECT_EQ(fresh->GetName(), "Effect_fifo");
    CServerMagicSkeleton::BackToPool(fresh);
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_fifo"), 1);
    EXPECT_EQ(CServerMagicSkeleton::createWithName("Effect_fifo", &show), fresh);
    CServerMagicSkeleton::BackToPool(fresh);
}

// A cast's sprite takes the memory of a sprite deleted before it rather than the heap's.
TEST_F(HeadlessMagicSpriteTest, DeletedSpritesLendTheirMemoryToTheNextOnes)
{
    BaseMagicSprite::ReleaseFreeSprites();
    Magic_Show_s show;
    BaseMagicSprite* first = BaseMagicSprite::createWithName(&show, 0, "Effect_a");
    BaseMagicSprite* second = BaseMagicSprite::createWithName(&show, 0, "Effect_b");
    ASSERT_NE(first, second);
    first->setFlippedX(true);
    second->setFlippedX(true);
    EXPECT_EQ(BaseMagicSprite::GetFreeSpriteCount(), 0);
    InterfaceBaseMagicSprite* asVisual = first;
    delete asVisual; // the way a show deletes its visual
    delete second;
    EXPECT_EQ(BaseMagicSprite::GetFreeSpriteCount(), 2);
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_a"), 1);

    BaseMagicSprite* reused = BaseMagicSprite::createWithName(&show, 0, "Effect_a");
    BaseMagicSprite* reusedToo = BaseMagicSprite::createWithName(&show, 0, "Effect_b");
    EXPECT_EQ(BaseMagicSprite::GetFreeSpriteCount(), 0);
    EXPECT_TRUE((reused == first && reusedToo == second) || (reused == second && reusedToo == first));
    EXPECT_EQ(reused->GetShow(), &show);
    EXPECT_FALSE(reused->IsFilppedX()); // a fresh sprite, whatever the memory held
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_a"), 0);
    delete reused;
    delete reusedToo;
    BaseMagicSprite::ReleaseFreeSprites();
    EXPECT_EQ(BaseMagicSprite::GetFreeSpriteCount(), 0);
}

TEST_F(HeadlessMagicSpriteTest, TrackEventsBecomeTheShowsHitsWithTheCastsCounters)
{
    MagicWorld world;
    ASSERT_EQ(world.LoadMagicText(R"(<magic><MagicTree><m magic_id="1"><n unit_idx="1" attr="64"/></m></MagicTree>
                                     <MagicList><u unit_id="1"/></MagicList></magic>)"),
              1);
    world.AddUnit(7, 0, 0, 0);
    Magic_Show_s* show = world.Cast(1, 7, 0, 55);
    ASSERT_NE(show, nullptr);
    Magic_Ref_s* ref = show->reference;
    ref->hitTargets = {3};
    std::unique_ptr<BaseMagicSprite> sprite(BaseMagicSprite::createWithName(show, 0, "Effect_x"));
    CServerMagicSkeleton* skeleton = sprite->GetSkeleton();
    world.calls.clear();

    EXPECT_TRUE(skeleton->OnTrackEvent(0, "Event_effecthit_2"));
    EXPECT_TRUE(ref->hitTargets.empty());
    EXPECT_TRUE(skeleton->OnTrackEvent(0, "Event_effecthit"));
    EXPECT_EQ(ref->hitCounter, 2);
    EXPECT_TRUE(skeleton->OnTrackEvent(0, "Event_shoehit")); // not a link cast: no hit, but counted
    EXPECT_EQ(ref->hitCounter, 3);
    EXPECT_TRUE(skeleton->OnTrackEvent(0, "Event_float"));
    EXPECT_TRUE(skeleton->OnTrackEvent(0, "Event_repel"));
    EXPECT_EQ(ref->floatCounter, 1);
    EXPECT_EQ(ref->repelCounter, 1);
    EXPECT_TRUE(skeleton->OnTrackEvent(0, "Event_teleportstart3"));
    EXPECT_TRUE(skeleton->OnTrackEvent(0, "Event_restore1"));
    EXPECT_FALSE(skeleton->OnTrackEvent(0, "Event_shake1-2"));
    EXPECT_FALSE(skeleton->OnTrackEvent(0, "footstep"));
    // A blink event without its number names no blink.
    EXPECT_FALSE(skeleton->OnTrackEvent(0, "Event_teleportstart"));
    EXPECT_FALSE(skeleton->OnTrackEvent(0, "Event_restore0"));
    EXPECT_EQ(world.calls, (CallLog{"OnEffectHitFrame(7,0)@0", "OnEffectHitFrame(7,1)@0", "OnShunYiGo", "OnShunYiBack"}));
    ASSERT_EQ(world.buffs.calls.size(), 2u);
    EXPECT_EQ(world.buffs.calls[1].hitIndex, 1);

    skeleton->OnTrackComplete(0, 0);
    EXPECT_EQ(show->completedPlays, 1);

    // Marks and placement.
    EXPECT_FALSE(skeleton->IsHeiPing());
    EXPECT_TRUE(skeleton->IsBaseOnBattel());
    show->visual = sprite.release();
    show->visual->m_byHeiPing[1] = 1;
    EXPECT_TRUE(skeleton->IsHeiPing());
    show->flags |= MagicFlag::kOnScreen;
    EXPECT_TRUE(skeleton->IsBaseOnBattel());
    show->flags |= MagicFlag::kScreenCentre;
    EXPECT_FALSE(skeleton->IsBaseOnBattel());
}

} // namespace
