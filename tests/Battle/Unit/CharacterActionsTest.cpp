// Actions of a battle unit: priority, the combo decision and its draws, cooldowns, hit marks,
// knock-ups and knock-backs.

#include <gtest/gtest.h>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeCharacterWorld.h"
#include "Magic_Ref_s.h"

using namespace testsupport;

namespace {

constexpr int kHeroId = 101;
constexpr int kAttackSkill = 1101;
constexpr int kComboSkill = 1102;
constexpr int kUltimate = 1103;

class CharacterActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.MAPBLOCKWIDTH = 40;
        GCONST.MAPBLOCKHEIGHT = 30;
        CharBase hero;
        hero.m_id = kHeroId;
        hero.m_attackRate = 15;
        g_Config.PutCharBase(hero);
        SkillBase ultimate;
        ultimate.m_id = kUltimate;
        ultimate.m_cooldown = 90;
        ultimate.m_startMagic = 300;
        ultimate.m_floatList = {{80, 8}};
        g_Config.PutSkillBase(ultimate);
        SkillBase attack;
        attack.m_id = kAttackSkill;
        attack.m_floatList = {{60, 6}, {40, 4}};
        attack.m_repelList = {{50, 5}};
        g_Config.PutSkillBase(attack);
        world.OpenField("42");
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }

    FakeCharacter& Unit(uint32_t id)
    {
        FakeCharacter& unit = world.AddUnit(id);
        unit.realActions = true;
        return unit;
    }
    FakeCharacter& Hero(uint32_t id, int32_t maxCombo)
    {
        FakeCharacter& unit = Unit(id);
        unit.SetBeHero(true);
        unit.SetMelee(true);
        unit.heroId = kHeroId;
        const int32_t speeds[5] = {100, 200, 300, 400, 500};
        unit.SetActionSpeed(maxCombo, speeds);
        unit.SetAttackSkill(kAttackSkill, 1);
        unit.SetComboSkill(kComboSkill, 1);
        unit.SetEffectSkill(kUltimate, 1);
        return unit;
    }
    uint64_t Draws() const { return world.map.State().m_random.GetDrawCount(); }

    FakeCharacterWorld world;
};

// ---- Priority ---------------------------------------------------------------------------

TEST_F(CharacterActionsTest, PriorityTable)
{
    struct Case {
        uint16_t current;
        int32_t request;
        bool allowed;
    };
    const Case cases[] = {
        {0, 4, true},  {1, 4, true},  {2, 4, true},   {3, 4, true},   {4, 4, true},
        {5, 4, false}, {11, 4, false}, {12, 4, true}, {14, 4, false}, {15, 4, false},
        {1, 2, true},  {2, 2, false}, {2, 1, false},  {0, 1, true},   {6, 5, false},
        {5, 6, true},  {14, 15, true}, {15, 15, false},
    };
    FakeCharacter& unit = Unit(1);
    for (const Case& c : cases) {
        unit.SetActionNumber(c.current);
        EXPECT_EQ(unit.CanDoAction(c.request), c.allowed) << c.current << " <- " << c.request;
    }
}

TEST_F(CharacterActionsTest, RefusedByPriorityChangesNothingForcedIdleReplacesACombo)
{
    FakeCharacter& hero = Hero(1, 3);
    GCONST.LIANJIRATE = 10000;
    ASSERT_EQ(hero.DoAction(5, false, false), 1);
    ASSERT_EQ(hero.GetCurAction().m_wAction, 6);
    EXPECT_EQ(hero.DoAction(1, false, false), 0);
    EXPECT_EQ(hero.GetCurAction().m_wAction, 6);
    EXPECT_EQ(hero.GetState(), CHARSTATE_COMBO);
    EXPECT_EQ(hero.DoAction(1, false, true), 1);
    EXPECT_EQ(hero.GetCurAction().m_wAction, 1);
    EXPECT_EQ(hero.GetState(), CHARSTATE_NORMAL);
    EXPECT_FALSE(hero.IsComboAttacking());
}

TEST_F(CharacterActionsTest, NoAnimatorStartsNothing)
{
    FakeCharacter& unit = world.AddUnit(1, false);
    unit.realActions = true;
    EXPECT_EQ(unit.DoAction(2, false, true), 0);
    EXPECT_EQ(unit.GetCurAction().m_wAction, 1);
}

// ---- Combos -----------------------------------------------------------------------------

// Successive attack requests, each after the previous swing's animation ended.
std::vector<int32_t> Swings(FakeCharacter& hero, int requests)
{
    std::vector<int32_t> actions;
    for (int i = 0; i < requests; ++i) {
        hero.DoAction(5, false, false);
        actions.push_back(hero.GetCurAction().m_wAction);
        hero.OnFinishCurAction();
    }
    return actions;
}

TEST_F(CharacterActionsTest, ComboSequenceAndItsDraws)
{
    GCONST.LIANJIRATE = 10000;
    FakeCharacter& hero = Hero(1, 3);
    const uint64_t before = Draws();
    hero.DoAction(5, false, false);
    EXPECT_EQ(hero.GetCurAction().m_wAction, 6);
    EXPECT_EQ(hero.GetState(), CHARSTATE_COMBO);
    EXPECT_EQ(hero.GetComboCount(), 1);
    EXPECT_EQ(hero.GetAnimSpeedOffset(), 400); // the combo speed of maximum 3
    EXPECT_EQ(Draws(), before + 1);
    hero.OnFinishCurAction();
    EXPECT_EQ(Swings(hero, 3), (std::vector<int32_t>{7, 8, 5}));
    EXPECT_EQ(hero.GetState(), CHARSTATE_NORMAL);
    EXPECT_FALSE(hero.IsComboAttacking());
    EXPECT_EQ(hero.GetComboCount(), 0);
    // None while combo-attacking; the plain attack ended the combo without a draw of its own.
    EXPECT_EQ(Draws(), before + 1);
    // The next request starts a new combo: one more draw.
    Swings(hero, 1);
    EXPECT_EQ(Draws(), before + 2);
}

TEST_F(CharacterActionsTest, ComboDecisionTable)
{
    struct Case {
        const char* what;
        int32_t rate;
        int32_t maxCombo;
        bool hero;
        bool buildingTarget;
        int32_t action;
        uint64_t draws;
    };
    const Case cases[] = {
        {"chance 0 never combos but draws", 0, 3, true, false, 5, 1},
        {"certain chance", 10000, 3, true, false, 6, 1},
        {"no combo without a maximum", 10000, 0, true, false, 5, 0},
        {"no combo for a soldier", 10000, 3, false, false, 5, 0},
        {"no combo against a building", 10000, 3, true, true, 5, 0},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GCONST.LIANJIRATE = c.rate;
        FakeCharacter& hero = Hero(id, c.maxCombo);
        hero.SetBeHero(c.hero);
        FakeCharacter& target = Unit(id + 100);
        target.SetBuild(c.buildingTarget);
        hero.SetTargetID(target.GetID());
        const uint64_t before = Draws();
        hero.DoAction(5, false, false);
        EXPECT_EQ(hero.GetCurAction().m_wAction, c.action);
        EXPECT_EQ(Draws() - before, c.draws);
        ++id;
    }
}

TEST_F(CharacterActionsTest, OnlyAComboAnAttackRequestBecameTakesTheComboSpeed)
{
    GCONST.LIANJIRATE = 10000;
    struct Case {
        const char* what;
        int32_t request;
        bool force;
        int32_t action;
        int32_t offset;
    };
    const Case cases[] = {
        {"attack request that becomes a combo", 5, false, 6, 400},
        {"combo action started directly", 6, true, 6, 0},
        {"later combo swing started directly", 8, true, 8, 0},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCharacter& hero = Hero(id++, 3);
        hero.SetComboSpeedOffset(-700);
        ASSERT_EQ(hero.DoAction(c.request, false, c.force), 1);
        EXPECT_EQ(hero.GetCurAction().m_wAction, c.action);
        EXPECT_EQ(hero.GetAnimSpeedOffset(), c.offset);
    }
}

TEST_F(CharacterActionsTest, ComboIsCappedAtFiveSwings)
{
    GCONST.LIANJIRATE = 10000;
    FakeCharacter& hero = Hero(1, 9);
    const std::vector<int32_t> swings = Swings(hero, 7);
    EXPECT_EQ(swings, (std::vector<int32_t>{6, 7, 8, 9, 10, 5, 6}));
    EXPECT_EQ(hero.GetUltimateEndFrame(), 0u);
}

TEST_F(CharacterActionsTest, AnimatorRefusalKeepsTheDrawButNotTheChanges)
{
    GCONST.LIANJIRATE = 10000;
    FakeCharacter& hero = Hero(1, 3);
    hero.SetMelee(false);
    world.AnimatorOf(hero).animationAnswer = 0;
    const uint64_t before = Draws();
    EXPECT_EQ(hero.DoAction(5, false, false), 0);
    EXPECT_EQ(Draws(), before + 1);
    EXPECT_EQ(hero.GetCurAction().m_wAction, 1);
    EXPECT_EQ(hero.GetState(), CHARSTATE_NORMAL);
    EXPECT_FALSE(hero.IsStayAttacked());
    EXPECT_EQ(countCallsStartingWith(world.calls, "AddMapBlock"), 0);
    EXPECT_EQ(countCallsStartingWith(world.calls, "AddSkillBuff"), 0);
}

// ---- Start effects and cooldowns --------------------------------------------------------

TEST_F(CharacterActionsTest, AttackCooldownFromTheAttackRate)
{
    FakeCharacter& hero = Hero(1, 0);
    world.map.State().m_levelFrames = 100;
    hero.DoAction(5, false, false);
    EXPECT_EQ(hero.GetAttackCDEndFrame(), 120u); // 30 x 10 / 15
    world.map.State().m_levelFrames = 119;
    EXPECT_TRUE(hero.IsCDing());
    world.map.State().m_levelFrames = 120;
    EXPECT_FALSE(hero.IsCDing());
    EXPECT_EQ(countCalls(world.calls, "AddSkillBuff(1,1101,1,2,0)"), 1);
}

TEST_F(CharacterActionsTest, ComboSetsTheCooldownOnlyOnTheLastSwing)
{
    GCONST.LIANJIRATE = 10000;
    FakeCharacter& hero = Hero(1, 2);
    world.map.State().m_levelFrames = 50;
    Swings(hero, 1); // 6: count 0 before entering the combo
    EXPECT_EQ(hero.GetAttackCDEndFrame(), 50u);
    Swings(hero, 1); // 7: count 2 == maximum
    EXPECT_EQ(hero.GetAttackCDEndFrame(), 70u);
}

TEST_F(CharacterActionsTest, UltimateSpendsAngerSetsItsEndAndShowsItsMagic)
{
    FakeCharacter& hero = Hero(1, 0);
    hero.SetAnger(1000);
    world.map.State().m_levelFrames = 10;
    ASSERT_EQ(hero.DoAction(11, false, false), 1);
    EXPECT_EQ(hero.GetState(), CHARSTATE_ULTIMATE);
    EXPECT_EQ(hero.GetAnger(), 0);
    EXPECT_EQ(hero.GetUltimateEndFrame(), 100u);
    EXPECT_EQ(countCallsStartingWith(world.calls, "CreateMagic(300,1,"), 1);
}

TEST_F(CharacterActionsTest, UltimateSpendsAngerThroughTheAngerRules)
{
    // The spending is a change of anger like any other, so the HUD hears of it even when the
    // anger was already gone.
    for (int32_t anger : {1000, 300, 0}) {
        SCOPED_TRACE(anger);
        FakeCharacter& hero = Hero(static_cast<uint32_t>(anger + 1), 0);
        hero.SetAnger(anger);
        hero.SetNeedUpdateInfo(false);
        ASSERT_EQ(hero.DoAction(11, false, false), 1);
        EXPECT_EQ(hero.GetAnger(), 0);
        EXPECT_TRUE(hero.IsNeedUpdateInfo());
    }
}

TEST_F(CharacterActionsTest, FirstComboSwingShowsAFixedUnflippedMagic)
{
    GCONST.LIANJIRATE = 10000;
    world.map.magicSpriteMgr.makeShows = true;
    FakeCharacter& hero = Hero(1, 3);
    hero.SetFacing(1);
    hero.DoAction(5, false, false);
    ASSERT_EQ(world.map.magicSpriteMgr.shows.size(), 1u);
    EXPECT_TRUE(world.map.magicSpriteMgr.shows[0]->fixedFacing);
    EXPECT_FALSE(world.map.magicSpriteMgr.shows[0]->flipped);
    EXPECT_EQ(countCallsStartingWith(world.calls, "CreateMagic(84,1,"), 1);
}

TEST_F(CharacterActionsTest, FacingFollowsTheMoveTargetAndTheTarget)
{
    FakeCharacter& unit = Unit(1);
    FakeCharacter& enemy = Unit(2);
    enemy.SetSide(1);
    unit.SetXY(500, 300);
    unit.SetMoveTo(400, 300);
    unit.DoAction(2, false, false);
    EXPECT_EQ(unit.GetCurAction().m_byDir, 1);
    enemy.SetXY(600, 300);
    unit.SetTargetID(2);
    unit.DoAction(5, false, true);
    EXPECT_EQ(unit.GetCurAction().m_byDir, 0);
    EXPECT_EQ(world.calls.back(), "SetFlipX(0)");
}

// ---- Hit reactions ----------------------------------------------------------------------

TEST_F(CharacterActionsTest, HitReactionsOnNormal)
{
    struct Case {
        const char* what;
        bool float_;
        bool repel;
        uint64_t colour;
        bool hit;
        bool handled;
        int32_t action; // the action started, 0 for none
    };
    const Case cases[] = {
        {"float first", true, true, 16, true, true, 15},
        {"a frozen unit still repels", false, true, 16, false, true, 14},
        {"frozen does nothing else", false, false, 16, true, true, 0},
        {"not stunned: the decision goes on", false, false, 0, true, false, 0},
        {"stunned and hit", false, false, 1, true, true, 4},
        {"stunned, not hit", false, false, 2, false, true, 0},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCharacter& unit = Unit(id++);
        if (c.colour)
            unit.GetBodyColor().AddColor(c.colour);
        unit.SetHitedMarks(c.hit, 0);
        if (c.float_)
            unit.SetHitedByFloat(true, 0, 50, 5);
        if (c.repel)
            unit.SetHitedByRepel(true, 0, 30, 3, false);
        unit.actions.clear();
        EXPECT_EQ(unit.DoHitedActOnNormal(), c.handled);
        if (c.action == 0)
            EXPECT_TRUE(unit.actions.empty());
        else
            EXPECT_EQ(unit.GetCurAction().m_wAction, c.action);
    }
}

TEST_F(CharacterActionsTest, HitDuringTheBlackScreenFollowsTheAttackersScreen)
{
    FakeCharacter& unit = Unit(1);
    FakeCharacter& attacker = Unit(2);
    attacker.SetHeiPingLogicFrame(77);
    world.map.State().m_heiPingFrame[1] = 1000;
    unit.SetHited(true, 2, 10, false);
    EXPECT_TRUE(unit.IsHited());
    EXPECT_EQ(unit.GetHeiPingLogicFrame(), 77u);
    EXPECT_TRUE(unit.IsHighlight());
    unit.SetHited(true, 99, 0, false);
    EXPECT_TRUE(unit.IsHighLightByLinkSkill());
}

TEST_F(CharacterActionsTest, FloatStartsRisingAndARefloatRelaunches)
{
    FakeCharacter& unit = Unit(1);
    unit.SetHitedByFloat(true, 7, 60, 6);
    ASSERT_TRUE(unit.DoFloating());
    EXPECT_EQ(unit.GetState(), CHARSTATE_FLOATING);
    EXPECT_TRUE(unit.IsRising());
    EXPECT_EQ(unit.GetFloatTop().y, 60);
    EXPECT_EQ(unit.GetRisePerFrame(), 10);
    EXPECT_EQ(unit.GetFloatingAttacker(), 7u);
    unit.DealFloatingPos(NPoint(0, 30));
    unit.SetHitedByFloat(true, 8, 40, 4);
    EXPECT_TRUE(unit.DoFloating());
    EXPECT_EQ(unit.GetFloatTop().y, 70);
    EXPECT_EQ(unit.GetRisePerFrame(), 17);
    EXPECT_EQ(unit.GetFloatingAttacker(), 8u);
}

TEST_F(CharacterActionsTest, KnockFloatFilters)
{
    FakeCharacter& caster = Hero(1, 0);
    struct Case {
        const char* what;
        bool hero;
        uint32_t antiBuff;
        uint64_t colour;
        bool expected;
    };
    const Case cases[] = {
        {"soldier", false, 0, 0, true},
        {"hero by an attack skill", true, 0, 0, false},
        {"anti-float flag", false, 1, 0, false},
        {"frozen", false, 0, 16, false},
        {"invincible", false, 0, 1ull << 27, false},
        {"stunned by bit 35", false, 0, 1ull << 35, false},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        FakeCharacter& unit = Unit(id);
        unit.SetBeHero(c.hero);
        unit.SetAntiBuffFlag(c.antiBuff);
        if (c.colour)
            unit.GetBodyColor().AddColor(c.colour);
        caster.AddActionHitTarget(id);
        ++id;
    }
    InterfaceBaseCharacter::OnKnockFloat(&world.map.charMgr, &caster, kAttackSkill, 1, nullptr);
    id = 10;
    for (const Case& c : cases) {
        EXPECT_EQ(world.map.charMgr.units[id]->IsHitedByFloating(), c.expected) << c.what;
        ++id;
    }
    // Past the end of the list nothing happens; the ultimate reaches heroes.
    FakeCharacter& hero = *static_cast<FakeCharacter*>(world.map.charMgr.units[11]);
    InterfaceBaseCharacter::OnKnockFloat(&world.map.charMgr, &caster, kAttackSkill, 2, nullptr);
    EXPECT_FALSE(hero.IsHitedByFloating());
    InterfaceBaseCharacter::OnKnockFloat(&world.map.charMgr, &caster, kUltimate, 0, nullptr);
    EXPECT_TRUE(hero.IsHitedByFloating());
}

TEST_F(CharacterActionsTest, KnockRepelUsesTheShowsHitSetAndTheCastersFacing)
{
    FakeCharacter& caster = Unit(1);
    caster.SetFacing(1);
    FakeCharacter& unit = Unit(2);
    unit.SetXY(500, 300);
    Magic_Ref_s reference;
    reference.hitTargets = {2};
    Magic_Show_s show;
    show.reference = &reference;
    InterfaceBaseCharacter::OnKnockRepel(&world.map.charMgr, &caster, kAttackSkill, 0, &show);
    show.reference = nullptr;
    EXPECT_TRUE(unit.IsRepeling());
    EXPECT_EQ(unit.GetRepelToGo().x, -50);
    EXPECT_EQ(unit.GetRepelStep(), -10);
}

// ---- Repel motion -----------------------------------------------------------------------

// Frames of motion until the repel ends, and the X reached.
std::pair<int, int32_t> RunRepel(FakeCharacter& unit)
{
    int frames = 0;
    while (unit.IsRepeling() && frames < 1000) {
        unit.UpdateActionRunning();
        ++frames;
    }
    return {frames, unit.GetX()};
}

TEST_F(CharacterActionsTest, RepelStepsTable)
{
    struct Case {
        int32_t distance;
        int32_t frames;
        bool backwards;
        int32_t step;
        int motionFrames; // including the frame that ends the repel
        int32_t endX;
    };
    const Case cases[] = {
        {50, 5, false, 10, 6, 550},
        {50, 5, true, -10, 6, 450},
        {53, 5, false, 10, 7, 553},  // the last step is cut to 3
        {3, 10, false, 1, 4, 503},   // shorter than its frames: one pixel a frame
        {-3, 10, false, -1, 4, 497},
        {0, 4, false, 0, 1, 500},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + "/" + std::to_string(c.frames));
        FakeCharacter& unit = Unit(id++);
        unit.SetXY(500, 300);
        unit.SetHitedByRepel(true, 9, c.distance, c.frames, c.backwards);
        ASSERT_TRUE(unit.IsRepeling());
        EXPECT_EQ(unit.GetRepelStep(), c.step);
        const auto run = RunRepel(unit);
        EXPECT_EQ(run.first, c.motionFrames);
        EXPECT_EQ(run.second, c.endX);
        EXPECT_EQ(unit.GetRepelDone(), NPoint());
    }
}

TEST_F(CharacterActionsTest, APushDuringAPushSpreadsTheWholeDistanceToGo)
{
    struct Case {
        const char* what;
        int32_t distance;
        int32_t frames;
        int32_t step;
        int32_t endX;
    };
    // The first push (50 over 5 frames, same caster) has covered 20 pixels when the second
    // lands: the distance to go is then 20 + the new distance.
    const Case cases[] = {
        {"same way", 50, 5, 14, 570},    // 70 / 5
        {"long frames", 50, 100, 1, 570}, // 70 / 100 is 0: one pixel a frame
        {"back the other way", -50, 5, -6, 470}, // to go 20 - 50 = -30
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCharacter& unit = Unit(id++);
        unit.SetXY(500, 300);
        unit.SetHitedByRepel(true, 9, 50, 5, false);
        unit.UpdateActionRunning();
        unit.UpdateActionRunning();
        ASSERT_EQ(unit.GetRepelDone().x, 20);
        unit.SetHitedByRepel(true, 9, c.distance, c.frames, false);
        EXPECT_EQ(unit.GetRepelStep(), c.step);
        EXPECT_EQ(RunRepel(unit).second, c.endX);
    }
}

TEST_F(CharacterActionsTest, NoRepelWithoutFrames)
{
    for (int32_t frames : {0, -3}) {
        FakeCharacter& unit = Unit(static_cast<uint32_t>(10 - frames));
        unit.SetXY(500, 300);
        unit.SetHitedByRepel(true, 9, 40, frames, false);
        EXPECT_FALSE(unit.IsRepeling());
        EXPECT_FALSE(unit.IsHitedByRepeling());
    }
}

TEST_F(CharacterActionsTest, ARepelWithoutTheMarkStillStarts)
{
    FakeCharacter& unit = Unit(1);
    unit.SetXY(500, 300);
    unit.SetHitedByRepel(false, 9, 40, 4, false);
    EXPECT_FALSE(unit.IsHitedByRepeling());
    EXPECT_TRUE(unit.IsRepeling());
    EXPECT_EQ(unit.GetRepelingAttacker(), 9u);
    EXPECT_EQ(RunRepel(unit).second, 540);
}

TEST_F(CharacterActionsTest, RepelStopsOnePixelInsideTheValidRange)
{
    GCONST.OUTOFBATTLEWIDTH = 100;   // valid battle range 100 .. 1900
    FakeCharacter& left = Unit(1);
    left.SetXY(130, 300);
    left.SetHitedByRepel(true, 9, 80, 4, true);
    EXPECT_EQ(RunRepel(left).second, 101);
    FakeCharacter& right = Unit(2);
    right.SetXY(1880, 300);
    right.SetHitedByRepel(true, 9, 80, 4, false);
    EXPECT_EQ(RunRepel(right).second, 1899);
}

TEST_F(CharacterActionsTest, RepelKeepsToItsLaneAndItsCellToTheGrid)
{
    // One slanted lane between two cross lines: the push follows it.
    RoadLineNode a;
    a.id = 2;
    a.a = NPoint(0, 100);
    a.b = NPoint(0, 660);
    RoadLineNode b;
    b.id = 3;
    b.a = NPoint(2000, 200);
    b.b = NPoint(2000, 760);
    world.map.road = {a, b};
    FakeCharacter& unit = Unit(1);
    unit.SetXY(1000, 160);
    unit.SetHitedByRepel(true, 9, 100, 2, false);
    RunRepel(unit);
    EXPECT_EQ(unit.GetX(), 1100);
    EXPECT_EQ(unit.GetY(), 165); // 150 + 1100/20 - 40 + 10 (the offset from the lane kept)
    EXPECT_LE(unit.GetRealBlockX(), 52);
}

} // namespace
