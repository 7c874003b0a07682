// Casting, show setup, children, finding, ids, ending and the hit callbacks of magic shows, over
// the pool-backed sprite manager of MagicWorld.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ConstConfig.h"
#include "DamagetResult.h"
#include "InterfaceBaseMagicSprite.h"
#include "InterfaceMagicSpriteMgr.h"
#include "MagicFlag.h"
#include "MagicWorld.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

using testsupport::countCalls;
using testsupport::MagicCaster;
using testsupport::MagicWorld;

namespace {

// The tests lean on the gaps in this table. MagicList holds units 1 to 3 only, so nodes naming 98
// or 99 can make no show: magic 11 has nothing else, 14 has such a node between two good ones, and
// 12 has it as its third child. Adding those units, or reordering nodes, changes the expected
// counts and results below.
const char* const kFile = R"(<magic>
  <MagicTree>
    <m magic_id="10"><n unit_idx="1" attr="256" flyspeed="5"/></m>
    <m magic_id="11"><n unit_idx="99"/><n unit_idx="98"/></m>
    <m magic_id="150"><n unit_idx="1"/></m>
    <m magic_id="12"><n unit_idx="1" attr="64"><c unit_idx="2"/><c unit_idx="3"/><c unit_idx="99"/></n></m>
    <m magic_id="13"><n unit_idx="1" speed="0" offx="12" offy="3" scale="8" attr="34816" sound="5"/></m>
    <m magic_id="14"><n unit_idx="1"/><n unit_idx="99"/><n unit_idx="2"/></m>
    <m magic_id="15"><n unit_idx="1" attr="128" follow="True" flyspeed="0" bezierframes="7" cycle="4"/></m>
    <m magic_id="20"><n unit_idx="1" attr="64"/></m>
    <m magic_id="21"><n unit_idx="1" attr="128"/></m>
    <m magic_id="22"><n unit_idx="1" attr="32"/></m>
    <m magic_id="23"><n unit_idx="1" attr="524288"/></m>
    <m magic_id="24"><n unit_idx="1"/></m>
  </MagicTree>
  <MagicList><u unit_id="1" frames="9" alpha="128"/><u unit_id="2"/><u unit_id="3"/></MagicList>
</magic>)";

// Each test gets a new MagicWorld, so ids, pool counts and call logs start afresh. GCONST lives
// outside the world and keeps its values between tests, which is why SetUp writes it every time.
class MagicSpriteMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a table
        // that did not load.
        ASSERT_EQ(world.LoadMagicText(kFile), 1);
        GCONST.MAGICDPLAYSPEED = 7;
        GCONST.CURRENTFRAMEPERSECOND = 30;
    }

    MagicWorld world;
};

TEST_F(MagicSpriteMgrTest, ACastWithoutAnyShowLeavesNoReference)
{
    // The caster exists, so a missing caster cannot be the reason for the null results that
    // follow.
    world.AddUnit(1, 0, 0, 0);
    EXPECT_EQ(world.Cast(11, 1, 0, 0), nullptr);
    EXPECT_EQ(world.RefsInUse(), 0u);
    // Neither 0 nor 404 is a magic_id in the table.
    EXPECT_EQ(world.Cast(0, 1, 0, 0), nullptr);
    EXPECT_EQ(world.Cast(404, 1, 0, 0), nullptr);
    // Magic 10 names a unit that exists, so this cast fails only because the pool gives nothing.
    // The reference count must still end at zero.
    world.sprites.poolGives = false;
    EXPECT_EQ(world.Cast(10, 1, 0, 0), nullptr);
    EXPECT_EQ(world.RefsInUse(), 0u);
    EXPECT_EQ(world.ShowsInUse(), 0u);
}

TEST_F(MagicSpriteMgrTest, TopLevelNodesWithUnitsEachMakeAShowOfOneCast)
{
    world.AddUnit(1, 1, 40, 50);
    // Three top-level nodes, but the middle one names unit 99, so two shows are made. The returned
    // one belongs to the first node, as its unit id 1 shows.
    Magic_Show_s* first = world.Cast(14, 1, 0, 33);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(world.LiveShows(), 2);
    EXPECT_EQ(first->unit->unitId, 1);
    Magic_Ref_s* ref = first->reference;
    EXPECT_EQ(ref->liveShowCount, 2);
    EXPECT_EQ(ref->skillId, 33);
    EXPECT_EQ(ref->side, 1); // the owner's side
    EXPECT_EQ(ref->startPoint, NPoint(40, 50));
    ASSERT_NE(ref->liveList, nullptr);
    // liveList points at the manager's list head rather than at a show, so dereferencing it gives
    // whichever show is at the front now.
    EXPECT_EQ(*ref->liveList, world.sprites.GetMagicShowList());
    EXPECT_EQ(world.RefsInUse(), 1u);
}

TEST_F(MagicSpriteMgrTest, StartAndTargetPointsFollowTheUnitsUnlessGiven)
{
    world.AddUnit(1, 0, 10, 20);
    world.AddUnit(2, 1, 300, 40);
    // Every case passes the same points, (1, 2) and (7, 8), to the cast. The flags decide whether
    // these or the units' positions, (10, 20) and (300, 40), end up in the reference.
    struct Case {
        uint32_t flags;
        uint32_t target;
        NPoint start;
        NPoint to;
    };
    const Case cases[] = {
        {0, 2, NPoint(10, 20), NPoint(300, 40)},
        {MagicFlag::kGivenStart, 2, NPoint(1, 2), NPoint(300, 40)},
        {MagicFlag::kGivenTarget, 2, NPoint(10, 20), NPoint(7, 8)},
        {0, 404, NPoint(10, 20), NPoint(7, 8)}, // no target unit: the given point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Magic_Show_s* show = world.Cast(24, 1, c.target, 0, NPoint(1, 2), NPoint(7, 8), c.flags);
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(show->reference->startPoint, c.start);
        EXPECT_EQ(show->reference->targetPoint, c.to);
        EXPECT_EQ(show->flags, c.flags); // the node's flags (none) or'ed with the cast's
    }
}

TEST_F(MagicSpriteMgrTest, IdsComeFromSeparateRanges)
{
    world.AddUnit(1, 0, 0, 0);
    // Magic 150 draws from the throw-away range, which counts down from 65000, while magic 24
    // draws from the automatic one, which counts up from 3000. The exact values hold only because
    // no earlier cast in this world has used an id.
    EXPECT_EQ(world.Cast(150, 1, 0, 0)->reference->id, 65000u);
    EXPECT_EQ(world.Cast(150, 1, 0, 0)->reference->id, 64999u);
    EXPECT_EQ(world.Cast(24, 1, 0, 0)->reference->id, 3000u);
    EXPECT_EQ(world.Cast(24, 1, 0, 0)->reference->id, 3001u);
    // The throw-away magics are single ids, not a span: 151 lies between 150 and 155 and is not
    // one of them.
    for (int m : {150, 155, 177, 178, 186})
        EXPECT_TRUE(InterfaceMagicSpriteMgr::IsUselessMagic(m));
    EXPECT_FALSE(InterfaceMagicSpriteMgr::IsUselessMagic(151));

    // However many casts a level makes, an automatic id never lands among the throw-away ones.
    world.sprites.ResetAutoID();
    // Counting by one from 3000, as the casts above do, 40000 ids would end at 42999. Ending above
    // kFirstUselessID without once landing in the range means that the counter jumps over it.
    int last = 0;
    for (int i = 0; i < 40000; ++i) {
        last = world.sprites.GetAutoID();
        ASSERT_FALSE(last >= InterfaceMagicSpriteMgr::kLowestUselessID && last <= InterfaceMagicSpriteMgr::kFirstUselessID)
            << last;
    }
    EXPECT_GT(last, InterfaceMagicSpriteMgr::kFirstUselessID);
    // kFirstUselessID is the upper limit, because this range is used downwards. Long runs must
    // stay within both limits, or a throw-away id could equal an automatic one.
    for (int i = 0; i < 30000; ++i) {
        const int id = world.sprites.GetUselessID();
        ASSERT_GE(id, InterfaceMagicSpriteMgr::kLowestUselessID);
        ASSERT_LE(id, InterfaceMagicSpriteMgr::kFirstUselessID);
    }
}

TEST_F(MagicSpriteMgrTest, FindersSkipShowsBeingDeletedAndContinueAfterAShow)
{
    world.AddUnit(1, 0, 0, 0);
    world.AddUnit(2, 0, 0, 0);
    Magic_Show_s* a = world.Cast(24, 1, 0, 5); // the list holds c, b, a (newest first)
    Magic_Show_s* b = world.Cast(20, 2, 0, 6);
    Magic_Show_s* c = world.Cast(24, 1, 0, 6);
    // Magic id 0 and owner -1 act as wildcards here, so the front of the list matches.
    EXPECT_EQ(world.sprites.FindMagicByAll(0, -1, nullptr), c);
    // Only the mark is set. The show stays linked and its reference stays readable, so the finders
    // themselves have to pass over it.
    c->deleteLater = true;
    EXPECT_EQ(world.sprites.FindMagicByAll(0, -1, nullptr), b);
    EXPECT_EQ(world.sprites.FindMagicByAll(24, -1, nullptr), a);
    // c is marked and b belongs to unit 2, so the search for owner 1 gets as far as a.
    EXPECT_EQ(world.sprites.FindMagicByAll(0, 1, nullptr), a);
    // The last argument is the show to continue after. Behind b comes a, and behind a the list
    // ends, giving null.
    EXPECT_EQ(world.sprites.FindMagicByAll(0, -1, b), a);
    EXPECT_EQ(world.sprites.FindMagicByAll(0, -1, a), nullptr);
    // In this finder -1 is no wildcard: b is live with skill 6 and still is not returned.
    // FindMagicByOwner treats -1 the same way.
    EXPECT_EQ(world.sprites.FindMagicBySkillID(-1, 6, nullptr), nullptr);
    EXPECT_EQ(world.sprites.FindMagicBySkillID(2, 6, nullptr), b);
    EXPECT_EQ(world.sprites.FindMagicBySkillID(1, 6, nullptr), nullptr); // c is being deleted
    EXPECT_EQ(world.sprites.FindMagicByOwner(-1, nullptr), nullptr);
    EXPECT_EQ(world.sprites.FindMagicByOwner(1, nullptr), a);
    EXPECT_EQ(world.sprites.FindMagicByCreatedID(static_cast<int>(b->reference->id)), b);
    EXPECT_EQ(world.sprites.FindMagicByCreatedID(static_cast<int>(c->reference->id)), nullptr);
}

TEST_F(MagicSpriteMgrTest, ShowSetupTakesTheNodeTheUnitAndTheCast)
{
    MagicCaster& owner = world.AddUnit(1, 0, 0, 0);
    owner.handPos = NPoint(5, 6);
    owner.headTop = NPoint(100, 200);
    // CreateMagic is called directly to pass a cast offset of (1000, 2000). The node's attr 34816
    // is 0x8000 + 0x800, so both the hand and the head position are added, giving (1117, 2209) in
    // total. The parts are of such different sizes that a missing one shows in the sum.
    Magic_Show_s* show =
        world.sprites.CreateMagic(13, 0x4, 0, 1, 0, 0, 0, NPoint(), NPoint(), 0, 1000, 2000, 0);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->flags, 34816u | 0x4u);
    EXPECT_EQ(show->speed, 7); // 0 plays at MAGICDPLAYSPEED
    EXPECT_EQ(show->scale, 8);
    EXPECT_EQ(show->sound, 5);
    EXPECT_EQ(show->frames, 9);
    EXPECT_EQ(show->alpha, 128);
    // Node offset + cast offset + hand (0x8000) + head (0x800).
    EXPECT_EQ(show->positionOffset, NPoint(12 + 1000 + 5 + 100, 3 + 2000 + 6 + 200));

    // A straight flight at fly speed 5 from (0, 0) to (30, 20) takes (30 + 20) / 5 frames.
    Magic_Show_s* flight = world.Cast(10, 0, 0, 0, NPoint(0, 0), NPoint(30, 20));
    // No unit with id 0 was added, yet the cast makes a show, and its flight is measured between
    // the two given points.
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->flightFrames, 10);
    EXPECT_EQ(flight->flySpeed, 5);
    // Fly speed 0 is taken as 1; flight frames from the node.
    Magic_Show_s* follower = world.Cast(15, 0, 0, 0);
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->flySpeed, 1);
    EXPECT_EQ(follower->flightFrames, 7);
    EXPECT_EQ(follower->cycle, 4);
    EXPECT_TRUE(follower->follow);
}

TEST_F(MagicSpriteMgrTest, ChildrenAreCreatedAllOrByPositionOnTheSameCast)
{
    world.AddUnit(1, 0, 0, 0);
    Magic_Show_s* parent = world.Cast(12, 1, 0, 0);
    ASSERT_NE(parent, nullptr);
    // Set before the children are made, since they take the value from the parent on creation.
    parent->flipped = true;
    Magic_Show_s* last = world.sprites.CreateMagic(parent, InterfaceMagicSpriteMgr::kAllChildren);
    // With kAllChildren the last show made is returned, not the first. Units 2 and 3 each give
    // one, so with the parent the cast counts three live shows.
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->unit->unitId, 3); // the third child names no unit
    EXPECT_EQ(last->reference, parent->reference);
    EXPECT_TRUE(last->flipped);
    EXPECT_EQ(parent->reference->liveShowCount, 3);
    // Positions count from zero, so 1 is the child with unit 3. It is made again although a show
    // of it already exists.
    Magic_Show_s* second = world.sprites.CreateMagic(parent, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->unit->unitId, 3);
    // Position 2 exists but names the absent unit 99, and position 7 is past the end. Both give
    // null and leave the live count at 4.
    EXPECT_EQ(world.sprites.CreateMagic(parent, 2), nullptr);
    EXPECT_EQ(world.sprites.CreateMagic(parent, 7), nullptr);
    EXPECT_EQ(parent->reference->liveShowCount, 4);

    // On a black screen the new shows move there too, once per kind the cast is on.
    parent->reference->onSuperHeiPing = true;
    parent->reference->onLinkHeiPing = true;
    // One child is created with both flags set, so the two logged moves belong to the same show
    // and carry the same cast id.
    world.sprites.CreateMagic(parent, 0);
    EXPECT_EQ(countCalls(world.calls, "MoveMagicToHeiPing(" + std::to_string(parent->reference->id) + ")"), 2);
}

TEST_F(MagicSpriteMgrTest, FinishingTheLastShowOfACastFreesTheCast)
{
    world.AddUnit(1, 0, 0, 0);
    Magic_Show_s* first = world.Cast(14, 1, 0, 0);
    // The list runs newest first, so the first show may be its tail and have no next. The other
    // show is then at the head. This works only because exactly two shows are alive.
    Magic_Show_s* other = first->next ? first->next : world.sprites.GetMagicShowList();
    ASSERT_NE(other, first);
    // Outside a walk a show is freed at once. The reference stays while the cast has another live
    // show, and goes with the second finish.
    world.sprites.FinishMagic(first);
    EXPECT_EQ(world.RefsInUse(), 1u);
    EXPECT_EQ(world.LiveShows(), 1);
    world.sprites.FinishMagic(other);
    EXPECT_EQ(world.RefsInUse(), 0u);
    EXPECT_EQ(world.ShowsInUse(), 0u);
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetLiveShowCount(), 0);
}

// While the live list is walked, removals only mark; the walk's successor stays valid and the
// records go when the walk ends (a cast with two waiting shows goes with the last of them).
TEST_F(MagicSpriteMgrTest, RemovalDuringAWalkWaitsForItsEnd)
{
    world.AddUnit(1, 0, 0, 0);
    world.Cast(14, 1, 0, 0);
    world.Cast(24, 1, 0, 0);
    world.sprites.BeginListWalk();
    // Head and successor are read before anything is finished, as a loop over the list would do.
    // The successor must still be readable after FinishAllMagic.
    Magic_Show_s* head = world.sprites.GetMagicShowList();
    Magic_Show_s* successor = head->next;
    world.sprites.FinishAllMagic();
    // Two shows of magic 14 and one of magic 24 are all still linked, but each is marked, so the
    // finder below sees none of them.
    EXPECT_EQ(world.LiveShows(), 3);
    EXPECT_TRUE(successor->removalPending);
    EXPECT_EQ(world.sprites.FindMagicByAll(0, -1, nullptr), nullptr);
    world.sprites.FinishMagic(successor); // a second finish of a waiting show changes nothing
    world.sprites.EndListWalk();
    EXPECT_EQ(world.LiveShows(), 0);
    EXPECT_EQ(world.RefsInUse(), 0u);
    EXPECT_EQ(world.ShowsInUse(), 0u);
}

// A visual whose destructor runs a walk of its own that removes another show.
class WalkingVisual : public InterfaceBaseMagicSprite {
public:
    explicit WalkingVisual(std::function<void()> onDelete) : m_onDelete(std::move(onDelete)) {}
    ~WalkingVisual() override
    {
        // Calling an empty std::function throws, and an exception leaving a destructor ends the
        // program, hence the check.
        if (m_onDelete)
            m_onDelete();
    }
    bool setAnimation(const std::string&, bool) override { return true; }
    void UpdateAnimation(int) override {}

private:
    std::function<void()> m_onDelete;
};

// Walk after walk frees exactly the shows removed in it, also when freeing a show runs a walk
// that removes another one.
TEST_F(MagicSpriteMgrTest, EachWalkFreesTheShowsRemovedInItEvenWhenFreeingWalksAgain)
{
    world.AddUnit(1, 0, 0, 0);
    Magic_Show_s* late = nullptr;
    // The callbacks refer to the local variable late, so every show with such a visual has to be
    // freed before this test returns. Each round therefore finishes its kept show too.
    world.sprites.makeVisual = [&](Magic_Show_s*, Magic_Unit_s*) -> InterfaceBaseMagicSprite* {
        return new WalkingVisual([&] {
            if (late == nullptr)
                return;
            // late is cleared before the victim is finished, because freeing the victim destroys
            // its own visual and runs this callback again. That second call finds null and
            // returns, instead of finishing the same show twice.
            Magic_Show_s* victim = late;
            late = nullptr;
            world.sprites.BeginListWalk();
            world.sprites.FinishMagic(victim);
            world.sprites.EndListWalk();
        });
    };
    for (int round = 0; round < 3; ++round) {
        Magic_Show_s* a = world.Cast(24, 1, 0, 0);
        Magic_Show_s* b = world.Cast(24, 1, 0, 0);
        Magic_Show_s* kept = world.Cast(24, 1, 0, 0);
        // Only round 1 has a fourth show for the callback to remove. Rounds 0 and 2 check that
        // plain walks work before and after the nested one.
        late = round == 1 ? world.Cast(24, 1, 0, 0) : nullptr;
        const uint32_t before = world.ShowsInUse();
        world.sprites.BeginListWalk();
        world.sprites.FinishMagic(a);
        world.sprites.FinishMagic(b);
        // Finishing inside the walk has only marked a and b, so nothing has gone back to the pool
        // yet.
        EXPECT_EQ(world.ShowsInUse(), before);
        world.sprites.EndListWalk();
        // Null here in round 1 proves that the callback ran while EndListWalk was freeing shows.
        // That round goes from 4 shows to 1, the others from 3 to 1.
        EXPECT_EQ(late, nullptr);
        EXPECT_EQ(world.ShowsInUse(), before - (round == 1 ? 3u : 2u)) << "round " << round;
        EXPECT_EQ(world.sprites.GetMagicShowList(), kept) << "round " << round;
        EXPECT_EQ(kept->next, nullptr);
        // This runs outside a walk, so the show goes at once and the next round starts with an
        // empty list.
        world.sprites.FinishMagic(kept);
    }
    EXPECT_EQ(world.ShowsInUse(), 0u);
    EXPECT_EQ(world.RefsInUse(), 0u);
    EXPECT_EQ(world.LiveShows(), 0);
}

TEST_F(MagicSpriteMgrTest, AskingForTheEndLeavesTheUltimatesBlackScreen)
{
    world.AddUnit(1, 0, 0, 0);
    Magic_Show_s* show = world.Cast(24, 1, 0, 0);
    // The request only sets needFinish. The show and its reference are still in use and are read
    // right after.
    world.sprites.SetNeedFinishMagic(show);
    EXPECT_TRUE(show->needFinish);
    EXPECT_EQ(countCalls(world.calls, "MoveMagicToRightLayer(" + std::to_string(show->reference->id) + ")"), 0);
    Magic_Show_s* onBlack = world.Cast(24, 1, 0, 0);
    onBlack->reference->onSuperHeiPing = true;
    world.sprites.SetNeedFinishMagic(onBlack);
    EXPECT_EQ(countCalls(world.calls, "MoveMagicToRightLayer(" + std::to_string(onBlack->reference->id) + ")"), 1);
}

// ---------------------------------------------------------------- hit callbacks

TEST_F(MagicSpriteMgrTest, HitOnceRoutesByTheShowsPlacement)
{
    // targetList is put into the cast's reference, hits is the expected call log, and the
    // remaining fields describe the single buff call, if one is due.
    struct Case {
        int magic;
        std::vector<uint32_t> targetList;
        std::vector<std::string> hits;
        bool buffs;
        uint32_t mainTarget;
        int32_t summed;
    };
    // The node's attr picks the target: 64 hits the caster, 128 the cast's target, 32 and 524288
    // each unit in the list. Damage is summed over the hits, so list {2, 3} gives 20 + 30 = 50.
    // Magic 22 with an empty list takes the animation path and makes no buff call, while magic 24,
    // with no attr, hits nobody but still makes one with a sum of 0.
    const Case cases[] = {
        {20, {}, {"OnEffectHitFrame(1,4)@0"}, true, 2, 10},
        {21, {}, {"OnEffectHitFrame(2,4)@0"}, true, 2, 20},
        {22, {2, 3}, {"OnEffectHitFrame(2,4)@0", "OnEffectHitFrame(3,4)@0"}, true, 0, 50},
        {23, {3}, {"OnEffectHitFrame(3,4)@0"}, true, 0, 30},
        {22, {}, {"OnEffectHitFrameFromAnimation(4)@0"}, false, 0, 0},
        {24, {2}, {}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magic);
        // This local world hides the fixture's, so each case starts with an empty call log and no
        // earlier buff calls.
        MagicWorld world;
        ASSERT_EQ(world.LoadMagicText(kFile), 1);
        MagicCaster& owner = world.AddUnit(1, 0, 0, 0);
        // The cast uses skill 71, whose level here is 9, so the level of 9 expected below shows
        // that it is looked up by the cast's skill and not taken from the pair 70, 6.
        owner.SetSkillSlots(70, 6, 71, 9);
        owner.effectDamage = {{1, 10}, {2, 20}, {3, 30}};
        world.AddUnit(2, 1, 0, 0);
        world.AddUnit(3, 1, 0, 0);
        Magic_Show_s* show = world.Cast(c.magic, 1, 2, 71);
        ASSERT_NE(show, nullptr);
        // The owner was added with side 0. Setting 1 on the reference shows that the buff call
        // takes its side from the cast, not from the owner.
        show->reference->side = 1;
        show->reference->targetIds.assign(c.targetList.begin(), c.targetList.end());
        world.calls.clear();
        show->OnHitOnce(4);
        EXPECT_EQ(world.calls, c.hits);
        ASSERT_EQ(world.buffs.calls.size(), c.buffs ? 1u : 0u);
        if (c.buffs) {
            const auto& call = world.buffs.calls[0];
            EXPECT_EQ(call.caster, 1u);
            EXPECT_EQ(call.skill, 71);
            EXPECT_EQ(call.level, 9);
            EXPECT_EQ(call.mainTarget, c.mainTarget);
            EXPECT_EQ(call.hitIndex, 4);
            EXPECT_EQ(call.result.value, c.summed);
            EXPECT_EQ(call.triggerKind, 1);
            EXPECT_EQ(call.side, 1);
        }
    }
}

// A hit over a target list walks a copy of the list taken when it starts, also when one of its
// hits raises another cast's hit over a list of its own and changes the first list.
TEST_F(MagicSpriteMgrTest, AHitRaisedInsideAHitWalksItsOwnCopyOfItsTargets)
{
    // The base class logs the hit before onHit runs, so a nested hit always appears in the log
    // after the one that raised it.
    class NestingCaster : public MagicCaster {
    public:
        using MagicCaster::MagicCaster;
        DamagetResult OnEffectHitFrame(InterfaceBaseCharacter* target, int32_t index, Magic_Show_s* show) override
        {
            const DamagetResult result = MagicCaster::OnEffectHitFrame(target, index, show);
            if (onHit)
                onHit(target ? target->GetID() : 0);
            return result;
        }
        std::function<void(uint32_t)> onHit;
    };
    // This caster is a local object that AddUnit did not make, so its id, managers and entry in
    // the unit map are set by hand.
    NestingCaster owner(&world.map, world.calls);
    owner.SetID(1);
    owner.SetManagers(&world.charMgr, &world.sprites, &world.buffs, &world.map.camera, &world.map.damageMgr);
    world.charMgr.units[1] = &owner;
    for (uint32_t id : {2u, 3u, 4u, 5u})
        world.AddUnit(id, 1, 0, 0);
    Magic_Show_s* outer = world.Cast(22, 1, 2, 71);
    Magic_Show_s* inner = world.Cast(22, 1, 4, 71);
    Magic_Show_s* innermost = world.Cast(22, 1, 5, 71);
    ASSERT_TRUE(outer && inner && innermost);
    outer->reference->targetIds = {2, 3};
    inner->reference->targetIds = {4, 5};
    innermost->reference->targetIds = {5};
    // Unit 2 empties the outer list in the middle of its walk and starts the inner hit, and unit 4
    // starts the innermost one. Units 3 and 5 raise nothing, which ends the nesting.
    owner.onHit = [&](uint32_t id) {
        if (id == 2) {
            outer->reference->targetIds.clear();
            inner->OnHitOnce(1);
        } else if (id == 4) {
            innermost->OnHitOnce(2);
        }
    };
    world.calls.clear();
    outer->OnHitOnce(0);
    // The second number is the hit index and tells the walks apart: 0 outer, 1 inner, 2 innermost.
    // Unit 5 comes twice, first from the innermost walk and then from the resumed inner one. Unit
    // 3 is still hit last, although the outer list has been empty since the first hit.
    EXPECT_EQ(world.calls, (std::vector<std::string>{"OnEffectHitFrame(2,0)@0", "OnEffectHitFrame(4,1)@0",
                                                     "OnEffectHitFrame(5,2)@0", "OnEffectHitFrame(5,1)@0",
                                                     "OnEffectHitFrame(3,0)@0"}));
    // Later hits reuse the buffers and still see their own lists.
    owner.onHit = nullptr;
    world.calls.clear();
    inner->OnHitOnce(3);
    EXPECT_EQ(world.calls, (std::vector<std::string>{"OnEffectHitFrame(4,3)@0", "OnEffectHitFrame(5,3)@0"}));
    // The map holds a pointer to the local owner, which is destroyed before the fixture's world,
    // so the entry is removed first.
    world.charMgr.units.erase(1);
}

TEST_F(MagicSpriteMgrTest, OtherCallbacksReachTheOwnerTheLinkRulesAndTheCounters)
{
    world.AddUnit(1, 0, 0, 0);
    Magic_Show_s* show = world.Cast(24, 1, 0, 88);
    world.calls.clear();
    // Leaves no entry in the log: the link rules hear of a hit only while onLinkHeiPing is set, as
    // it is for the call with index 3.
    show->OnShoeHitOnce(2); // not a link-skill cast
    show->OnShunYiGo(0);
    show->OnShunYiBack(0);
    show->reference->onLinkHeiPing = true;
    show->reference->side = 1;
    show->OnShoeHitOnce(3);
    EXPECT_EQ(world.calls, (testsupport::CallLog{"OnShunYiGo", "OnShunYiBack", "OnLianXieHitHappened(88,3,1)"}));

    show->OnCompleteOnce();
    show->OnCompleteOnce();
    EXPECT_EQ(show->completedPlays, 2);
    // The map goes from target id to a number. Removing turns the 1 of target 5 into 0 but leaves
    // the 2 of target 6 alone.
    show->reference->comboTargets = {{5, 1}, {6, 2}};
    show->RemoveFromComboTarget(5);
    show->RemoveFromComboTarget(6);
    EXPECT_EQ(show->reference->comboTargets[5], 0);
    EXPECT_EQ(show->reference->comboTargets[6], 2);
    show->reference->hitTargets = {5, 6};
    show->ClearOwnerLastAttackTarget();
    EXPECT_TRUE(show->reference->hitTargets.empty());

    // Without its owner a cast hits nothing.
    world.charMgr.units.erase(1);
    world.calls.clear();
    // With its owner present, magic 24 would still make a buff call, so the empty buff log shows
    // that the missing owner stops the hit before that point.
    show->OnHitOnce(0);
    show->OnShunYiGo(0);
    EXPECT_TRUE(world.calls.empty());
    EXPECT_TRUE(world.buffs.calls.empty());
}

TEST_F(MagicSpriteMgrTest, OnlyShowsOfTheRunningBlackScreenAct)
{
    world.AddUnit(1, 0, 0, 0);
    Magic_Show_s* show = world.Cast(24, 1, 0, 0);
    Magic_Ref_s* ref = show->reference;
    struct Case {
        int type;
        bool onUltimate;
        bool onLink;
        bool acts;
    };
    // Type 0 means no black screen, and then a show on none may act. Type 1 needs the ultimate
    // flag and type 2 the link flag. Under type 3 the show may not act even with both flags set.
    const Case cases[] = {
        {0, false, false, true}, {1, false, false, false}, {1, true, false, true}, {2, true, false, false},
        {2, false, true, true},  {3, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Both frame counters stand at 10, so an entry of 20 in m_heiPingFrame is still running
        // and an entry of 0 is not.
        world.map.State().m_superFrames = 10;
        world.map.State().m_logicFrames = 10;
        // All entries are cleared because the map state carries over from case to case, and an
        // earlier type would otherwise still be running.
        for (uint32_t& f : world.map.State().m_heiPingFrame)
            f = 0;
        if (c.type != 0)
            world.map.State().m_heiPingFrame[c.type] = 20;
        ref->onSuperHeiPing = c.onUltimate;
        ref->onLinkHeiPing = c.onLink;
        EXPECT_EQ(show->IsCanAct(&world.map), c.acts);
    }
}

} // namespace
