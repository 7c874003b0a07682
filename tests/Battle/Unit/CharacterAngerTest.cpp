// Hit points and anger of a unit, the burst cut-in, anger recovery, the ultimate's conditions
// and start, the black-screen marks and their recovery, and the win pose.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleRandom.h"
#include "CharacterColorBits.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeCharacterWorld.h"

using namespace testsupport;
namespace Color = CharacterColorBits;

namespace {

constexpr int32_t kHeroId = 1001;
constexpr int32_t kUltimate = 7001;

class CharacterAngerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.ANGERADDBYHP = 5;
        CharBase row;
        row.m_id = kHeroId;
        row.m_heroFlag = true;
        row.m_angerRecoverBase = 25;
        g_Config.PutCharBase(row);
        world.OpenField("[7]");
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }

    // A hero of side 0 with 1000 hit points of 1000 and no anger.
    FakeCharacter& Hero(uint32_t id)
    {
        FakeCharacter& unit = world.AddUnit(id);
        unit.SetBeHero(true);
        unit.heroId = kHeroId;
        unit.SetHpMax(1000);
        unit.SetHp(1000);
        return unit;
    }
    // Gives side `side` the luck bonus of 20 percent.
    void MakeLucky(int side)
    {
        world.map.AddLuckyOfSide(1 - side, 100);
        world.map.AddLuckyOfSide(side, 300);
    }
    // How many words the map's stream has drawn since it was seeded with `seed`.
    int DrawsSince(const std::string& seed, int most = 8)
    {
        const float next = world.map.GetMapRand_0_1();
        BattleRandom reference;
        reference.SetMapRandSeed(seed);
        for (int drawn = 0; drawn <= most; ++drawn)
            if (reference.GetMapRand_0_1() == next)
                return drawn;
        return -1;
    }
    void SetFrames(uint32_t logic, uint32_t level)
    {
        world.map.State().m_logicFrames = logic;
        world.map.State().m_levelFrames = level;
    }

    FakeCharacterWorld world;
};

TEST_F(CharacterAngerTest, LostHitPointsGiveAHeroAngerByTheShareLost)
{
    struct Case {
        const char* name;
        bool hero;
        int64_t startHp;
        int64_t delta;
        int32_t anger;
        int64_t hp;
    };
    const Case cases[] = {
        {"ten percent", true, 1000, 100, 50, 900},
        {"a heal gives nothing", true, 500, -100, 0, 600},
        {"a heal stops at the maximum", true, 950, -200, 0, 1000},
        {"a soldier gains none", false, 1000, 100, 0, 900},
        {"less than a percent", true, 995, 4, 0, 991},
        // The share is taken before the clamp, so a loss past 0 counts in full.
        {"past zero", true, 1000, 2000, 1000, 0},
        {"from 5 to 0", true, 50, 50, 25, 0},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCharacter& unit = Hero(++id);
        unit.SetBeHero(c.hero);
        unit.SetHp(c.startHp);
        EXPECT_EQ(unit.ChangeHp(c.delta), c.hp);
        EXPECT_EQ(unit.GetHp(), c.hp);
        EXPECT_EQ(unit.GetAnger(), c.anger);
    }
    EXPECT_EQ(DrawsSince("[7]"), 0);  // no side has luck: nothing drawn
}

TEST_F(CharacterAngerTest, ALuckyGainDrawsOnceAndDoublesWhenLuckHappens)
{
    MakeLucky(0);
    bool sawDouble = false;
    bool sawSingle = false;
    for (int seed = 1; seed < 60 && !(sawDouble && sawSingle); ++seed) {
        const std::string text = "[" + std::to_string(seed) + "]";
        world.map.SetMapRandSeed(text);
        BattleRandom reference;
        reference.SetMapRandSeed(text);
        const bool happens = 20.0f > reference.GetMapRand_0_1() * 100.0f;

        FakeCharacter& unit = Hero(100 + seed);
        unit.ChangeHp(100);
        EXPECT_EQ(unit.GetAnger(), happens ? 100 : 50) << text;
        EXPECT_EQ(DrawsSince(text), 1) << text;
        (happens ? sawDouble : sawSingle) = true;

        // A heal and a loss-free change ask nothing of luck.
        world.map.SetMapRandSeed(text);
        unit.ChangeHp(-50);
        unit.ChangeAnger(-10, true);
        unit.ChangeAnger(0, true);
        EXPECT_EQ(DrawsSince(text), 0) << text;
    }
    EXPECT_TRUE(sawDouble);
    EXPECT_TRUE(sawSingle);
}

TEST_F(CharacterAngerTest, AngerStaysWithinItsRangeAndTellsTheHud)
{
    FakeCharacter& unit = Hero(2);
    unit.SetNeedUpdateInfo(false);
    unit.ChangeAnger(0, false);
    EXPECT_FALSE(unit.IsNeedUpdateInfo());
    EXPECT_FALSE(world.map.charMgr.IsNeedUpdateHud());

    unit.ChangeAnger(1500, false);
    EXPECT_EQ(unit.GetAnger(), 1000);
    EXPECT_TRUE(unit.IsNeedUpdateInfo());
    EXPECT_TRUE(world.map.charMgr.IsNeedUpdateHud());
    unit.ChangeAnger(-3000, false);
    EXPECT_EQ(unit.GetAnger(), 0);
}

TEST_F(CharacterAngerTest, HitPointChangesTellTheHudOnlyForButtonsAndHpLevels)
{
    struct Case {
        int32_t button;
        int32_t hpLevel;
        int64_t delta;
        bool told;
    };
    const Case cases[] = {{2, 0, 10, true}, {0, 1, 10, true}, {0, 0, 10, false}, {2, 0, 0, false}};
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        world.map.charMgr.SetNeedUpdateHud(false);
        FakeCharacter& unit = Hero(++id);
        unit.SetBeHero(false);  // no anger, which tells the HUD of its own
        unit.SetNeedUpdateInfo(false);
        unit.SetHeroBtnIndexValue(c.button);
        unit.SetHpLevel(c.hpLevel);
        unit.ChangeHp(c.delta);
        EXPECT_EQ(unit.IsNeedUpdateInfo(), c.told);
        EXPECT_EQ(world.map.charMgr.IsNeedUpdateHud(), c.told);
    }
}

TEST_F(CharacterAngerTest, CrazyEyeHearsTheChangeInSixtyFourBits)
{
    struct RecordingBuffs : FakeBuffManager {
        using FakeBuffManager::FakeBuffManager;
        void DealCrazyEye(uint32_t unitId, int64_t maxHp, int64_t oldHp, int64_t newHp) override
        {
            calls.push_back({unitId, maxHp, oldHp, newHp});
        }
        struct Call {
            uint32_t id;
            int64_t maxHp, oldHp, newHp;
        };
        std::vector<Call> calls;
    };
    RecordingBuffs buffs(world.calls);
    FakeCharacter& boss = Hero(9);
    boss.SetManagers(&world.map.charMgr, &world.map.magicSpriteMgr, &buffs, &world.map.camera, &world.map.damageMgr);
    const int64_t big = 5000000000LL;
    boss.SetHpMax(big);
    boss.SetHp(big);
    boss.ChangeHp(1000);
    EXPECT_TRUE(buffs.calls.empty());  // only with the crazy-eye colour

    boss.GetBodyColor().AddColor(Color::kCrazyEye);
    boss.ChangeHp(big / 2);
    ASSERT_EQ(buffs.calls.size(), 1u);
    EXPECT_EQ(buffs.calls[0].id, 9u);
    EXPECT_EQ(buffs.calls[0].maxHp, big);
    EXPECT_EQ(buffs.calls[0].oldHp, big - 1000);
    EXPECT_EQ(buffs.calls[0].newHp, big - 1000 - big / 2);
    // Whole percents: the first 1000 took it from 100 to 99 (5), this one from 99 to 49 (250).
    EXPECT_EQ(boss.GetAnger(), 255);

    FakeCharacter& empty = Hero(10);
    empty.SetHpMax(0);
    empty.SetHp(0);
    EXPECT_EQ(empty.ChangeHp(10), 0);  // a maximum of 0 gives percentages of 0: no anger
    EXPECT_EQ(empty.GetAnger(), 0);
}

TEST_F(CharacterAngerTest, AHeroBurstsOnceWhenCrossingTheThreshold)
{
    GCONST.BAOYIHPPERCENT = 30;
    world.map.baoYiMale = true;
    world.map.canBaoYi = true;
    FakeCharacter& hero = Hero(2);
    hero.ChangeHp(750);  // 100 -> 25 percent
    EXPECT_EQ(countCalls(world.calls, "AddToBaoYi(2)"), 1);
    EXPECT_TRUE(hero.IsBaoYiDone());
    hero.ChangeHp(150);  // 25 -> 10
    hero.ChangeHp(-400); // heal to 50
    hero.ChangeHp(300);  // 50 -> 20
    EXPECT_EQ(countCalls(world.calls, "AddToBaoYi(2)"), 1);

    struct Case {
        const char* name;
        int side;
        int gender;
        bool male, female, can;
        bool heroFlag;
        bool queued, done;
    };
    const Case cases[] = {
        {"female hero", 0, 2, false, true, true, true, true, true},
        {"male flag off", 0, 1, false, true, true, true, false, false},
        {"bursts switched off", 0, 1, true, true, false, true, false, false},
        {"enemy hero", 1, 1, true, true, true, true, false, false},
        {"no burst in the row", 0, 1, true, true, true, false, false, true},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.map.baoYiMale = c.male;
        world.map.baoYiFemale = c.female;
        world.map.canBaoYi = c.can;
        CharBase row;
        row.m_id = kHeroId + static_cast<int32_t>(id);
        row.m_heroFlag = c.heroFlag;
        g_Config.PutCharBase(row);
        FakeCharacter& unit = Hero(++id);
        unit.heroId = row.m_id;
        unit.SetOriginalSide(c.side);
        unit.SetGender(c.gender);
        unit.ChangeHp(800);
        EXPECT_EQ(countCalls(world.calls, "AddToBaoYi(" + std::to_string(id) + ")"), c.queued ? 1 : 0);
        EXPECT_EQ(unit.IsBaoYiDone(), c.done);
    }
}

TEST_F(CharacterAngerTest, RecoveryEveryThirdLevelFrameCarriesOnlyAboveTenThousand)
{
    FakeCharacter& hero = Hero(2);
    hero.SetHeroBtnIndexValue(1);
    hero.SetRealAngerAddPercent(5000);
    struct Step {
        uint32_t level;
        int32_t anger;
        int32_t carry;
    };
    // (25 + 12) / 10 = 3 each time; the fraction runs 5000, 10000 (kept), 15000 (carries one
    // into t, which is 38 and still gives 3) and back to 5000.
    const Step steps[] = {{3, 3, 5000}, {4, 3, 5000}, {5, 3, 5000}, {6, 6, 10000},
                          {8, 6, 10000}, {9, 9, 5000}, {12, 12, 10000}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.level);
        SetFrames(s.level, s.level);
        world.map.charMgr.SetNeedUpdateHud(false);
        hero.RecoverAnger();
        EXPECT_EQ(hero.GetAnger(), s.anger);
        EXPECT_EQ(hero.GetAngerCarry(), s.carry);
    }
    EXPECT_EQ(hero.GetLastAngerRecoverFrame(), 12u);
    EXPECT_TRUE(world.map.charMgr.IsNeedUpdateHud());

    FakeCharacter& drained = Hero(3);
    drained.SetRealAngerAddAbsolute(-100);
    SetFrames(30, 30);
    drained.RecoverAnger();
    EXPECT_EQ(drained.GetAnger(), 0);  // never below 0

    FakeCharacter& full = Hero(4);
    full.SetAnger(999);
    full.RecoverAnger();
    EXPECT_EQ(full.GetAnger(), 1000);

    FakeCharacter& unknown = Hero(5);
    unknown.heroId = 4242;  // no base data
    unknown.RecoverAnger();
    EXPECT_EQ(unknown.GetAnger(), 0);
    EXPECT_EQ(unknown.GetLastAngerRecoverFrame(), 0u);
}

TEST_F(CharacterAngerTest, TheUltimateNeedsAFullBarTheHeroAndTheSidesCooldown)
{
    struct Case {
        const char* name;
        bool hero;
        int32_t anger;
        uint64_t colour;
        bool levelOver;
        uint32_t cooldownEnd;
        bool can;
    };
    const Case cases[] = {
        {"ready", true, 1000, 0, false, 0, true},
        {"cooldown ends now", true, 1000, 0, false, 40, true},
        {"cooldown running", true, 1000, 0, false, 41, false},
        {"bar not full", true, 999, 0, false, 0, false},
        {"not a hero", false, 1000, 0, false, 0, false},
        {"ultimate forbidden", true, 1000, Color::kNoUltimate, false, 0, false},
        {"level over", true, 1000, 0, true, 0, false},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFrames(40, 40);
        world.map.State().m_logicLevelEnd = c.levelOver;
        world.map.charMgr.SetSuperCooldownframe(0, c.cooldownEnd);
        FakeCharacter& unit = Hero(++id);
        unit.SetBeHero(c.hero);
        unit.SetAnger(c.anger);
        if (c.colour) unit.GetBodyColor().AddColor(c.colour);
        EXPECT_EQ(unit.CanUseSuper(), c.can);

        // The tree's question skips the cooldown but wants the action before to be an attack.
        unit.SetActionNumber(ActionNumber::kAttack);
        unit.OnFinishCurAction();
        const bool unitReady = c.hero && c.anger == 1000 && !c.colour && !c.levelOver;
        EXPECT_EQ(unit.CanUseSuperByAi(), unitReady);
        unit.SetActionNumber(ActionNumber::kMove);
        unit.OnFinishCurAction();
        EXPECT_FALSE(unit.CanUseSuperByAi());
    }
}

TEST_F(CharacterAngerTest, DoSuperStartsTheSidesCooldown)
{
    GCONST.SUPERSKILLCD = 90;
    SetFrames(40, 40);
    FakeCharacter& hero = Hero(2);
    hero.SetOriginalSide(1);
    EXPECT_TRUE(hero.DoSuper());
    EXPECT_EQ(countCalls(world.calls, "DoAction(2,11)"), 1);
    EXPECT_EQ(world.map.charMgr.GetLinkRecord(1).superCooldownEndFrame, 130);
    EXPECT_FALSE(world.map.charMgr.IsSuperCooldownValid(1));
}

TEST_F(CharacterAngerTest, DoSkillCastsOnlyAClickedUltimateThatMayStart)
{
    FakeCharacter& hero = Hero(2);
    EXPECT_FALSE(hero.DoSkill());  // no click
    EXPECT_TRUE(hero.actions.empty());

    hero.SetSkillClicked(true);
    hero.SetAnger(500);
    EXPECT_FALSE(hero.DoSkill());  // the bar is not full: the click waits
    EXPECT_TRUE(hero.actions.empty());
    EXPECT_TRUE(hero.IsSkillClicked());

    hero.SetAnger(1000);
    hero.doActionAnswer = 0;
    EXPECT_FALSE(hero.DoSkill());  // the action was refused
    EXPECT_FALSE(hero.IsHeiPing());
    EXPECT_TRUE(hero.IsSkillClicked());
    EXPECT_TRUE(world.map.charMgr.GetHeiPingSet().empty());

    hero.doActionAnswer = 1;
    EXPECT_TRUE(hero.DoSkill());
    EXPECT_EQ(hero.actions.back().action, ActionNumber::kUltimate);
    EXPECT_TRUE(hero.IsHeiPing());
    EXPECT_FALSE(hero.IsSkillClicked());
    EXPECT_EQ(world.map.charMgr.GetHeiPingSet().count(2), 1u);
}

TEST_F(CharacterAngerTest, TheUltimatesBlackScreenSlowsTheCasterAndHighlightsWhomItHits)
{
    GCONST.HEIPINGTIME = 20;
    GCONST.SKILLSLOWDOWNSPEED = 3000;
    SkillBase row;
    row.m_id = kUltimate;
    row.m_heiPingFrames = 60;
    row.m_slowdownFrames = 30;
    g_Config.PutSkillBase(row);
    SetFrames(100, 100);

    FakeCharacter& caster = Hero(2);
    caster.SetEffectSkill(kUltimate, 1);
    caster.SetActionNumber(ActionNumber::kUltimate);
    caster.OnHeiPing();
    EXPECT_EQ(caster.GetHeiPingLogicFrame(), 160u);
    EXPECT_EQ(world.map.GetHeiPingFrame(1), 160u);
    EXPECT_EQ(caster.GetAnimSpeedOffset(), -7000);
    EXPECT_EQ(caster.GetSlowDownEndFrame(), 130u);
    EXPECT_TRUE(caster.IsHeiPing());

    FakeCharacter& target = Hero(3);
    target.OnHitedHeiPing(caster.GetHeiPingLogicFrame());
    EXPECT_TRUE(target.IsHighlight());
    EXPECT_EQ(target.GetHeiPingLogicFrame(), 160u);
    EXPECT_EQ(world.map.charMgr.GetHeiPingSet().size(), 2u);

    // The speed recovers linearly to the slowdown's end.
    SetFrames(101, 101);
    caster.UpdateActionRunning();
    EXPECT_EQ(caster.GetAnimSpeedOffset(), -7000 + int(7000.0f / 29.0f));
    SetFrames(130, 130);
    caster.UpdateActionRunning();
    EXPECT_EQ(caster.GetAnimSpeedOffset(), 0);

    // Recovery waits until the logic frame has passed the end frame.
    SetFrames(160, 160);
    caster.RecoverHeiPing();
    target.RecoverHighlight();
    EXPECT_TRUE(caster.IsHeiPing());
    EXPECT_TRUE(target.IsHighlight());
    SetFrames(161, 161);
    caster.RecoverHeiPing();
    target.RecoverHighlight();
    EXPECT_FALSE(caster.IsHeiPing());
    EXPECT_FALSE(target.IsHighlight());
    EXPECT_EQ(countCalls(world.calls, "MoveCharToCharLayer(2)"), 1);
    EXPECT_EQ(countCalls(world.calls, "MoveCharToCharLayer(3)"), 1);

    // Outside the ultimate the black screen lasts HEIPINGTIME and the speed is left alone.
    FakeCharacter& other = Hero(4);
    other.OnHeiPing();
    EXPECT_EQ(other.GetHeiPingLogicFrame(), 181u);
    EXPECT_EQ(other.GetAnimSpeedOffset(), 0);
    EXPECT_EQ(world.map.GetHeiPingFrame(1), 181u);
}

// A unit whose end frame lies beyond the map's black screen stays filed until it has passed;
// one pass must not strand it on the black-screen layer.
TEST_F(CharacterAngerTest, BlackScreenRecoveryKeepsUnitsWhoseEndHasNotPassed)
{
    FakeCharacter& early = Hero(2);
    FakeCharacter& late = Hero(3);
    FakeCharacter& linked = Hero(4);
    early.SetHeiPingLogicFrame(10);
    early.SetHeiPing(true);
    late.OnHitedHeiPing(50);
    linked.SetHighLightByLinkSkill(true);
    SetFrames(20, 20);
    ASSERT_FALSE(world.map.IsHeiPing());

    world.map.charMgr.RecoverCharacterHeiPing();
    EXPECT_FALSE(early.IsHeiPing());
    EXPECT_FALSE(linked.IsHighLightByLinkSkill());  // the link highlight ends at once
    EXPECT_TRUE(late.IsHighlight());
    EXPECT_EQ(world.map.charMgr.GetHeiPingSet().size(), 1u);
    EXPECT_EQ(world.map.charMgr.GetHeiPingSet().count(3), 1u);

    SetFrames(51, 51);
    world.map.charMgr.RecoverCharacterHeiPing();
    EXPECT_FALSE(late.IsHighlight());
    EXPECT_TRUE(world.map.charMgr.GetHeiPingSet().empty());

    // Nothing recovers while the map's black screen runs; a hit by no unit (a link skill's)
    // files its highlight as well, and a unit that is gone leaves the set.
    late.OnHitedHeiPing(10);
    world.map.SetHeiPingFrame(1, 80);
    world.map.charMgr.RecoverCharacterHeiPing();
    EXPECT_TRUE(late.IsHighlight());
    FakeCharacter& struck = Hero(5);
    struck.SetHited(true, 0, 10, false);
    EXPECT_TRUE(struck.IsHighLightByLinkSkill());
    EXPECT_EQ(world.map.charMgr.GetHeiPingSet().count(5), 1u);
    world.DestroyUnit(5);
    SetFrames(81, 81);
    world.map.charMgr.RecoverCharacterHeiPing();
    EXPECT_TRUE(world.map.charMgr.GetHeiPingSet().empty());
}

TEST_F(CharacterAngerTest, TheWinnersHeroesPlayWinAndEveryoneElseIdles)
{
    struct Case {
        const char* name;
        bool hero;
        int side;
        int result;
        int32_t action;
    };
    const Case cases[] = {
        {"player hero, player won", true, 0, 0, ActionNumber::kWin},
        {"player hero, player lost", true, 0, 1, ActionNumber::kIdle},
        {"enemy hero, player lost", true, 1, 1, ActionNumber::kWin},
        {"enemy hero, player won", true, 1, 0, ActionNumber::kIdle},
        {"soldier of the winner", false, 0, 0, ActionNumber::kIdle},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.map.State().m_result = c.result;
        FakeCharacter& unit = Hero(++id);
        unit.SetBeHero(c.hero);
        unit.SetOriginalSide(c.side);
        unit.SetActionNumber(ActionNumber::kAttack);
        EXPECT_TRUE(unit.InterfaceBaseCharacter::DoSuccess());
        ASSERT_EQ(unit.actions.size(), 1u);
        EXPECT_EQ(unit.actions[0].action, c.action);
        unit.InterfaceBaseCharacter::DoSuccess();  // already in the pose: not started again
        EXPECT_EQ(unit.actions.size(), 1u);
    }

    FakeCharacter& dead = Hero(20);
    ASSERT_TRUE(dead.ChangeState(CHARSTATE_DEAD));
    EXPECT_TRUE(dead.InterfaceBaseCharacter::DoSuccess());
    EXPECT_TRUE(dead.actions.empty());
    EXPECT_TRUE(dead.IsDead());

    EXPECT_FALSE(dead.LevelSuccess());
    world.map.State().m_logicLevelEnd = true;
    EXPECT_TRUE(dead.LevelSuccess());
}

TEST_F(CharacterAngerTest, HeroButtonIndexIsStoredAndTheManagerKeepsTheHighest)
{
    FakeCharacter& first = Hero(2);
    FakeCharacter& second = Hero(3);
    first.SetHeroBtnIndex(0, 5);
    second.SetHeroBtnIndex(0, 3);
    EXPECT_EQ(first.GetHeroBtnIndex(), 5);
    EXPECT_EQ(second.GetHeroBtnIndex(), 3);
    EXPECT_EQ(world.map.charMgr.GetHeroBtnIndex(false), 5);
}

// The anger and ultimate path, run twice from one seed: lucky anger from hits, recovery, the
// clicked ultimate with its black screen and recovery give the same record frame by frame.
std::vector<std::string> RunAngerScenario(const std::string& seed)
{
    GCONST.Reset();
    GCONST.ANGERADDBYHP = 20;
    GCONST.HEIPINGTIME = 15;
    GCONST.SUPERSKILLCD = 60;
    CharBase row;
    row.m_id = kHeroId;
    row.m_angerRecoverBase = 40;
    g_Config.PutCharBase(row);

    FakeCharacterWorld world;
    world.OpenField(seed);
    world.map.AddLuckyOfSide(1, 100);
    world.map.AddLuckyOfSide(0, 250);
    FakeCharacter& hero = world.AddUnit(2);
    hero.SetBeHero(true);
    hero.heroId = kHeroId;
    hero.SetHpMax(100000);
    hero.SetHp(100000);
    hero.SetRealAngerAddPercent(3333);
    hero.SetHeroBtnIndexValue(1);

    std::vector<std::string> record;
    for (uint32_t frame = 1; frame <= 240; ++frame) {
        world.map.State().m_logicFrames = frame;
        world.map.State().m_levelFrames = frame;
        world.map.charMgr.RecoverCharacterHeiPing();
        if (frame % 5 == 0) hero.ChangeHp(1000 + (frame % 7) * 300);
        if (frame % 17 == 0) hero.ChangeHp(-2000);
        hero.RecoverAnger();
        if (hero.GetAnger() >= hero.GetAngerMax()) hero.SetSkillClicked(true);
        if (hero.DoSkill()) {
            hero.OnHeiPing();
            hero.SetAnger(0);  // the ultimate spends the bar
        }
        record.push_back(std::to_string(frame) + ":" + std::to_string(hero.GetHp()) + "/" +
                         std::to_string(hero.GetAnger()) + "/" + std::to_string(hero.GetAngerCarry()) + "/" +
                         (hero.IsHeiPing() ? "H" : "-") + std::to_string(hero.GetHeiPingLogicFrame()));
    }
    record.push_back("next word " + std::to_string(world.map.GetMapRand_0_1()));
    g_Config.Reset();
    GCONST.Reset();
    return record;
}

TEST(CharacterAngerDeterminism, SameSeedSameAngerAndUltimatesFrameByFrame)
{
    const std::vector<std::string> first = RunAngerScenario("[20261226,17]");
    const std::vector<std::string> second = RunAngerScenario("[20261226,17]");
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "first difference at entry " << i;
    // The scenario reaches the ultimate and its black screen.
    int ultimates = 0;
    for (const std::string& line : first)
        if (line.find("/H") != std::string::npos) ++ultimates;
    EXPECT_GT(ultimates, 0);
    EXPECT_NE(RunAngerScenario("[5]"), first);
}

} // namespace
