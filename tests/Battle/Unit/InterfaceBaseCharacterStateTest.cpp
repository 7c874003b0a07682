// The unit's seven states: the guarded change, what entering and leaving each state does, death.

#include <gtest/gtest.h>

#include "ConstConfig.h"
#include "FakeCharacterWorld.h"
#include "InterfaceBaseMagicSprite.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

using namespace testsupport;

namespace {

class CharacterStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        // Past frame 0, where the map would report its type-2 black screen.
        world.map.State().m_superFrames = 1;
        world.map.State().m_logicFrames = 1;
    }
    void TearDown() override { GCONST.Reset(); }

    // Brings a fresh unit into `state` the way the battle does (from normal).
    static void Enter(FakeCharacter& unit, int32_t state)
    {
        if (state != CHARSTATE_NORMAL) {
            ASSERT_TRUE(unit.ChangeState(state));
        }
    }

    FakeCharacterWorld world;
};

TEST_F(CharacterStateTest, GuardedChangeTable)
{
    struct Row {
        int32_t from;
        int32_t to;
        bool accepted;
    };
    const Row rows[] = {
        {CHARSTATE_FLOATING, CHARSTATE_DEAD, false},
        {CHARSTATE_FLOATING, CHARSTATE_COMBODEAD, false},
        {CHARSTATE_FLOATING, CHARSTATE_COMBO, false},
        {CHARSTATE_FLOATING, CHARSTATE_NORMAL, true},
        {CHARSTATE_COMBODEAD, CHARSTATE_NORMAL, false},
        {CHARSTATE_COMBODEAD, CHARSTATE_DEAD, true},
        {CHARSTATE_COMBO, CHARSTATE_COMBO, false},
        {CHARSTATE_NORMAL, CHARSTATE_NORMAL, false},
        {CHARSTATE_NORMAL, CHARSTATE_HIDDEN, true},
        {CHARSTATE_HIDDEN, CHARSTATE_NORMAL, true},
        {CHARSTATE_DEAD, CHARSTATE_NORMAL, true},
        {CHARSTATE_ULTIMATE, CHARSTATE_COMBO, true},
    };
    uint32_t id = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to);
        FakeCharacter& unit = world.AddUnit(id++);
        Enter(unit, row.from);
        EXPECT_EQ(unit.ChangeState(row.to), row.accepted);
        EXPECT_EQ(unit.GetState(), row.accepted ? row.to : row.from);
    }
}

TEST_F(CharacterStateTest, FloatingUnitRefusesDeathAndStaysAlive)
{
    FakeCharacter& unit = world.AddUnit(1);
    Enter(unit, CHARSTATE_FLOATING);
    EXPECT_FALSE(unit.ChangeState(CHARSTATE_DEAD));
    EXPECT_FALSE(unit.IsDead());
    EXPECT_TRUE(unit.IsFloating());
}

TEST_F(CharacterStateTest, RefusedSameStateKeepsComboTargets)
{
    FakeCharacter& attacker = world.AddUnit(1);
    FakeCharacter& target = world.AddUnit(2);
    Enter(attacker, CHARSTATE_COMBO);
    attacker.AddComboTarget(2);
    target.AddComboAttackInfo(1, 500, 0, 1, 10);

    EXPECT_FALSE(attacker.ChangeState(CHARSTATE_COMBO));
    EXPECT_EQ(attacker.GetComboTargets().count(2), 1u);
    EXPECT_EQ(target.GetBeComoHitNum(), 1);
}

TEST_F(CharacterStateTest, ComboStateCountsAndLeavingReleasesTargets)
{
    FakeCharacter& attacker = world.AddUnit(1);
    FakeCharacter& target = world.AddUnit(2);
    Enter(attacker, CHARSTATE_COMBO);
    EXPECT_TRUE(attacker.IsComboAttacking());
    EXPECT_EQ(attacker.GetComboCount(), 1);

    attacker.AddComboTarget(2);
    target.AddComboAttackInfo(1, 500, 0, 1, 10);
    ASSERT_TRUE(attacker.ChangeState(CHARSTATE_NORMAL));

    EXPECT_FALSE(attacker.IsComboAttacking());
    EXPECT_EQ(attacker.GetComboCount(), 0);
    EXPECT_TRUE(attacker.GetComboTargets().empty());
    EXPECT_EQ(target.GetBeComoHitNum(), 0);
}

TEST_F(CharacterStateTest, HiddenStateHidesAndShows)
{
    FakeCharacter& unit = world.AddUnit(1);
    Enter(unit, CHARSTATE_HIDDEN);
    EXPECT_FALSE(unit.IsVisable());
    EXPECT_EQ(countCalls(world.calls, "SetVisible(0)"), 1);
    ASSERT_TRUE(unit.ChangeState(CHARSTATE_NORMAL));
    EXPECT_TRUE(unit.IsVisable());
    EXPECT_EQ(countCalls(world.calls, "SetVisible(1)"), 1);
}

TEST_F(CharacterStateTest, FloatingShowsHeroButtonStateOnlyForPlayerHeroesWithButton)
{
    struct Row {
        bool hero;
        int32_t originalSide;
        int32_t button;
        bool shown;
    };
    const Row rows[] = {
        {true, 0, 3, true},
        {true, 1, 3, false},
        {true, 0, 0, false},
        {false, 0, 3, false},
    };
    uint32_t id = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(id);
        world.calls.clear();
        FakeCharacter& unit = world.AddUnit(id++);
        unit.SetBeHero(row.hero);
        unit.SetOriginalSide(row.originalSide);
        unit.SetHeroBtnIndexValue(row.button);
        Enter(unit, CHARSTATE_FLOATING);
        EXPECT_TRUE(unit.IsFloating());
        EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,2,1)"), row.shown ? 1 : 0);
        ASSERT_TRUE(unit.ChangeState(CHARSTATE_NORMAL));
        EXPECT_FALSE(unit.IsFloating());
        EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,2,0)"), row.shown ? 1 : 0);
    }
}

// A visual that remembers whether it was hidden.
class RecordingMagicSprite : public InterfaceBaseMagicSprite {
public:
    bool setAnimation(const std::string&, bool) override { return true; }
    void UpdateAnimation(int) override {}
    void SetVisible(bool v) override { visible = v; }
    bool visible = true;
};

TEST_F(CharacterStateTest, LeavingComboDeadReleasesEveryHolder)
{
    FakeCharacter& attacker = world.AddUnit(1);
    FakeCharacter& victim = world.AddUnit(2);
    Magic_Ref_s reference;
    reference.comboTargets[2] = 1;
    Magic_Show_s show;
    show.reference = &reference;
    world.map.magicSpriteMgr.liveShows[77] = &show;

    attacker.AddComboTarget(2);
    victim.MarkComboAttacker(1);
    victim.AddComboAttackInfo(1, 500, 0, 1, 10);
    victim.AddComboAttackInfo(9, 600, 77, 2, 11);
    Enter(victim, CHARSTATE_COMBODEAD);
    EXPECT_TRUE(victim.IsComboDead());
    EXPECT_TRUE(victim.IsLogicDead());

    ASSERT_TRUE(victim.ChangeState(CHARSTATE_DEAD));
    EXPECT_FALSE(victim.IsComboDead());
    EXPECT_EQ(victim.GetBeComoHit(), 0);
    EXPECT_EQ(victim.GetBeComoHitNum(), 0);
    EXPECT_EQ(attacker.GetComboTargets().at(2), 0);
    EXPECT_EQ(reference.comboTargets.at(2), 0);
    show.reference = nullptr;
}

// ---------------------------------------------------------------- death

TEST_F(CharacterStateTest, DeathWithoutDeathActionHidesAndFilesForRemoval)
{
    FakeCharacter& unit = world.AddUnit(5);
    unit.SetShowForceAttack(true);
    ASSERT_TRUE(unit.ChangeState(CHARSTATE_DEAD));

    EXPECT_TRUE(unit.IsDead());
    EXPECT_FALSE(unit.IsVisable());
    EXPECT_TRUE(unit.IsNeedDisappear());
    EXPECT_EQ(countCalls(world.calls, "AddDisappearArray(5)"), 1);
    EXPECT_EQ(unit.GetNextAction(), 1);  // returns to idle on its next update
    EXPECT_FALSE(unit.IsShowForceAttack());
    EXPECT_EQ(countCalls(world.calls, "RemoveForceAttackArray(5)"), 1);
    EXPECT_EQ(countCalls(world.calls, "DealOnHeroDead(5)"), 0);  // not a hero
    EXPECT_EQ(countCalls(world.calls, "CalculateLinkSkill(0)"), 0);
}

TEST_F(CharacterStateTest, DeathWithDeathActionPlaysItAndDropsBuffs)
{
    FakeCharacter& unit = world.AddUnit(5);
    unit.SetHasDeathAction(true);
    ASSERT_TRUE(unit.ChangeState(CHARSTATE_DEAD));
    EXPECT_EQ(countCalls(world.calls, "SetDeadAnimation"), 1);
    EXPECT_EQ(countCalls(world.calls, "RemoveCharBuff(5)"), 1);
    EXPECT_TRUE(unit.IsVisable());
    EXPECT_FALSE(unit.IsNeedDisappear());
}

TEST_F(CharacterStateTest, BuildingOnlyPlaysItsDeathAnimation)
{
    FakeCharacter& unit = world.AddUnit(5);
    unit.SetBuild(true);
    unit.SetBeHero(true);
    world.map.State().m_specialNpcDeadTrigger[5] = 1; // a trigger waits for this unit's death
    ASSERT_TRUE(unit.ChangeState(CHARSTATE_DEAD));
    EXPECT_EQ(countCalls(world.calls, "SetDeadAnimation"), 1);
    EXPECT_EQ(countCallsStartingWith(world.calls, "DealReturnLife"), 0);
    EXPECT_EQ(countCallsStartingWith(world.calls, "DealOnHeroDead"), 0);
    EXPECT_EQ(countCallsStartingWith(world.calls, "AddDisappearArray"), 0);
    // Nothing else of a death: no forced-mark removal, no link recount, no wave or special report.
    EXPECT_EQ(countCallsStartingWith(world.calls, "RemoveForceAttackArray"), 0);
    EXPECT_EQ(countCallsStartingWith(world.calls, "CalculateLinkSkill"), 0);
    EXPECT_TRUE(world.map.State().m_deadSpecialNpcs.empty());
    EXPECT_TRUE(unit.IsVisable());
}

TEST_F(CharacterStateTest, HeroThatReturnsToLifeIsNotSettledAsDead)
{
    FakeCharacter& hero = world.AddUnit(5);
    hero.SetBeHero(true);
    hero.SetOriginalSide(0);
    hero.SetHasDeathAction(true);
    Magic_Show_s show0, show1, show2;  // each owns its visual
    auto* sprite0 = new RecordingMagicSprite;
    auto* sprite1 = new RecordingMagicSprite;
    auto* sprite2 = new RecordingMagicSprite;
    show0.visual = sprite0;
    show1.visual = sprite1;
    show2.visual = sprite2;
    world.map.magicSpriteMgr.liveShows = {{10, &show0}, {11, &show1}, {12, &show2}};
    hero.GetColorMagicList(0).push_back(10);
    hero.GetColorMagicList(1).push_back(11);
    hero.GetColorMagicList(2).push_back(12);
    world.map.buffMgr.returnLife = true;
    world.map.buffMgr.returnLifeHp = 40;

    ASSERT_TRUE(hero.ChangeState(CHARSTATE_DEAD));
    EXPECT_TRUE(hero.IsWillReturnLife());
    EXPECT_EQ(hero.GetReliveHp(), 40);
    EXPECT_FALSE(sprite0->visible);
    EXPECT_FALSE(sprite1->visible);
    EXPECT_TRUE(sprite2->visible);
    EXPECT_EQ(countCalls(world.calls, "DealOnHeroDead(5)"), 0);
    EXPECT_EQ(countCalls(world.calls, "CalZhanHunOnHeroDead(5)"), 0);
    EXPECT_EQ(countCalls(world.calls, "RemoveCharBuff(5)"), 0);
    EXPECT_EQ(countCalls(world.calls, "CalculateLinkSkill(0)"), 1);
}

TEST_F(CharacterStateTest, HeroThatStaysDeadIsSettled)
{
    FakeCharacter& hero = world.AddUnit(5);
    hero.SetBeHero(true);
    hero.SetOriginalSide(1);
    ASSERT_TRUE(hero.ChangeState(CHARSTATE_DEAD));
    EXPECT_FALSE(hero.IsWillReturnLife());
    EXPECT_EQ(countCalls(world.calls, "CalZhanHunOnHeroDead(5)"), 1);
    EXPECT_EQ(countCalls(world.calls, "DealOnHeroDead(5)"), 1);
    EXPECT_EQ(countCalls(world.calls, "CalculateLinkSkill(1)"), 1);
}

TEST_F(CharacterStateTest, LastUnitOfAWaveReportsIt)
{
    struct Row {
        int32_t side;
        int32_t raceType;
        int32_t mateState;  // -1 no mate, else the mate's state
        bool reported;
    };
    const Row rows[] = {
        {1, 1, -1, true},
        {1, 1, CHARSTATE_NORMAL, false},
        {1, 1, CHARSTATE_COMBODEAD, true},
        {1, 1, CHARSTATE_DEAD, true},
        {0, 2, -1, true},
        {0, 2, CHARSTATE_NORMAL, false},
        {1, 0, -1, false},  // not a unit of a wave
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "side " << row.side << " mate " << row.mateState);
        FakeCharacterWorld local;
        local.map.State().m_superFrames = 1;
        local.map.State().m_logicFrames = 1;
        FakeCharacter& unit = local.AddUnit(1);
        unit.SetOriginalSide(row.side);
        unit.raceType = row.raceType;
        unit.SetBelongWaveIndex(row.side == 1 ? 2 : 0);
        unit.SetArmyWaveIndex(row.side == 0 ? 3 : 0);
        if (row.mateState >= 0) {
            FakeCharacter& mate = local.AddUnit(2);
            mate.SetOriginalSide(row.side);
            mate.raceType = row.raceType;
            mate.SetBelongWaveIndex(unit.GetBelongWaveIndex());
            mate.SetArmyWaveIndex(unit.GetArmyWaveIndex());
            if (row.mateState != CHARSTATE_NORMAL) {
                ASSERT_TRUE(mate.ChangeState(row.mateState));
            }
        }
        FakeCharacter& stranger = local.AddUnit(3);  // same wave number, other side
        stranger.SetOriginalSide(1 - row.side);
        stranger.SetBelongWaveIndex(2);
        stranger.SetArmyWaveIndex(3);

        ASSERT_TRUE(unit.ChangeState(CHARSTATE_DEAD));
        EXPECT_EQ(local.map.State().m_deadNpcWaves.count(2), row.side == 1 && row.reported ? 1u : 0u);
        EXPECT_EQ(local.map.State().m_deadArmyWaves.count(3), row.side == 0 && row.reported ? 1u : 0u);
    }
}

TEST_F(CharacterStateTest, SpecialDeathsReportTheUnitOrItsFinishedGroup)
{
    world.map.State().m_specialNpcDeadTrigger[5] = 1;
    world.map.State().m_specialNpcDeadTrigger[90] = 2;
    FakeCharacter& single = world.AddUnit(5);
    ASSERT_TRUE(single.ChangeState(CHARSTATE_DEAD));
    EXPECT_EQ(world.map.State().m_deadSpecialNpcs.count(5), 1u);

    FakeCharacter& leader = world.AddUnit(90);
    world.map.charMgr.groupHeaders[90] = &leader;
    FakeCharacter& member = world.AddUnit(6);
    member.SetBelongGroup(90);
    ASSERT_TRUE(member.ChangeState(CHARSTATE_DEAD));
    EXPECT_EQ(world.map.State().m_deadSpecialNpcs.count(90), 0u);  // the group still has members

    FakeCharacter& lastMember = world.AddUnit(7);
    lastMember.SetBelongGroup(90);
    leader.allMembersKilled = true;
    ASSERT_TRUE(lastMember.ChangeState(CHARSTATE_DEAD));
    EXPECT_EQ(world.map.State().m_deadSpecialNpcs.count(90), 1u);
    EXPECT_EQ(world.map.State().m_deadSpecialNpcs.count(7), 0u);
}

// ---------------------------------------------------------------- hit points running out

TEST_F(CharacterStateTest, HpEmptyWaitsForComboHolders)
{
    FakeCharacter& attacker = world.AddUnit(1);
    FakeCharacter& victim = world.AddUnit(2);
    (void)attacker;
    victim.SetHp(0);
    victim.AddComboAttackInfo(1, 500, 0, 1, 10);
    victim.OnHpEmpty();
    EXPECT_EQ(victim.GetState(), CHARSTATE_COMBODEAD);

    victim.UpdateBehavior();
    EXPECT_EQ(victim.GetState(), CHARSTATE_COMBODEAD);  // still held

    victim.RemoveComboAttackInfo(1, 0);
    victim.UpdateBehavior();
    EXPECT_EQ(victim.GetState(), CHARSTATE_DEAD);
}

TEST_F(CharacterStateTest, HpEmptyWithoutHoldersDies)
{
    FakeCharacter& unit = world.AddUnit(2);
    unit.SetHp(0);
    unit.OnHpEmpty();
    EXPECT_EQ(unit.GetState(), CHARSTATE_DEAD);
}

TEST_F(CharacterStateTest, VanishedHolderLetsTheJuggledUnitDie)
{
    world.AddUnit(1);
    FakeCharacter& victim = world.AddUnit(2);
    victim.AddComboAttackInfo(1, 500, 0, 1, 10);
    victim.AddComboAttackInfo(3, 600, 44, 2, 12);  // held by a show that is gone already
    victim.OnHpEmpty();
    ASSERT_EQ(victim.GetState(), CHARSTATE_COMBODEAD);

    world.DestroyUnit(1);  // destroyed without letting go
    victim.UpdateBehavior();
    EXPECT_EQ(victim.GetState(), CHARSTATE_DEAD);
}

} // namespace
