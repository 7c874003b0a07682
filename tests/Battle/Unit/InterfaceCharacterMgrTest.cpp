// The character manager over real units: the per-frame order, fronts and forced targets, hit
// points, side queries, the block-walking target queries, the alert grid and the camera follow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AlertRange.h"
#include "ConstConfig.h"
#include "FakeManagerWorld.h"

using namespace testsupport;

namespace {

constexpr int kBlockW = 40;
constexpr int kBlockH = 30;

// CellX and CellY give the middle of a cell, so a unit never stands on the border between two:
// column 5 gives x 220 and row 5 gives y 165.
int CellX(int column) { return column * kBlockW + kBlockW / 2; }
int CellY(int row) { return row * kBlockH + kBlockH / 2; }

// The tests put fake units into a ManagerWorld, run a whole frame or a single query, and read the
// result from the units, the manager or the call log. GCONST and the ranges behind ptrAlert are
// global: SetUp saves the ranges and TearDown puts them back, because several tests write their
// own ranges into them.
class CharacterMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        GCONST.MAPBLOCKWIDTH = kBlockW;
        GCONST.MAPBLOCKHEIGHT = kBlockH;
        GCONST.CAMERAHEIGHT = 300;   // 10 rows; rows 5 and up search downward first
        GCONST.WARNINGDISTANT = 200; // 5 columns
        GCONST.ANGERADDBYKILLHERO = 100;
        GCONST.ANGERADDBYKILLCREEP = 20;
        GCONST.CAMERAMOVESPEED = 10;
        GCONST.GAMESCENELAYERSCALE = 1.0f;
        // Past frame 0, where the map would report its type-2 black screen.
        world.map.State().m_superFrames = 1;
        world.map.State().m_logicFrames = 1;
        // The range is this wide so that the camera's limits play no part unless a test sets its
        // own.
        world.map.camera.SetValidRange(-100000, 100000, 0);
        for (int i = 0; i < 6; ++i)
            savedAlerts[i] = *ptrAlert[i];
    }
    void TearDown() override
    {
        for (int i = 0; i < 6; ++i)
            *ptrAlert[i] = savedAlerts[i];
        GCONST.Reset();
    }

    // Units made here are registered with the manager at once. Tests that need one outside the
    // unit list use MakeUnit and hand it over themselves.
    FakeCharacter& UnitAt(uint32_t id, int side, int column, int row, int64_t hp = 100)
    {
        return world.AddUnit(id, side, CellX(column), CellY(row), hp);
    }

    // The call log without the lines these tests do not look at.
    std::vector<std::string> StepLines() const
    {
        // Lines keep the order in which they were logged. The filter works by prefix, so a new
        // step whose name begins with "Deal" will appear in the expected lists below, while other
        // new calls stay out.
        std::vector<std::string> lines;
        for (const std::string& line : world.calls)
            if (line.rfind("UpdatePosition", 0) == 0 || line.rfind("DoAction", 0) == 0 ||
                line.rfind("Deal", 0) == 0 || line == "UpdateCharAutoAdd" || line == "AutoUseLianXie")
                lines.push_back(line);
        return lines;
    }

    ManagerWorld world;
    std::vector<NPoint> savedAlerts[6];
};

// ---------------------------------------------------------------- per-frame order

TEST_F(CharacterMgrTest, UpdateStepsEveryUnitsActionsBeforeAnyDecisionThenTheGroupLeaders)
{
    world.mgr.realCameraFollow = false;
    FakeCharacter& a = UnitAt(1001, 0, 5, 5);
    FakeCharacter& b = UnitAt(1002, 1, 8, 5);
    FakeCharacter& off = UnitAt(1003, 0, 6, 5);
    off.SetEnable(false);
    // The leader is added only as a group header, never as an ordinary unit. That is why it has no
    // UpdatePosition line, although logging is on for it, and why its action comes after those of
    // all registered units.
    FakeCharacter& leader = world.MakeUnit(7, 1, CellX(9), CellY(5));
    leader.SetHpMax(10);
    leader.SetHp(10);
    world.mgr.AddGroupHeader(leader);
    // All four units get the same logging and the same queued action, so the missing lines of the
    // disabled unit 1003 come from its being disabled and not from having nothing to do.
    for (FakeCharacter* unit : {&a, &b, &off, &leader}) {
        unit->logPosition = true;
        unit->PushNextAction(4, false, false);
    }

    world.mgr.Update(true);

    // Both position lines stand before the first DoAction: no unit begins a new action until every
    // registered unit has moved. Mixing the two loops would let a later unit decide on positions
    // that are already partly new.
    const std::vector<std::string> expected = {
        "DealMoundDisappear", "DealCharacterDisappear", "UpdatePosition(1001)", "UpdatePosition(1002)",
        "DoAction(1001,4)",   "DoAction(1002,4)",       "DoAction(7,4)",        "UpdateCharAutoAdd",
        "DealCameraPosition", "AutoUseLianXie"};
    EXPECT_EQ(StepLines(), expected);
}

// The units of a frame are those registered when it starts: one a step removes is not stepped
// again, one a step adds waits for the next frame, and one that a step puts in the place of a
// removed unit under the same id is stepped as that id's unit.
TEST_F(CharacterMgrTest, StepsTakeTheUnitsRegisteredAtTheStartOfTheFrame)
{
    world.mgr.realCameraFollow = false;
    FakeCharacter& first = UnitAt(1001, 0, 5, 5);
    UnitAt(1002, 0, 6, 5);
    FakeCharacter& third = UnitAt(1003, 0, 7, 5);
    // This unit and the replacement share the id 1004, but only this one is registered when the
    // frame begins.
    FakeCharacter& replaced = UnitAt(1004, 1, 12, 5);
    FakeCharacter& replacement = world.MakeUnit(1004, 1, CellX(12), CellY(6));
    FakeCharacter& added = world.MakeUnit(1005, 1, CellX(13), CellY(5));
    for (FakeCharacter* unit : {&first, &third, &replacement, &added})
        unit->logPosition = true;
    bool changed = false;
    // Unit 1001 is stepped first, so the changes happen while the others are still waiting for
    // their turn. The flag limits them to the first frame; without it the second frame would
    // remove and add the units again.
    first.onUpdatePosition = [&] {
        if (changed)
            return;
        changed = true;
        world.mgr.Forget(1002);
        world.mgr.Forget(1004);
        world.mgr.Add(replacement);
        world.mgr.Add(added);
    };
    replaced.logPosition = true;
    // The old and the new unit would log the same line, "UpdatePosition(1004)", so the log alone
    // cannot tell which one was stepped. This hook makes a step of the removed unit fail the test.
    replaced.onUpdatePosition = [&] { ADD_FAILURE() << "a removed unit was stepped"; };

    world.mgr.PXUpdate(true);
    const std::vector<std::string> frame1 = {"UpdatePosition(1001)", "UpdatePosition(1003)",
                                             "UpdatePosition(1004)"};
    EXPECT_EQ(StepLines(), frame1);

    // Cleared so that the second list holds one frame only, in which 1005 takes part for the first
    // time.
    world.calls.clear();
    world.mgr.PXUpdate(true);
    const std::vector<std::string> frame2 = {"UpdatePosition(1001)", "UpdatePosition(1003)",
                                             "UpdatePosition(1004)", "UpdatePosition(1005)"};
    EXPECT_EQ(StepLines(), frame2);
}

TEST_F(CharacterMgrTest, ClientUpdateAddsItsPresentationStepsAndMoundsInTheirPlaces)
{
    world.mgr.realCameraFollow = false;
    FakeCharacter& a = UnitAt(1001, 0, 5, 5);
    a.logPosition = true;
    FakeCharacter& mound = world.MakeUnit(2000, 0, CellX(4), CellY(5));
    mound.logPosition = true;
    // The mound is registered apart from the units, and its position step comes after theirs.
    world.mgr.AddMound(mound);

    world.mgr.Update(false);

    // Compared with the run with true above, the two steps DealNpcBorn and DealBaoYi come first
    // here; the shared steps keep their order.
    const std::vector<std::string> expected = {
        "DealNpcBorn",        "DealBaoYi",         "DealMoundDisappear", "DealCharacterDisappear",
        "UpdatePosition(1001)", "UpdatePosition(2000)", "UpdateCharAutoAdd", "DealCameraPosition",
        "AutoUseLianXie"};
    EXPECT_EQ(StepLines(), expected);
}

TEST_F(CharacterMgrTest, NpcBirthPauseStopsTheFrameAfterTheActions)
{
    world.mgr.realCameraFollow = false;
    FakeCharacter& a = UnitAt(1001, 0, 5, 5);
    a.logPosition = true;
    // The action has to be waiting, or the count of zero DoAction lines below would prove nothing
    // about the pause.
    a.PushNextAction(4, false, false);
    world.map.npcBornPause = true;

    world.mgr.PXUpdate(true);

    // The pause cuts the frame between the two loops: the position step has run once, and the
    // queued action has not begun.
    EXPECT_EQ(countCalls(world.calls, "UpdatePosition(1001)"), 1);
    EXPECT_EQ(countCallsStartingWith(world.calls, "DoAction"), 0);
}

TEST_F(CharacterMgrTest, ForcedTargetsAreHandedToTheUnitsOfTheirSideBeforeTheyDecide)
{
    FakeCharacter& left = UnitAt(1001, 0, 5, 5);
    FakeCharacter& ally = UnitAt(1002, 2, 5, 6);
    FakeCharacter& right = UnitAt(1003, 1, 12, 5);
    FakeCharacter& farRight = UnitAt(1004, 1, 14, 5);
    // The forced unit is the farther of the two enemies. Without the order, side 1's front would
    // be the unit in column 12, so the answers below can only come from the forced id.
    world.mgr.SetForceAttackID(0, farRight.GetID());
    world.mgr.SetForceAttackID(5, left.GetID()); // no such side: ignored

    world.mgr.PXUpdate(true);

    EXPECT_EQ(left.GetTargetID(), farRight.GetID());
    // Side 2 shares the target of side 0, both in what its units receive and in what
    // GetForceAttackID(2) returns.
    EXPECT_EQ(ally.GetTargetID(), farRight.GetID());
    // No target was forced for side 1, so its units get none.
    EXPECT_EQ(right.GetTargetID(), 0u);
    // The forced target is side 1's front for this frame.
    EXPECT_EQ(world.mgr.GetFrontID(1), farRight.GetID());
    EXPECT_EQ(world.mgr.GetForceAttackID(2), farRight.GetID());
    EXPECT_EQ(world.mgr.GetEnemyForceAttackID(1), farRight.GetID());
    EXPECT_EQ(world.mgr.GetForceAttackID(5), 0u);
}

// One rule on both maps, so that a headless battle stays in step with the client's: the mark
// ends once the level frame has passed its end frame.
TEST_F(CharacterMgrTest, BothMapsEndAForcedTargetMarkOnceTheLevelFramePassedItsEnd)
{
    struct Case {
        bool headless;
        uint32_t levelFrame;
        bool stillShown;
    };
    // The mark's end frame is 5. At level frame 5 it is still shown and at 6 it is gone, so the
    // comparison has to be strict; headless and client runs must agree on this.
    const Case cases[] = {{false, 4, true}, {false, 5, true}, {false, 6, false}, {false, 9, false},
                          {true, 5, true},  {true, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.headless ? "headless" : "client") + " at level frame " +
                     std::to_string(c.levelFrame));
        ManagerWorld local;
        local.mgr.realCameraFollow = false;
        FakeCharacter& unit = local.AddUnit(1001, 1, CellX(5), CellY(5));
        unit.SetShowForceAttack(true);
        unit.SetShowForceAttackEnd(5);
        // The mark lives in two places, the unit's flag and the manager's set, and both have to
        // end in the same frame.
        local.mgr.AddForceAttackArray(unit.GetID());
        local.map.State().m_superFrames = 1;
        local.map.State().m_logicFrames = 1;
        local.map.State().m_levelFrames = c.levelFrame;

        local.mgr.PXUpdate(c.headless);

        EXPECT_EQ(unit.IsShowForceAttack(), c.stillShown);
        EXPECT_EQ(local.mgr.GetForceAttackSet().count(1001), c.stillShown ? 1u : 0u);
    }
}

TEST_F(CharacterMgrTest, DeadForcedTargetIsForgottenAndTheFrontFallsBackToTheLeftMostLivingUnit)
{
    UnitAt(1001, 0, 3, 5);
    UnitAt(1002, 0, 7, 5);
    UnitAt(1003, 2, 20, 5); // fights for side 0 but draws no front
    FakeCharacter& near = UnitAt(2001, 1, 12, 5);
    FakeCharacter& forced = UnitAt(2002, 1, 15, 5);
    world.mgr.SetForceAttackID(0, forced.GetID());

    world.mgr.PXUpdate(true);
    // The front of side 0 is its right-most unit: column 7, x 300, ahead of column 3. The side 2
    // unit in column 20 would win if it were counted.
    EXPECT_EQ(world.mgr.GetFrontX(0), CellX(7));
    EXPECT_EQ(world.mgr.GetFrontID(1), forced.GetID());

    // A hit of 1000 against 100 hit points makes sure that the forced unit dies.
    world.mgr.PXReduceHp(200, 1000, forced.GetID(), 1001, 0.0f, true);
    ASSERT_TRUE(forced.IsDead());
    world.mgr.PXUpdate(true);

    // The next frame drops the dead target, and side 1's front moves from column 15 back to the
    // living unit in column 12, at x 500.
    EXPECT_EQ(world.mgr.GetForceAttackID(0), 0u);
    EXPECT_EQ(world.mgr.GetFrontID(1), near.GetID());
    EXPECT_EQ(world.mgr.GetSideFrontX(1), CellX(12));
}

// The walks between frames see every registration and removal made since the last walk.
TEST_F(CharacterMgrTest, FrontsAndBuildingsFollowUnitsAddedAndRemovedBetweenFrames)
{
    UnitAt(1001, 0, 3, 5);
    FakeCharacter& ahead = UnitAt(1002, 0, 7, 5);
    FakeCharacter& tower = UnitAt(1003, 1, 30, 5);
    tower.SetBuild(true);
    world.mgr.PXUpdate(true);
    EXPECT_EQ(world.mgr.GetFrontID(0), ahead.GetID());
    EXPECT_EQ(world.mgr.GetBuildBySide(1), &tower);

    // A list kept from the previous frame would still name both units. After the removal the front
    // has to fall back from column 7 to column 3, and the building lookup to null.
    world.mgr.Forget(ahead.GetID());
    world.mgr.Forget(tower.GetID());
    world.mgr.PXUpdate(true);
    EXPECT_EQ(world.mgr.GetFrontID(0), 1001u);
    EXPECT_EQ(world.mgr.GetBuildBySide(1), nullptr);

    // An addition must be seen just as quickly: column 9 lies ahead of column 3, so the front
    // moves to x 380 in the next frame.
    FakeCharacter& newcomer = UnitAt(1004, 0, 9, 5);
    world.mgr.PXUpdate(true);
    EXPECT_EQ(world.mgr.GetFrontID(0), newcomer.GetID());
    EXPECT_EQ(world.mgr.GetFrontX(0), CellX(9));
}

TEST_F(CharacterMgrTest, OnlyQuorHideEnemyNeedsALivingUnitAndAllOfThemHidden)
{
    FakeCharacter& a = UnitAt(1001, 1, 10, 5);
    FakeCharacter& b = UnitAt(1002, 1, 11, 5);
    FakeCharacter& build = UnitAt(1003, 1, 30, 5);
    // The building is never given the colour, and the later answer is still true, so buildings do
    // not count as visible enemies.
    build.SetBuild(true);
    a.GetBodyColor().AddColor(0x10000000);
    world.mgr.PXUpdate(true);
    // Unit 1002 can still be seen, and one visible enemy is enough for a false answer.
    EXPECT_FALSE(world.mgr.OnlyQuorHideEnemy(0));

    b.GetBodyColor().AddColor(0x10000000);
    world.mgr.PXUpdate(true);
    EXPECT_TRUE(world.mgr.OnlyQuorHideEnemy(0));
    // Side 2 has the same enemies as side 0 and gets the same answer, while a side number that
    // does not exist gets false.
    EXPECT_TRUE(world.mgr.OnlyQuorHideEnemy(2));
    EXPECT_FALSE(world.mgr.OnlyQuorHideEnemy(1)); // side 0 has no living unit
    EXPECT_FALSE(world.mgr.OnlyQuorHideEnemy(5));
}

// ---------------------------------------------------------------- hit points

TEST_F(CharacterMgrTest, PXReduceHpReportsWhatItApplied)
{
    // A positive amount is damage and a negative one a heal. The field applied is the second value
    // PXReduceHp returns, and missing sends the call to id 99, which no unit has.
    struct Case {
        const char* name;
        int64_t hp;
        int64_t amount;
        uint64_t colour;
        bool comboDead;
        bool dead;
        bool levelEnd;
        bool missing;
        bool killed;
        int64_t applied;
        int64_t hpAfter;
    };
    // A lethal hit reports the whole amount, 15, although only 10 points were left, and the hit
    // points stop at 0. A refused call reports 0 and leaves the hit points alone. Invincibility
    // stops damage but not healing: -20 on 50 still gives 70.
    const Case cases[] = {
        {"lethal hit", 10, 15, 0, false, false, false, false, true, 15, 0},
        {"plain hit", 50, 15, 0, false, false, false, false, false, 15, 35},
        {"heal", 50, -20, 0, false, false, false, false, false, -20, 70},
        {"dead target", 0, 15, 0, false, true, false, false, false, 0, 0},
        {"missing target", 50, 15, 0, false, false, false, true, false, 0, 50},
        {"level ended", 50, 15, 0, false, false, true, false, false, 0, 50},
        {"heal on combo-dead", 0, -20, 0, true, false, false, false, false, 0, 0},
        {"invincible 27", 50, 15, 0x8000000, false, false, false, false, false, 0, 50},
        {"invincible 28", 50, 15, 0x10000000, false, false, false, false, false, 0, 50},
        {"damage-immune", 50, 15, 0x100, false, false, false, false, false, 0, 50},
        {"heal on invincible", 50, -20, 0x8000000, false, false, false, false, false, -20, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerWorld w;
        w.map.State().m_superFrames = 1;
        w.map.State().m_logicFrames = 1;
        FakeCharacter& attacker = w.AddUnit(1, 0, 0, 0);
        FakeCharacter& target = w.AddUnit(2, 1, 0, 0, 100);
        target.SetHp(c.hp);
        if (c.colour)
            target.GetBodyColor().AddColor(c.colour);
        if (c.comboDead)
            target.ChangeState(CHARSTATE_COMBODEAD);
        if (c.dead)
            target.ChangeState(CHARSTATE_DEAD);
        w.map.State().m_levelEnd = c.levelEnd;

        const auto result = w.mgr.PXReduceHp(200, c.amount, c.missing ? 99 : 2, 1, 0.0f, true);

        EXPECT_EQ(result.first, c.killed);
        EXPECT_EQ(result.second, c.applied);
        EXPECT_EQ(target.GetHp(), c.hpAfter);
        // Neither unit is a hero, so a kill is worth the creep bounty of 20, and a hit that does
        // not kill gives no anger.
        EXPECT_EQ(attacker.GetAnger(), c.killed ? 20 : 0);
        // Only damage sets the beaten flag. A heal applies -20, which is not above 0, so the flag
        // stays clear.
        EXPECT_EQ(target.IsBeatenFlag(), c.applied > 0);
    }
}

TEST_F(CharacterMgrTest, KillingAHeroOnlyOnceGivesTheHeroBountyAndReportsTheKill)
{
    FakeCharacter& attacker = UnitAt(1, 0, 1, 1);
    attacker.SetBeHero(true);
    FakeCharacter& hero = UnitAt(2, 1, 3, 1, 10);
    hero.SetBeHero(true);

    const auto first = world.mgr.PXReduceHp(200, 15, 2, 1, 0.0f, true);
    // The second hit meets a hero who is already dead. It applies 0, so the anger stays at 100
    // instead of reaching 200 and the kill is reported once.
    const auto second = world.mgr.PXReduceHp(200, 15, 2, 1, 0.0f, true);

    EXPECT_TRUE(first.first);
    EXPECT_FALSE(second.first);
    EXPECT_EQ(second.second, 0);
    EXPECT_EQ(attacker.GetAnger(), 100);
    EXPECT_EQ(countCalls(world.calls, "OnKillHappened(1,2)"), 1);
}

TEST_F(CharacterMgrTest, KillAllEnemyKillsEveryLivingUnitOfThatOriginalSide)
{
    FakeCharacter& a = UnitAt(1, 1, 1, 1, 500);
    FakeCharacter& b = UnitAt(2, 1, 2, 1, 70);
    FakeCharacter& shielded = UnitAt(3, 1, 3, 1, 70);
    shielded.GetBodyColor().AddColor(0x8000000);
    FakeCharacter& own = UnitAt(4, 0, 4, 1, 70);

    // The argument names the side that dies, not the side that gains. The two unshielded units
    // start with 500 and 70 hit points, so the amount has to suit each unit.
    world.mgr.KillAllEnemy(1);

    EXPECT_TRUE(a.IsDead());
    EXPECT_TRUE(b.IsDead());
    EXPECT_FALSE(shielded.IsDead()); // invincible stays invincible
    EXPECT_FALSE(own.IsDead());
}

TEST_F(CharacterMgrTest, GetWeakSideSumsHitPointsPastThirtyTwoBits)
{
    UnitAt(1, 0, 1, 1, 3000000000LL);
    UnitAt(2, 1, 2, 1, 2000000000LL);
    FakeCharacter& c = UnitAt(3, 2, 3, 1, 2000000000LL); // counts with side 1
    // Side 0 has 3,000,000,000 against 4,000,000,000 for sides 1 and 2 together, which gives
    // false. With 500,000,000 left on unit 3 the other sum is 2,500,000,000, below side 0, and the
    // answer turns to true. These sums do not fit into a signed 32-bit number.
    EXPECT_FALSE(world.mgr.GetWeakSide());
    c.SetHp(500000000LL);
    EXPECT_TRUE(world.mgr.GetWeakSide());
}

// ---------------------------------------------------------------- side commands

TEST_F(CharacterMgrTest, HeroButtonIndexKeepsTheLargest)
{
    world.mgr.SetHeroBtnIndex(0, 5);
    // The smaller 3 must not replace the 5, and the value for side 4 is ignored. The getter takes
    // a flag instead of a side: false reads side 0 and true side 1.
    world.mgr.SetHeroBtnIndex(0, 3);
    world.mgr.SetHeroBtnIndex(1, 2);
    world.mgr.SetHeroBtnIndex(4, 9);
    EXPECT_EQ(world.mgr.GetHeroBtnIndex(false), 5);
    EXPECT_EQ(world.mgr.GetHeroBtnIndex(true), 2);
}

TEST_F(CharacterMgrTest, HeroSetLookups)
{
    FakeCharacter& h1 = UnitAt(1001, 0, 1, 1);
    h1.SetBeHero(true);
    h1.SetHeroBtnIndexValue(2);
    h1.heroId = 77;
    FakeCharacter& h2 = UnitAt(1002, 1, 2, 1);
    h2.SetBeHero(true);
    h2.heroId = 77;
    FakeCharacter& dead = UnitAt(1003, 0, 3, 1);
    dead.SetBeHero(true);
    dead.ChangeState(CHARSTATE_DEAD);
    dead.SetHeroBtnIndexValue(3);
    // The ids go in out of order and come back sorted, 1001 before 1003. The dead hero stays in
    // the list.
    for (uint32_t id : {1003u, 1001u, 1002u})
        world.mgr.AddHeroArray(id);

    EXPECT_EQ(world.mgr.GetHeroListBySide(0), (std::vector<uint32_t>{1001, 1003}));
    EXPECT_EQ(world.mgr.FindLeftPXCharacterByIndex(2), &h1);
    EXPECT_EQ(world.mgr.GetSideHeroByHeroID(1, 77), &h2);
    // Both living heroes carry the hero id 77, so a lookup without a side returns the one with the
    // lower unit id.
    EXPECT_EQ(world.mgr.FindFirstNpcByID(77), &h1);
    world.mgr.DoClickHeroButton(2);
    EXPECT_TRUE(h1.IsSkillClicked());
    // Button 2 belongs to a living hero and gets its state change; button 3 belongs to the dead
    // one and gets none.
    world.mgr.DisableHeroBt();
    EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(2,6,1)"), 1);
    EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,6,1)"), 0);
}

TEST_F(CharacterMgrTest, SuperSkillCooldownPerSide)
{
    world.map.State().m_levelFrames = 100;
    // The end frame is 130 and the level frame 100, so 30 frames are reported as remaining. Side
    // 1's end frame 90 has already passed, which makes its skill ready at once.
    world.mgr.SetSuperCooldownframe(0, 130);
    world.mgr.SetSuperCooldownframe(1, 90);
    EXPECT_EQ(countCalls(world.calls, "OnUpdateSuperSkillCooldown(30)"), 1);
    EXPECT_FALSE(world.mgr.IsSuperCooldownValid(0));
    EXPECT_TRUE(world.mgr.IsSuperCooldownValid(1));
    EXPECT_FALSE(world.mgr.IsSuperCooldownValid(2));
    // The skill is ready on the end frame itself: 130 against 130 already counts as over.
    world.map.State().m_levelFrames = 130;
    EXPECT_TRUE(world.mgr.IsSuperCooldownValid(0));
}

TEST_F(CharacterMgrTest, BlackScreenSetRecoversOnlyOutsideTheBlackScreen)
{
    FakeCharacter& a = UnitAt(1001, 0, 1, 1);
    a.SetHeiPingFlag(true);
    // The unit's own frame, 5, is already behind the logic frame 6, so only the black screen that
    // runs until frame 10 holds the recovery back.
    a.SetHeiPingLogicFrame(5);
    world.mgr.AddHeiPingArray(1001);
    world.map.State().m_logicFrames = 6;
    world.map.State().m_heiPingFrame[1] = 10; // type 1 still running
    world.mgr.RecoverCharacterHeiPing();
    EXPECT_TRUE(a.IsHeiPing());
    EXPECT_EQ(world.mgr.GetHeiPingSet().size(), 1u);

    world.map.State().m_heiPingFrame[1] = 0;
    // Recovery does three things together: it clears the unit's flag, empties the set and moves
    // the unit back to the character layer once.
    world.mgr.RecoverCharacterHeiPing();
    EXPECT_FALSE(a.IsHeiPing());
    EXPECT_TRUE(world.mgr.GetHeiPingSet().empty());
    EXPECT_EQ(countCalls(world.calls, "MoveCharToCharLayer(1001)"), 1);
}

// ---------------------------------------------------------------- block-walking queries

TEST_F(CharacterMgrTest, GetClosestEnemyIDNeverSearchesTheUnitsOwnColumn)
{
    FakeCharacter& unit = UnitAt(1, 0, 10, 3);
    // This enemy is only two rows away but stands in the unit's own column 10, so the search
    // misses it. The one added next, in column 11, is found.
    UnitAt(2, 1, 10, 5);
    EXPECT_EQ(world.mgr.GetClosestEnemyID(&unit), 0u);
    UnitAt(3, 1, 11, 3);
    EXPECT_EQ(world.mgr.GetClosestEnemyID(&unit), 3u);
}

TEST_F(CharacterMgrTest, GetClosestEnemyIDSearchOrder)
{
    struct Case {
        const char* name;
        int side;
        int row;
        int enemyA[2]; // column, row of enemy 100
        int enemyB[2]; // column, row of enemy 200
        uint32_t expected;
    };
    // Each row places two candidates that differ in one rule, so the expected id shows which one
    // the walk reaches first. The view is 300 / 30 = 10 rows high: row 3 lies in the upper half
    // and row 6 in the lower. In the fifth row the unit's own row is walked out to column 15
    // before row 4 is tried.
    const Case cases[] = {
        {"row +1 before row -1 in the upper half", 0, 3, {11, 4}, {11, 2}, 100},
        {"row -1 first from half the view's rows on", 0, 6, {11, 7}, {11, 5}, 200},
        {"side 0 looks left first", 0, 3, {11, 3}, {9, 3}, 200},
        {"side 1 looks right first", 1, 3, {11, 3}, {9, 3}, 100},
        {"nearer row before nearer column", 0, 3, {15, 3}, {11, 4}, 100},
        {"allies are not enemies", 0, 3, {11, 3}, {12, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerWorld w;
        // SetUp prepared only the fixture's world, so this one needs its own camera range. The
        // GCONST values still apply, because they are global.
        w.map.camera.SetValidRange(-100000, 100000, 0);
        const int enemy = c.side == 0 ? 1 : 0;
        FakeCharacter& unit = w.AddUnit(1, c.side, CellX(10), CellY(c.row));
        // An expected 0 marks the case without enemies: both candidates are then put on the
        // searching unit's own side.
        const int sideA = c.expected == 0 ? c.side : enemy;
        w.AddUnit(100, sideA, CellX(c.enemyA[0]), CellY(c.enemyA[1]));
        w.AddUnit(200, c.expected == 0 ? c.side : enemy, CellX(c.enemyB[0]), CellY(c.enemyB[1]));
        EXPECT_EQ(w.mgr.GetClosestEnemyID(&unit), c.expected);
    }
}

TEST_F(CharacterMgrTest, GetClosestEnemyIDAtTheGridCornersReadsNothingOutside)
{
    FakeCharacter& corner = UnitAt(1, 0, 0, 0);
    // The grid has 53 columns and 40 rows, so (52, 39) is its last cell, and a search from here
    // reaches past the right and bottom edges at once.
    FakeCharacter& farCorner = UnitAt(2, 0, 52, 39);
    EXPECT_EQ(world.mgr.GetClosestEnemyID(&corner), 0u);
    EXPECT_EQ(world.mgr.GetClosestEnemyID(&farCorner), 0u);
    // A search wider than the grid still stops at its edges.
    corner.SetSearchRange(1, 0, 100000, 0, 0);
    // The only enemy stands in the corner opposite the searching unit, so the wide search has to
    // cross the whole grid to find it.
    UnitAt(3, 1, 52, 39);
    EXPECT_EQ(world.mgr.GetClosestEnemyID(&corner), 3u);
    EXPECT_EQ(world.mgr.GetSimpleCharacterHead(-1, 0), nullptr);
    EXPECT_EQ(world.mgr.GetSimpleCharacterHead(53, 0), nullptr);
}

TEST_F(CharacterMgrTest, GetClosestTeamEnemyIDPrefersTheNearestHeroBehindTheFrontElseTheFront)
{
    FakeCharacter& unit = UnitAt(1, 0, 10, 5);
    // Draws side 0's front at column 20, which puts the hero added later in column 14 behind it.
    FakeCharacter& front0 = UnitAt(2, 0, 20, 5);
    (void)front0;
    FakeCharacter& frontEnemy = UnitAt(3, 1, 25, 5);
    world.mgr.PXUpdate(true);
    EXPECT_EQ(world.mgr.GetClosestTeamEnemyID(&unit), frontEnemy.GetID());

    // Both heroes stand behind the front, 8 and 4 columns from the unit, so the nearer one is
    // chosen over the front enemy in column 25.
    FakeCharacter& farHero = UnitAt(4, 1, 2, 5);
    farHero.SetBeHero(true);
    FakeCharacter& nearHero = UnitAt(5, 1, 14, 5);
    nearHero.SetBeHero(true);
    world.mgr.AddHeroArray(4);
    world.mgr.AddHeroArray(5);
    world.mgr.PXUpdate(true);
    EXPECT_EQ(world.mgr.GetClosestTeamEnemyID(&unit), nearHero.GetID());
}

TEST_F(CharacterMgrTest, GetBlockCloseEnemyIDTakesTheNearestLaneThenTheNearestPosition)
{
    // Here the row offset is added: (1, 1) is the cell above.
    *ptrAlert[2] = {NPoint(1, 0), NPoint(2, 0), NPoint(1, 1), NPoint(-60, 0)};
    // The offset (-60, 0) leads from column 10 to column -50, outside the grid, and the search has
    // to skip it.
    FakeCharacter& unit = UnitAt(1, 0, 10, 5);
    // The second argument picks the range, here number 2, which was filled just above.
    unit.SetSearchRange(0, 2, 0, 0, 0);
    unit.SetPosLine(3);
    FakeCharacter& farSameLane = UnitAt(2, 1, 12, 5);
    farSameLane.SetPosLine(4);
    FakeCharacter& nearOtherLane = UnitAt(3, 1, 11, 5);
    nearOtherLane.SetPosLine(6);
    FakeCharacter& above = UnitAt(4, 1, 11, 6);
    above.SetPosLine(2);
    UnitAt(5, 1, 10, 5).SetPosLine(3); // the unit's own cell is not in the range
    // Lane difference 1 for units 2 and 4: the nearer one (4, one cell up) wins.
    EXPECT_EQ(world.mgr.GetBlockCloseEnemyID(&unit), 4u);
    // Now unit 4 is two lanes away and unit 2 only one, so the lane decides although unit 2 is
    // farther off.
    above.SetPosLine(5);
    EXPECT_EQ(world.mgr.GetBlockCloseEnemyID(&unit), 2u);
    // Only the ranges 0 to 5 exist, so number 6 finds nobody.
    unit.SetSearchRange(0, 6, 0, 0, 0);
    EXPECT_EQ(world.mgr.GetBlockCloseEnemyID(&unit), 0u);
}

// ---------------------------------------------------------------- alert grid and blocks

TEST_F(CharacterMgrTest, AddThenRemoveToNewBlockLeavesEveryCounterAtZero)
{
    *ptrAlert[0] = {NPoint(0, 0), NPoint(2, 1), NPoint(-1, -3)};
    *ptrAlert[3] = {NPoint(5, 0), NPoint(-2, 7), NPoint(60, -50)};
    // Corners, a cell near an edge and one in the middle. From the first three, some offsets fall
    // off the grid, and adding and removing have to leave out exactly the same cells.
    const int cells[][2] = {{0, 0}, {52, 39}, {1, 38}, {26, 20}};
    for (const auto& cell : cells) {
        world.mgr.AddToNewBlock(true, false, 0, cell[0], cell[1], 1);
        world.mgr.AddToNewBlock(false, false, 3, cell[0], cell[1], 1);
        world.mgr.AddToNewBlock(false, true, 1, cell[0], cell[1], 1);
    }
    // Offset (2, 1) of range 0 lands on (col + 2, row - 1).
    EXPECT_TRUE(world.mgr.IsAlertOnBlock(0, 0, 28, 19));
    EXPECT_TRUE(world.mgr.IsAlertOnBlock(2, 0, 28, 19));
    EXPECT_TRUE(world.mgr.IsAlertOnBlock(1, 0, 28, 19));
    EXPECT_FALSE(world.mgr.IsAlertOnBlock(0, 0, 27, 20));
    // Offset (5, 0) of range 3 leads from (26, 20) to (31, 20). The next line shows that the
    // counters are kept apart by range: the same cell has nothing for range 0.
    EXPECT_TRUE(world.mgr.IsAlertOnBlock(3, 3, 31, 20));
    EXPECT_FALSE(world.mgr.IsAlertOnBlock(3, 0, 31, 20));
    EXPECT_TRUE(world.mgr.IsInRange(28, 19, 0, 26, 20));
    // The offset (-2, 7) does lead from (0, 13) to (-2, 6), but that cell is off the grid, so the
    // answer is false.
    EXPECT_FALSE(world.mgr.IsInRange(-2, 6, 3, 0, 13));

    for (const auto& cell : cells) {
        world.mgr.RemoveToNewBlock(true, false, 0, cell[0], cell[1]);
        world.mgr.RemoveToNewBlock(false, false, 3, cell[0], cell[1]);
        world.mgr.RemoveToNewBlock(false, true, 1, cell[0], cell[1]);
    }
    int16_t zeroAlert[InterfaceCharacterMgr::kBlockColumns][InterfaceCharacterMgr::kBlockRows][2][6] = {};
    // Comparing the raw bytes covers every alert counter. A cell counted on adding but skipped on
    // removing would leave a 1, and the reverse a -1.
    EXPECT_EQ(std::memcmp(world.mgr.m_alert, zeroAlert, sizeof zeroAlert), 0);
    // The map's own grid is changed by the same calls, so all eight counters of each of its cells
    // must be back at 0 too.
    for (int c = 0; c < InterfaceCharacterMgr::kBlockColumns; ++c)
        for (int r = 0; r < InterfaceCharacterMgr::kBlockRows; ++r)
            for (int k = 0; k < 8; ++k)
                ASSERT_EQ(world.map.State().m_blockGrid.GetCounter(c, r, k), 0) << c << "," << r << "," << k;
}

TEST_F(CharacterMgrTest, AlertQueriesOffTheGridOrOutOfRangeAreFalse)
{
    *ptrAlert[0] = {NPoint(0, 0)};
    world.mgr.AddAlert(0, 0, 0, 1);
    world.mgr.AddAlert(5, 0, 0, 1); // a side without a half changes nothing
    EXPECT_TRUE(world.mgr.IsAlertOnBlock(0, 0, 0, 0));
    EXPECT_FALSE(world.mgr.IsAlertOnBlock(5, 0, 0, 0));
    EXPECT_FALSE(world.mgr.IsAlertOnBlock(0, 6, 0, 0));
    EXPECT_FALSE(world.mgr.IsAlertOnBlock(0, -1, 0, 0));
    // One cell just past each of the four edges; an index that went unchecked would read outside
    // the array.
    for (const auto& cell : {std::make_pair(-1, 0), std::make_pair(0, -1), std::make_pair(53, 0),
                             std::make_pair(0, 40)})
        EXPECT_FALSE(world.mgr.IsAlertOnBlock(0, 0, cell.first, cell.second));
    // The other half is still 0, so the call for side 5 did not land there.
    EXPECT_EQ(world.mgr.GetAlertCounter(1, 0, 0, 0), 0);
}

TEST_F(CharacterMgrTest, GetCloseHeroBlockWalksTowardTheChoiceAndRestoresTheGrid)
{
    *ptrAlert[1] = {NPoint(-1, 0), NPoint(1, 0)};
    FakeCharacter& hero = UnitAt(1, 0, 5, 5);
    hero.SetBeHero(true);
    // Records the cells the hero itself covers, as a unit on the map would have. With the same
    // width as the other unit this is columns 4 to 6.
    world.map.AddMapBlock(0, false, 5, 5, 1, false);
    world.map.AddMapBlock(0, false, 7, 5, 1, false); // another unit covers columns 6 to 8
    // A copy to compare with afterwards: whatever the query changes on the grid while it looks for
    // room, it must put back.
    const MapBlockGrid before = world.map.State().m_blockGrid;

    int column = -1;
    int row = -1;
    // Range 1 around (10, 5) offers the columns 9 and 11. Column 9 is closer to the hero in column
    // 5, and the walk toward it ends there because 6 to 8 are taken.
    ASSERT_TRUE(world.mgr.GetCloseHeroBlock(1, false, 1, 10, 5, column, row));
    // (9, 5) is nearest and ahead; on the way there (6..8, 5) are taken.
    EXPECT_EQ(column, 9);
    EXPECT_EQ(row, 5);
    for (int c = 0; c < 53; ++c)
        for (int r = 0; r < 40; ++r)
            for (int k = 0; k < 8; ++k)
                ASSERT_EQ(world.map.State().m_blockGrid.GetCounter(c, r, k), before.GetCounter(c, r, k));

    // Without the other unit the first free cell on the way wins.
    world.map.AddMapBlock(0, false, 7, 5, -1, false);
    // Column 6 lies within the hero's own covering and is still chosen, so a unit does not stand
    // in its own way.
    ASSERT_TRUE(world.mgr.GetCloseHeroBlock(1, false, 1, 10, 5, column, row));
    EXPECT_EQ(column, 6);

    // A range that does not exist and a unit that does not exist both give false.
    EXPECT_FALSE(world.mgr.GetCloseHeroBlock(1, false, 6, 10, 5, column, row));
    EXPECT_FALSE(world.mgr.GetCloseHeroBlock(99, false, 1, 10, 5, column, row));
    // Every candidate off the grid: nothing found.
    EXPECT_FALSE(world.mgr.GetCloseHeroBlock(1, false, 1, -5, 5, column, row));
}

// ---------------------------------------------------------------- camera follow

class CameraFollowTest : public CharacterMgrTest {
protected:
    void SetUp() override
    {
        // The base has to run first, since it sets the camera speed and the block size used below.
        CharacterMgrTest::SetUp();
        // The centre may move between x 0 and x 2000. The route is level at y 150, so following a
        // hero changes only x.
        PXMapTmxData& data = world.map.State().m_mapTmxData;
        data.centerLeft = 0;
        data.centerRight = 2000;
        data.centerBottom = 0;
        data.centerTop = 10000;
        data.cameraRoute = {NPoint(0, 150), NPoint(4000, 150)};
        world.map.camera.SetXY(500, 150);
    }
    FakeCharacter& Hero(uint32_t id, int x)
    {
        // Takes x directly and not as a column, because these tests measure single steps of the
        // camera. The hero also has to enter the hero set, which being registered as a unit does
        // not do for it.
        FakeCharacter& hero = world.AddUnit(id, 0, x, CellY(5));
        hero.SetBeHero(true);
        world.mgr.AddHeroArray(id);
        return hero;
    }
    InterfaceCamera& camera() { return world.map.camera; }
};

TEST_F(CameraFollowTest, MovesAtMostTheSpeedAndJumpsWhenNear)
{
    Hero(1, 900);
    world.mgr.DealCameraPosition();
    // The hero is 400 away, but one call moves the camera by the speed of 10 only.
    EXPECT_EQ(camera().GetX(), 510);
    EXPECT_EQ(camera().GetY(), 150);
    // With 5 left to go, less than the speed, the camera lands on the hero and does not overshoot
    // to 905.
    camera().SetX(895);
    world.mgr.DealCameraPosition();
    EXPECT_EQ(camera().GetX(), 900);
}

TEST_F(CameraFollowTest, FollowsTheRightMostLivingHeroOrItsBlinkTarget)
{
    Hero(1, 700);
    FakeCharacter& blinking = Hero(2, 600);
    // For the camera this hero counts as standing at 505. Following it would end at 505, so 510
    // shows that the hero at 700 is the target.
    blinking.SetShunYi(true, false, 505, NPoint(600, 0));
    FakeCharacter& dead = Hero(3, 1800);
    dead.ChangeState(CHARSTATE_DEAD);
    world.mgr.DealCameraPosition();
    EXPECT_EQ(camera().GetX(), 510); // toward 700

    blinking.SetShunYi(true, false, 1500, NPoint(600, 0));
    // From 1495 the blink target is within one step, so the camera stops at 1500 exactly. Heading
    // for the dead hero at 1800 would give 1505.
    camera().SetX(1495);
    world.mgr.DealCameraPosition();
    EXPECT_EQ(camera().GetX(), 1500);
}

TEST_F(CameraFollowTest, WithoutAHeroFollowsTheLeftMostEnemyAndWithoutUnitsStays)
{
    world.mgr.DealCameraPosition();
    EXPECT_EQ(camera().GetX(), 500);
    world.AddUnit(10, 1, 800, 100);
    world.AddUnit(11, 1, 505, 100);
    // The building is the left-most enemy but must not be followed; going toward 300 would move
    // the camera to 490.
    FakeCharacter& build = world.AddUnit(12, 1, 300, 100);
    build.SetBuild(true);
    world.mgr.DealCameraPosition();
    EXPECT_EQ(camera().GetX(), 505);
}

TEST_F(CameraFollowTest, ClampedTargetNeverCarriesTheCentreOutOfRange)
{
    Hero(1, 5000);
    // The hero at 5000 is beyond the limit, so the target becomes 2000. From 1995 an unclamped
    // step would end at 2005, and the second call must not creep on either.
    camera().SetX(1995);
    world.mgr.DealCameraPosition();
    EXPECT_EQ(camera().GetX(), 2000);
    world.mgr.DealCameraPosition();
    EXPECT_EQ(camera().GetX(), 2000);
}

TEST_F(CameraFollowTest, CartNeverLetsTheCameraMoveLeftAndAFixedCentreStopsIt)
{
    Hero(1, 300);
    // The hero at 300 would pull the camera left to 490; with the cart it stays where it is.
    world.mgr.SetHasLiangChe(true);
    world.mgr.DealCameraPosition();
    EXPECT_EQ(camera().GetX(), 500);

    world.mgr.SetHasLiangChe(false);
    // The cart is off again, so this time only the fixed centre keeps the camera from moving left.
    world.map.State().m_mapTmxData.fixCenter = true;
    world.mgr.DealCameraPosition();
    EXPECT_EQ(camera().GetX(), 500);
}

TEST_F(CameraFollowTest, QuickNpcBirthViewJumpsAndEnds)
{
    Hero(1, 1500);
    world.map.SetQuiteNpcBorn(true);
    world.mgr.DealCameraPosition();
    // The camera covers 1000 in one call, ignoring the speed of 10. The flag is cleared by the
    // same call, so the jump happens once.
    EXPECT_EQ(camera().GetX(), 1500);
    EXPECT_FALSE(world.map.IsQuiteNpcBorn());
}

} // namespace
