// Status colours of a unit: counting, the questions the unit logic asks, the side effects of
// stuns and HUD button states, the colour magic lists, and the forced-target mark.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuffMagicTable.h"
#include "CharacterColorBits.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeCharacterWorld.h"
#include "InterfaceCharAnimator.h"
#include "MagicFlag.h"
#include "MagicWorld.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

using namespace testsupport;
namespace Color = CharacterColorBits;

namespace {

void PutEffect(int32_t id, int32_t type)
{
    EffectBase effect;
    effect.m_id = id;
    effect.m_effectType = type;
    g_Config.PutEffectBase(effect);
}

// Effect ids of the fixture, by their type.
constexpr int32_t kStunA = 501;   // 1010, colour 0x1
constexpr int32_t kStunA2 = 511;  // a second effect of type 1010
constexpr int32_t kStunB = 502;   // 1011, colour 0x2
constexpr int32_t kFrozen = 504;  // 1012, colour 0x10
constexpr int32_t kNoUlt = 505;   // 1013, colour 0x80

class CharacterColorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Config.Reset();
        PutEffect(kStunA, EffectType::kStunA);
        PutEffect(kStunA2, EffectType::kStunA);
        PutEffect(kStunB, EffectType::kStunB);
        PutEffect(kFrozen, EffectType::kSilence);
        PutEffect(kNoUlt, EffectType::kNoUltimate);
        world.OpenField("[7]");
    }
    void TearDown() override { g_Config.Reset(); }

    // A hero of the player's side with HUD button 3.
    FakeCharacter& Hero(uint32_t id)
    {
        FakeCharacter& unit = world.AddUnit(id);
        unit.SetBeHero(true);
        unit.SetHeroBtnIndexValue(3);
        return unit;
    }

    FakeCharacterWorld world;
};

TEST_F(CharacterColorsTest, TwoStunsOfOneColourNeedTwoRemovals)
{
    FakeCharacter& unit = Hero(1);
    unit.AddBodyColor(kStunA);
    EXPECT_EQ(unit.GetNextAction(), ActionNumber::kStunnedStand);
    EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,4,1)"), 1);
    unit.PushNextAction(0, false, false);

    unit.AddBodyColor(kStunA2);
    EXPECT_EQ(unit.GetNextAction(), 0);  // already stunned: nothing pushed again
    EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,4,1)"), 1);

    unit.RemoveBodyColor(kStunA2);
    EXPECT_TRUE(unit.IsXuanYun());
    EXPECT_EQ(unit.GetNextAction(), 0);
    EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,4,0)"), 0);

    unit.RemoveBodyColor(kStunA);
    EXPECT_FALSE(unit.IsXuanYun());
    EXPECT_EQ(unit.GetNextAction(), ActionNumber::kIdle);
    EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,4,0)"), 1);
}

// Two stun colours at once: the unit stays stunned, in its stand and with its HUD state, until
// the last one ends.
TEST_F(CharacterColorsTest, MixedStunsReturnToIdleOnlyWhenTheLastEnds)
{
    FakeCharacter& unit = Hero(1);
    unit.AddBodyColor(kStunA);
    unit.PushNextAction(0, false, false);
    unit.AddBodyColor(kStunB);
    EXPECT_EQ(unit.GetNextAction(), 0);
    EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,4,1)"), 1);

    unit.RemoveBodyColor(kStunA);
    EXPECT_TRUE(unit.IsXuanYun());
    EXPECT_EQ(unit.GetNextAction(), 0);
    EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,4,0)"), 0);

    unit.RemoveBodyColor(kStunB);
    EXPECT_EQ(unit.GetNextAction(), ActionNumber::kIdle);
    EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,4,0)"), 1);
}

// A stray expiry of a colour that is not held must not eat the next addition.
TEST_F(CharacterColorsTest, RemovingAColourNotHeldChangesNothing)
{
    FakeCharacter& unit = Hero(1);
    unit.RemoveBodyColor(kStunA);
    EXPECT_EQ(unit.GetNextAction(), 0);
    EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(3,4,0)"), 0);

    unit.AddBodyColor(kStunA);
    EXPECT_TRUE(unit.HasColor(Color::kStunA));
    EXPECT_TRUE(unit.IsXuanYun());
    unit.RemoveBodyColor(kStunA);
    unit.RemoveBodyColor(kStunA);
    unit.AddBodyColor(kStunA);
    EXPECT_TRUE(unit.IsXuanYun());
}

TEST_F(CharacterColorsTest, ButtonStatesOnlyForAPlayerHeroWithAButton)
{
    struct Case {
        const char* name;
        bool hero;
        int side;
        int button;
        int expectedCalls;
    };
    const Case cases[] = {
        {"player hero", true, 0, 3, 1},
        {"enemy hero", true, 1, 3, 0},
        {"hero without button", true, 0, 0, 0},
        {"soldier", false, 0, 3, 0},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.calls.clear();
        FakeCharacter& unit = world.AddUnit(++id);
        unit.SetBeHero(c.hero);
        unit.SetOriginalSide(c.side);
        unit.SetHeroBtnIndexValue(c.button);
        unit.AddBodyColor(kFrozen);
        unit.AddBodyColor(kNoUlt);
        unit.RemoveBodyColor(kFrozen);
        unit.RemoveBodyColor(kNoUlt);
        const std::string b = std::to_string(c.button);
        EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(" + b + ",3,1)"), c.expectedCalls);
        EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(" + b + ",5,1)"), c.expectedCalls);
        EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(" + b + ",3,0)"), c.expectedCalls);
        EXPECT_EQ(countCalls(world.calls, "ChangeBtHeroState(" + b + ",5,0)"), c.expectedCalls);
    }
}

TEST_F(CharacterColorsTest, QuestionsTestAnyOfTheirBits)
{
    struct Case {
        uint64_t mask;
        bool stunned, frozen, disordered, invincible, shield, immuneDebuff, immuneDamage;
    };
    const Case cases[] = {
        {0x1, true, false, false, false, false, false, false},
        {0x2, true, false, false, false, false, false, false},
        {Color::kStunBit35, true, false, false, false, false, false, false},
        {0x10, false, true, false, false, false, false, false},
        {0x200, false, false, true, false, false, false, false},
        {0x400, false, false, true, false, false, false, false},
        {0x1000000, false, false, true, false, false, false, false},
        {0x8000000, false, false, false, true, false, false, false},
        {0x10000000, false, false, false, true, false, false, false},
        {0x800, false, false, false, false, true, false, false},
        {0x2000, false, false, false, false, true, false, false},
        {0x800000, false, false, false, false, true, false, false},
        {0x40, false, false, false, false, false, true, false},
        {0x100, false, false, false, false, false, false, true},
        {0x4, false, false, false, false, false, false, false},
    };
    uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        FakeCharacter& unit = world.AddUnit(++id);
        unit.GetBodyColor().AddColor(c.mask);
        EXPECT_EQ(unit.IsXuanYun(), c.stunned);
        EXPECT_EQ(unit.IsBingDong(), c.frozen);
        EXPECT_EQ(unit.IsDisordering(), c.disordered);
        EXPECT_EQ(unit.IsWuDi(), c.invincible);
        EXPECT_EQ(unit.HasReduceShield(), c.shield);
        EXPECT_EQ(unit.IsImmuneDebuff(), c.immuneDebuff);
        EXPECT_EQ(unit.IsImmuneDamage(), c.immuneDamage);
    }

    FakeCharacter& one = world.AddUnit(200);
    one.GetBodyColor().AddColor(0x1);
    EXPECT_FALSE(one.HasColor(0x1 | 0x2));  // HasColor needs every bit

    FakeCharacter& taunted = world.AddUnit(201);
    taunted.GetBodyColor().AddColor(Color::kTaunted);
    world.map.buffMgr.lastDisorderBuff = 1035;
    EXPECT_TRUE(taunted.IsDisordering());
    EXPECT_TRUE(taunted.IsChaoFeng());
    EXPECT_FALSE(taunted.IsChaos());
    taunted.GetBodyColor().RemoveColor(Color::kTaunted);
    EXPECT_FALSE(taunted.IsDisordering());
    EXPECT_FALSE(taunted.IsChaoFeng());  // the record goes with the disorder
}

// Hide and show events pair up: a second hide before the show must not leave the unit hidden,
// and with it invincible, for the rest of the battle.
TEST_F(CharacterColorsTest, HideEventsHoldOnceUntilTheirShowEvent)
{
    FakeCharacter& unit = world.AddUnit(3);
    EventData hide;
    hide.kind = 95;
    EventData show;
    show.kind = 96;
    EventData other;
    other.kind = 7;
    std::vector<EventData> queue = {other, show};

    EXPECT_TRUE(unit.OnNotifyBaseEvent(hide, queue));
    EXPECT_TRUE(queue[1].marked);
    EXPECT_FALSE(queue[0].marked);
    EXPECT_TRUE(unit.IsWuDi());
    EXPECT_TRUE(unit.OnNotifyBaseEvent(hide, queue));
    EXPECT_FALSE(unit.OnNotifyBaseEvent(show, queue));
    EXPECT_FALSE(unit.HasColor(Color::kHidden));
    EXPECT_FALSE(unit.IsWuDi());

    EXPECT_FALSE(unit.OnNotifyBaseEvent(show, queue));  // a show without a hide changes nothing
    EXPECT_FALSE(unit.OnNotifyBaseEvent(other, queue));
    EXPECT_TRUE(unit.OnNotifyBaseEvent(hide, queue));
    EXPECT_TRUE(unit.HasColor(Color::kHidden));
}

// Freezing holds the animation, not the float: the float follows the black-screen and pause
// gate of the frame, so a frozen unit knocked up still rises and lands (it cannot die while
// floating, so holding it up there would keep it alive at 0 hit points).
TEST_F(CharacterColorsTest, AFrozenFloatingUnitStillRisesAndLandsWithoutAnimating)
{
    FakeCharacter& unit = world.AddUnit(3);
    unit.StartFloat(10, 5);
    unit.GetBodyColor().AddColor(Color::kFrozen);
    unit.UpdateActionRunning();
    unit.UpdateBehavior();
    EXPECT_EQ(unit.GetFloatingPos().y, 5);
    EXPECT_TRUE(world.AnimatorOf(unit).steps.empty());
    for (int i = 0; i < 20 && unit.GetState() == CHARSTATE_FLOATING; ++i) {
        unit.UpdateActionRunning();
        unit.UpdateBehavior();
    }
    EXPECT_EQ(unit.GetState(), CHARSTATE_NORMAL);
    EXPECT_TRUE(world.AnimatorOf(unit).steps.empty());
}

// ---- Colour magic lists and the forced-target mark, over real magic shows -------------------

// A visual that remembers whether the logic last showed or hid it.
class VisibilityVisual : public RecordingMagicVisual {
public:
    explicit VisibilityVisual(Magic_Show_s* show) : RecordingMagicVisual(show) {}
    void SetVisible(bool on) override { visible = on; }
    bool visible = true;
};

const char* const kMagicFile = R"(<magic>
  <MagicTree>
    <m magic_id="301"><n unit_idx="1"/></m>
    <m magic_id="302"><n unit_idx="1"/></m>
    <m magic_id="303"><n unit_idx="1" attr="16777216"/></m>
    <m magic_id="304"><n unit_idx="1" attr="65536"/></m>
    <m magic_id="150"><n unit_idx="1"/></m>
    <m magic_id="155"><n unit_idx="1"/></m>
    <m magic_id="178"><n unit_idx="1"/></m>
  </MagicTree>
  <MagicList><u unit_id="1"/></MagicList>
</magic>)";

// Effects with colours of their own, each showing one magic.
constexpr int32_t kShowM1 = 601;        // type 1001 -> magic 301
constexpr int32_t kShowM2 = 602;        // type 1002 -> magic 302
constexpr int32_t kShowComeBack = 603;  // type 1003 -> magic 303 (flag 0x1000000)
constexpr int32_t kShowBody = 604;      // type 1004 -> magic 304 (flag 0x10000)
constexpr int32_t kShowM1Again = 606;   // type 1016 -> magic 301 as well

class ColorMagicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Config.Reset();
        ASSERT_EQ(world.LoadMagicText(kMagicFile), 1);
        const std::pair<int32_t, int32_t> effects[] = {
            {kShowM1, 1001}, {kShowM2, 1002}, {kShowComeBack, 1003}, {kShowBody, 1004}, {kShowM1Again, 1016}};
        const int32_t magics[] = {301, 302, 303, 304, 301};
        for (size_t i = 0; i < 5; ++i) {
            PutEffect(effects[i].first, effects[i].second);
            BuffMagicTable::Get()[effects[i].first].m_magicId = magics[i];
        }
        world.sprites.makeVisual = [](Magic_Show_s* show, Magic_Unit_s*) -> InterfaceBaseMagicSprite* {
            return new VisibilityVisual(show);
        };
    }
    void TearDown() override
    {
        BuffMagicTable::Get().clear();
        g_Config.Reset();
        GCONST.Reset();
    }

    // The live show of that magic on the unit, or null.
    Magic_Show_s* ShowOf(int magic, uint32_t owner)
    {
        return world.sprites.FindMagicByAll(magic, static_cast<int>(owner), nullptr);
    }
    static bool Visible(Magic_Show_s* show) { return static_cast<VisibilityVisual*>(show->visual)->visible; }

    MagicWorld world;
};

TEST_F(ColorMagicTest, TheNewestShowOfAListHidesThePreviousOneAndItsEndShowsItAgain)
{
    MagicCaster& unit = world.AddUnit(7, 0, 100, 200);
    unit.AddBodyColor(kShowM1);
    unit.AddBodyColor(kShowM2);
    Magic_Show_s* m1 = ShowOf(301, 7);
    Magic_Show_s* m2 = ShowOf(302, 7);
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(m1->reference->ownerId, 7u);
    EXPECT_EQ(m1->reference->startPoint, NPoint(100, 200));
    EXPECT_FALSE(Visible(m1));
    EXPECT_TRUE(Visible(m2));
    EXPECT_EQ(unit.GetColorMagicList(0),
              (std::vector<int32_t>{int32_t(m1->reference->id), int32_t(m2->reference->id)}));

    m2->flags |= MagicFlag::kCycles;
    m2->cycle = 5;
    unit.RemoveBodyColor(kShowM2);
    EXPECT_TRUE(m2->logicFinish);
    EXPECT_EQ(m2->completedPlays, 1);
    EXPECT_EQ(m2->cycle, 0);
    EXPECT_EQ(m2->flags & MagicFlag::kCycles, 0u);
    EXPECT_TRUE(Visible(m1));
    EXPECT_EQ(unit.GetColorMagicList(0), (std::vector<int32_t>{int32_t(m1->reference->id)}));
}

TEST_F(ColorMagicTest, AShowFlaggedToComeBackIsNeverHidden)
{
    MagicCaster& unit = world.AddUnit(7, 0, 0, 0);
    unit.AddBodyColor(kShowComeBack);
    unit.AddBodyColor(kShowM1);
    Magic_Show_s* flagged = ShowOf(303, 7);
    ASSERT_NE(flagged, nullptr);
    EXPECT_TRUE(Visible(flagged));

    flagged->SetVisible(false);  // hidden by something else, such as a revive
    unit.RemoveBodyColor(kShowM1);
    EXPECT_TRUE(Visible(flagged));
}

TEST_F(ColorMagicTest, ASecondEffectOfALiveShowMakesNoSecondShow)
{
    MagicCaster& unit = world.AddUnit(7, 0, 0, 0);
    unit.AddBodyColor(kShowM1);
    unit.AddBodyColor(kShowM1Again);
    EXPECT_EQ(world.LiveShows(), 1);
    EXPECT_EQ(unit.GetColorMagicList(0).size(), 1u);

    // Once the show is ending, a new effect of its magic shows it afresh.
    ShowOf(301, 7)->logicFinish = true;
    unit.RemoveBodyColor(kShowM1Again);
    unit.AddBodyColor(kShowM1Again);
    EXPECT_EQ(world.LiveShows(), 2);
}

TEST_F(ColorMagicTest, ListsAreChosenByTheShowsFlags)
{
    EXPECT_EQ(InterfaceBaseCharacter::ColorMagicListOf(MagicFlag::kBodyCentre | MagicFlag::kAtHead), 1);
    EXPECT_EQ(InterfaceBaseCharacter::ColorMagicListOf(MagicFlag::kAtHead), 2);
    EXPECT_EQ(InterfaceBaseCharacter::ColorMagicListOf(0), 0);

    MagicCaster& unit = world.AddUnit(7, 0, 0, 0);
    unit.AddBodyColor(kShowM1);
    unit.AddBodyColor(kShowBody);
    EXPECT_TRUE(Visible(ShowOf(301, 7)));  // another list: not hidden
    EXPECT_EQ(unit.GetColorMagicList(1).size(), 1u);

    // Shown again after a hide: each list's newest show.
    ShowOf(301, 7)->SetVisible(false);
    ShowOf(304, 7)->SetVisible(false);
    unit.SetColorMagicShow();
    EXPECT_TRUE(Visible(ShowOf(301, 7)));
    EXPECT_TRUE(Visible(ShowOf(304, 7)));
}

TEST_F(ColorMagicTest, ANewShowOfAUnitOnTheBlackScreenMovesThereWithIt)
{
    MagicCaster& unit = world.AddUnit(7, 0, 0, 0);
    unit.SetHeiPingFlag(true);
    unit.AddBodyColor(kShowM1);
    EXPECT_EQ(countCallsStartingWith(world.calls, "MoveMagicToHeiPing("), 1);

    MagicCaster& other = world.AddUnit(8, 0, 0, 0);
    other.AddBodyColor(kShowM1);
    EXPECT_EQ(countCallsStartingWith(world.calls, "MoveMagicToHeiPing("), 1);
}

TEST_F(ColorMagicTest, ForcedTargetMarkLastsItsFramesAndShowsItsMagicOnce)
{
    GCONST.FORCEATTACKFRAMES = 90;
    world.map.State().m_levelFrames = 50;
    MagicCaster& unit = world.AddUnit(7, 1, 300, 40);
    unit.SetShowForceAttack(true);
    EXPECT_TRUE(unit.IsShowForceAttack());
    EXPECT_TRUE(unit.IsHasShowForceAttack());
    EXPECT_EQ(unit.GetForceAttackEndFrame(), 140u);
    EXPECT_EQ(world.charMgr.GetForceAttackSet().count(7), 1u);
    Magic_Show_s* mark = ShowOf(150, 7);
    ASSERT_NE(mark, nullptr);
    unit.SetShowForceAttack(true);
    EXPECT_EQ(world.LiveShows(), 1);

    unit.SetShowForceAttack(false);
    EXPECT_FALSE(unit.IsShowForceAttack());
    EXPECT_TRUE(unit.IsHasShowForceAttack());
    EXPECT_TRUE(mark->needFinish);
    EXPECT_EQ(countCalls(world.calls, "EndForceAttackFirstTime"), 1);

    // A mark that is ending is not the unit's mark any more: a new one shows its own.
    unit.SetShowForceAttack(true);
    EXPECT_EQ(world.LiveShows(), 2);
}

TEST_F(ColorMagicTest, RemovingTheHintFinishesOnlyTheUnitsHintShows)
{
    MagicCaster& unit = world.AddUnit(7, 1, 0, 0);
    world.AddUnit(8, 1, 0, 0);
    Magic_Show_s* own155 = world.Cast(155, 7, 0, 0);
    Magic_Show_s* own178 = world.Cast(178, 7, 0, 0);
    Magic_Show_s* other = world.Cast(155, 8, 0, 0);
    Magic_Show_s* unrelated = world.Cast(301, 7, 0, 0);
    unit.RemoveForceAttackShow();
    EXPECT_TRUE(own155->needFinish);
    EXPECT_TRUE(own178->needFinish);
    EXPECT_FALSE(other->needFinish);
    EXPECT_FALSE(unrelated->needFinish);
}

} // namespace
