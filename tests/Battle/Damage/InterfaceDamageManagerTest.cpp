// Damage: the hit roll and the damage and heal formulas as tables of cases, saturation and the
// divisor guard, complete hits and heals through the character manager, skill and link hits,
// the weather, and the same hits from the same seed on two maps.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "AttrDetail.h"
#include "CharFightAttribute.h"
#include "ConstConfig.h"
#include "FakeManagerWorld.h"

using namespace testsupport;

namespace {

AttrDetail Attr(int64_t hp, int32_t attack, int32_t defence)
{
    AttrDetail attr;
    attr._xLife = hp;
    attr._xCurLife = hp;
    attr.nAttack = attack;
    attr.nDefense = defence;
    return attr;
}

class DamageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        world.map.State().m_superFrames = 1;
        world.map.State().m_logicFrames = 1;
    }
    void TearDown() override { GCONST.Reset(); }

    // Attacker 1 (side 0) and target 2 (side 1), both registered with the two managers.
    void TwoUnits(const AttrDetail& attacker, const AttrDetail& target)
    {
        world.AddUnit(1, 0, 100, 100, attacker._xLife);
        world.AddUnit(2, 1, 200, 100, target._xLife);
        world.damage.AddChar(1, attacker);
        world.damage.AddChar(2, target);
    }
    FakeCharacter& Unit(uint32_t id) { return *static_cast<FakeCharacter*>(world.mgr.FindPXCharacterByID(id)); }

    ManagerWorld world;
};

// ---------------------------------------------------------------- roll

TEST_F(DamageTest, RollPicksTheHurtKindAndAlwaysDrawsOnce)
{
    struct Case {
        int64_t crit, anticrit, miss, block, breakArm;
        float roll;
        int32_t code;
    };
    const Case cases[] = {
        {500, 500, 0, 0, 0, 0.0999f, 203},    // equal rates still give 10 % crit
        {500, 500, 0, 0, 0, 0.1f, 200},
        {0, 1000, 0, 0, 0, 0.0f, 200},        // 1000 below: no crit at all
        {0, 999, 0, 0, 0, 0.0f, 203},         // 999 below: 1 in 10000
        {0, 0, 10000, 0, 0, 0.9999f, 201},
        {0, 0, 12000, 3000, 0, 0.9999f, 201}, // dodge above 10000 leaves nothing else
        {0, 0, 6000, 6000, 0, 0.5999f, 201},
        {0, 0, 6000, 6000, 0, 0.6f, 202},     // block cut to 4000
        {0, 0, 6000, 6000, 0, 0.9999f, 202},  // and crit cut to 0
        {0, 0, 6000, 6000, 3000, 0.8999f, 202},
        {0, 0, 6000, 6000, 3000, 0.9f, 203},  // break-armour leaves block 3000, crit the rest
        {9000, 0, 2000, 0, 0, 0.9999f, 203},  // crit cut to what dodge leaves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "miss " << c.miss << " block " << c.block << " roll " << c.roll);
        world.damage.draws = 0;
        world.damage.rolls = {c.roll};
        const DamagetResult r = world.damage.DamageFunction(1000, 0, 0, 0, c.miss, c.block, c.crit,
                                                            c.breakArm, c.anticrit, 0, 0, 10000, 0, 0, 0);
        EXPECT_EQ(r.code, c.code);
        if (c.code == 201) {
            EXPECT_EQ(r.value, 0);
        }
        EXPECT_EQ(world.damage.draws, 1);
    }
}

TEST_F(DamageTest, DamageFormulaAmounts)
{
    struct Case {
        const char* name;
        int64_t a, d, rate, reduction, blockStrength, critStrength, p, f, add, red;
        float roll; // with dodge 0, block 5000, crit (0 - 0 + 1000): < 0.5 block, < 0.6 crit
        int32_t value;
    };
    const Case cases[] = {
        {"attack below defence: a hundredth of the attack", 5000, 9000, 0, 0, 0, 0, 10000, 0, 0, 0, 0.9f, 50},
        {"attack over defence", 9000, 4000, 0, 0, 0, 0, 10000, 0, 0, 0, 0.9f, 5000},
        {"rate and flat", 9000, 4000, 2000, 0, 0, 0, 5000, 100, 0, 0, 0.9f, 3100},
        {"rate floor of 100", 9000, 4000, 0, 50000, 0, 0, 10000, 0, 0, 0, 0.9f, 90},
        {"negative factor gives 1", 9000, 4000, 0, 0, 0, 0, 10000, 0, 0, 20000, 0.9f, 1},
        {"blocked, strength 0: half", 9000, 4000, 0, 0, 0, 0, 10000, 0, 0, 0, 0.2f, 2500},
        {"blocked, strength 10000: a quarter", 9000, 4000, 0, 0, 10000, 0, 10000, 0, 0, 0, 0.2f, 1250},
        {"blocked, strength -10000: no block", 9000, 4000, 0, 0, -10000, 0, 10000, 0, 0, 0, 0.2f, 5000},
        {"blocked, strength -30000: no block", 9000, 4000, 0, 0, -30000, 0, 10000, 0, 0, 0, 0.2f, 5000},
        {"critical, strength 0: double", 9000, 4000, 0, 0, 0, 0, 10000, 0, 0, 0, 0.55f, 10000},
        {"critical, strength 5000", 9000, 4000, 0, 0, 0, 5000, 10000, 0, 0, 0, 0.55f, 12500},
        {"huge product saturates", 2000000000, 0, 0, 0, 0, 0, 4000000000LL, 0, 0, 0, 0.9f, INT32_MAX},
        {"huge critical saturates", 2000000000, 0, 0, 0, 0, 0, 10000, 0, 0, 0, 0.55f, INT32_MAX},
        {"huge negative is 1", 2000000000, 0, 0, 0, 0, 0, -4000000000LL, 0, 0, 0, 0.9f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.damage.rolls = {c.roll};
        const DamagetResult r = world.damage.DamageFunction(c.a, c.d, c.rate, c.reduction, 0, 5000, 0, 0, 0,
                                                            c.blockStrength, c.critStrength, c.p, c.f, c.add,
                                                            c.red);
        EXPECT_EQ(r.value, c.value);
    }
}

TEST_F(DamageTest, CureFormula)
{
    const DamagetResult r = InterfaceDamageManager::CureFunction(1000, 5000, 100, 2000, 0);
    EXPECT_EQ(r.value, 720);
    EXPECT_EQ(r.code, 207);
    EXPECT_EQ(InterfaceDamageManager::CureFunction(1000, 5000, 100, 0, 20000).value, -600);
    EXPECT_EQ(InterfaceDamageManager::CureFunction(INT32_MAX, 4000000000LL, 0, 0, 0).value, INT32_MAX);
}

// ---------------------------------------------------------------- complete hits

TEST_F(DamageTest, HitGoesThroughPXReduceHpAndCountsWhatWasDealt)
{
    TwoUnits(Attr(1000, 9000, 0), Attr(100000, 0, 4000));
    Unit(1).SetBeHero(true);
    Unit(1).heroId = 55;
    world.damage.rolls = {0.9f};
    DamageRule rule;
    rule.percent = 10000;

    const DamagetResult r = world.damage.CalFightDamage(1, 2, rule, false, 200, 0, 0, false);

    EXPECT_EQ(r.value, 5000);
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(Unit(2).GetHp(), 95000);
    EXPECT_EQ(world.map.GetStatistics_NumSelfDamage(), 5000);
    EXPECT_EQ(world.map.GetStatistics_HeroDamage(0).at(55), 5000);

    // An invincible target takes nothing, and nothing is counted.
    Unit(2).GetBodyColor().AddColor(0x8000000);
    world.damage.rolls = {0.9f};
    const DamagetResult none = world.damage.CalFightDamage(1, 2, rule, false, 200, 0, 0, false);
    EXPECT_EQ(none.value, 0);
    EXPECT_EQ(world.map.GetStatistics_NumSelfDamage(), 5000);
    EXPECT_EQ(Unit(2).GetHp(), 95000);
}

TEST_F(DamageTest, BuildingTakesOneWithoutARoll)
{
    TwoUnits(Attr(1000, 9000, 0), Attr(100, 0, 0));
    Unit(1).SetBeHero(true);
    Unit(2).SetBuild(true);
    DamageRule rule;
    rule.percent = 10000;
    const DamagetResult r = world.damage.CalFightDamage(1, 2, rule, false, 312, 0, 0, false);
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(r.code, 312); // the caller's hurt kind replaces 200
    EXPECT_EQ(world.damage.draws, 0);
    EXPECT_EQ(Unit(2).GetHp(), 99);
    EXPECT_EQ(world.map.GetStatistics_NumSelfDamage(), 1);
}

TEST_F(DamageTest, DodgeIsShownAndMissingRecordsStopBeforeTheRoll)
{
    AttrDetail target = Attr(100, 0, 0);
    target.nMissRate = 10000;
    TwoUnits(Attr(100, 9000, 0), target);
    DamageRule rule;
    rule.percent = 10000;
    const DamagetResult dodged = world.damage.CalFightDamage(1, 2, rule, false, 200, 0, 0, false);
    EXPECT_EQ(dodged.code, 201);
    EXPECT_EQ(dodged.value, 0);
    EXPECT_EQ(Unit(2).GetHp(), 100);

    world.damage.draws = 0;
    EXPECT_EQ(world.damage.CalFightDamage(9, 2, rule, false, 200, 0, 0, false), DamagetResult());
    EXPECT_EQ(world.damage.CalFightDamage(1, 9, rule, false, 200, 0, 0, false), DamagetResult());
    EXPECT_EQ(world.damage.draws, 0);
}

TEST_F(DamageTest, HealNeverRollsAndAHealOfNothingChangesNothing)
{
    AttrDetail target = Attr(10000, 0, 0);
    target.nCureAdd = 2000;
    TwoUnits(Attr(100, 1000, 0), target);
    Unit(2).SetHp(1000);
    DamageRule rule;
    rule.percent = 5000;
    rule.flat = 100;
    const DamagetResult r = world.damage.CalFightDamage(1, 2, rule, true, 200, 0, 0, false);
    EXPECT_TRUE(r.isCure);
    EXPECT_EQ(r.value, 720);
    EXPECT_EQ(r.code, 207);
    EXPECT_EQ(Unit(2).GetHp(), 1720);
    EXPECT_EQ(world.damage.draws, 0);

    rule.flat = -500;
    const DamagetResult nothing = world.damage.CalFightDamage(1, 2, rule, true, 200, 0, 0, false);
    EXPECT_EQ(nothing.value, 0);
    EXPECT_EQ(Unit(2).GetHp(), 1720);
}

TEST_F(DamageTest, FlatTermTakesTheReferenceAndTheTargetsMaximum)
{
    TwoUnits(Attr(100, 0, 0), Attr(200000, 0, 0));
    DamageRule rule;
    rule.flat = 10;
    rule.refPercent = 5000;  // half of 300
    rule.hpPercent = 100;    // 1 % of 200000
    world.damage.rolls = {0.9f};
    const DamagetResult r = world.damage.CalFightDamage(1, 2, rule, false, 200, 300, 0, false);
    EXPECT_EQ(r.value, 10 + 150 + 2000);
}

TEST_F(DamageTest, AttackerListAveragesOverEveryListedId)
{
    world.AddUnit(1, 0, 0, 0);
    world.AddUnit(3, 0, 0, 0);
    world.AddUnit(2, 1, 0, 0, 100000);
    world.damage.AddChar(1, Attr(100, 1000, 0));
    world.damage.AddChar(3, Attr(100, 3000, 0));
    world.damage.AddChar(2, Attr(100000, 0, 0));
    DamageRule rule;
    rule.percent = 10000;
    const std::vector<uint32_t> attackers = {1, 3, 99};
    world.damage.rolls = {0.9f};
    // The unit 77 has no record; the list stands for it.
    const DamagetResult r = world.damage.CalFightDamage(77, 2, rule, false, 200, 0, 0, false, &attackers);
    EXPECT_EQ(r.value, 4000 / 3);
}

TEST_F(DamageTest, BuffHooksAndTheEffectSkillCode)
{
    TwoUnits(Attr(100, 9000, 0), Attr(100000, 0, 4000));
    Unit(1).SetSkills(11, 12, 13);
    Unit(1).GetBodyColor().AddColor(0x8000);
    Unit(2).GetBodyColor().AddColor(0x800);
    world.map.buffMgr.reCalAnswer = 7000;
    world.map.buffMgr.adjustAnswer = 300;
    DamageRule rule;
    rule.percent = 10000;
    world.damage.rolls = {0.9f};
    const DamagetResult r = world.damage.CalFightDamage(1, 2, rule, false, 200, 0, 13, false);
    EXPECT_EQ(countCalls(world.calls, "DealReCalDamage(1,2,5000)"), 1);
    EXPECT_EQ(countCalls(world.calls, "DealAdjustDamage(2,7000)"), 1);
    EXPECT_EQ(r.value, 300);
    EXPECT_EQ(r.code, 204);

    world.damage.rolls = {0.9f};
    world.damage.CalFightDamage(1, 2, rule, false, 200, 0, 11, true); // no recalculation asked
    EXPECT_EQ(countCallsStartingWith(world.calls, "DealReCalDamage"), 1);
}

TEST_F(DamageTest, ForcedTargetHintOnTheFirstHitOfAnEnemyHero)
{
    GCONST.FORCEATTACKLEVELLIMIT = 10;
    TwoUnits(Attr(100, 9000, 4000), Attr(100000, 0, 0));
    Unit(1).SetBeHero(true);
    Unit(1).SetSkills(11, 12, 13);
    Unit(2).SetBeHero(true);
    world.map.State().m_playerLevel = 10;
    DamageRule rule;
    rule.percent = 10000;

    world.map.State().m_autoFight = true;
    world.damage.rolls = {0.9f};
    world.damage.CalFightDamage(1, 2, rule, false, 200, 0, 11, false);
    EXPECT_FALSE(Unit(2).IsShowForceAttack());

    world.map.State().m_autoFight = false;
    world.damage.rolls = {0.9f};
    world.damage.CalFightDamage(1, 2, rule, false, 200, 0, 13, false); // the ultimate does not
    EXPECT_FALSE(Unit(2).IsShowForceAttack());
    world.damage.rolls = {0.9f};
    world.damage.CalFightDamage(1, 2, rule, false, 200, 0, 12, false);
    EXPECT_TRUE(Unit(2).IsShowForceAttack());
}

// ---------------------------------------------------------------- skills and link skills

TEST_F(DamageTest, SkillRuleByIndexWithLevelScaling)
{
    SkillBase skill;
    skill.m_id = 500;
    skill.m_baseRule.percent = 1;
    DamageRule first;
    first.percent = 10000;
    DamageRule last;
    last.percent = 20000;
    skill.m_ruleList = {first, last};
    skill.m_levelRule.flat = 10;
    world.damage.skills[500] = skill;
    SkillBase heal;
    heal.m_kind = 2;
    heal.m_baseRule.flat = 50;
    world.damage.skills[501] = heal;
    TwoUnits(Attr(100, 9000, 0), Attr(100000, 0, 4000));

    world.damage.rolls = {0.9f};
    EXPECT_EQ(world.damage.CalFightDamage(1, 2, 500, 3, 0u, 0, false).value, 5000 + 30);
    world.damage.rolls = {0.9f};
    EXPECT_EQ(world.damage.CalFightDamage(1, 2, 500, 0, 7u, 0, false).value, 10000);
    const DamagetResult cured = world.damage.CalFightDamage(1, 2, 501, 0, 0u, 0, false);
    EXPECT_TRUE(cured.isCure);
    EXPECT_EQ(cured.value, 50);
    EXPECT_EQ(world.damage.CalFightDamage(1, 2, 0, 1, 0u, 0, false), DamagetResult());
    EXPECT_EQ(world.damage.CalFightDamage(1, 2, 999, 1, 0u, 0, false), DamagetResult());
}

TEST_F(DamageTest, LinkSkillHitSumsTheAttackersWithoutARoll)
{
    SkillBase link;
    link.m_baseRule.percent = 10000;
    world.damage.skills[700] = link;
    SkillBase linkHeal;
    linkHeal.m_baseRule.percent = 5000;
    linkHeal.m_levelRule.flat = 100;
    world.damage.skills[701] = linkHeal;
    world.AddUnit(1, 0, 0, 0);
    world.AddUnit(3, 0, 0, 0);
    world.AddUnit(2, 1, 0, 0, 100000);
    world.damage.AddChar(1, Attr(100, 1000, 0));
    world.damage.AddChar(3, Attr(100, 1000, 0));
    AttrDetail target = Attr(100000, 0, 0);
    target.nDamageReduction = 500;
    world.damage.AddChar(2, target);

    const DamagetResult r = world.damage.CalLianXieDamage({1, 3}, 2, 700, 1, 0u, false, 0);
    EXPECT_EQ(r.value, 1900);
    EXPECT_EQ(Unit(2).GetHp(), 100000 - 1900);
    EXPECT_EQ(world.map.GetStatistics_NumSelfDamage(), 1900);
    EXPECT_EQ(world.damage.draws, 0);

    Unit(2).SetHp(50000);
    const DamagetResult healed = world.damage.CalLianXieDamage({1, 3}, 2, 701, 2, 0u, true, 0);
    EXPECT_TRUE(healed.isCure);
    EXPECT_EQ(healed.value, 1000 + 200);
    EXPECT_EQ(Unit(2).GetHp(), 51200);

    EXPECT_EQ(world.damage.CalLianXieDamage({}, 2, 700, 1, 0u, false, 0), DamagetResult());
    EXPECT_EQ(world.damage.CalLianXieDamage({1}, 9, 700, 1, 0u, false, 0), DamagetResult());
}

// ---------------------------------------------------------------- weather

class WeatherTest : public DamageTest {
protected:
    void SetUp() override
    {
        DamageTest::SetUp();
        WeatherConfigData attack; // +100 attack and +10 % maximum hit points for hero 7
        attack.m_attrs[2].m_value1 = 100;
        attack.m_attrs[1].m_value2 = 1000;
        attack.m_attrs[99].m_value1 = 5; // no such attribute kind
        attack.m_marks[7] = 1;
        world.damage.weathers[1] = attack;
        WeatherConfigData defence; // +50 defence for hero 7
        defence.m_attrs[3].m_value1 = 50;
        defence.m_marks[7] = 1;
        world.damage.weathers[2] = defence;
    }
};

TEST_F(WeatherTest, SwitchingWeatherTakesTheOldShareAway)
{
    FakeCharacter& hero = world.AddUnit(1, 0, 0, 0, 1000);
    hero.heroId = 7;
    FakeCharacter& other = world.AddUnit(2, 0, 0, 0, 1000);
    other.heroId = 8;
    world.damage.AddChar(1, Attr(1000, 500, 200));
    world.damage.AddChar(2, Attr(1000, 500, 200));

    world.damage.ChangerWeather(1);
    const AttrDetail& current = world.damage.GetFightAttr(1)->current;
    EXPECT_EQ(current.nAttack, 600);
    EXPECT_EQ(current._xLife, 1100);
    EXPECT_EQ(hero.GetHpMax(), 1100);

    world.damage.ChangerWeather(2);
    EXPECT_EQ(current.nAttack, 500);
    EXPECT_EQ(current.nDefense, 250);
    EXPECT_EQ(current._xLife, 1000);
    EXPECT_EQ(hero.GetHpMax(), 1000);
    EXPECT_LE(hero.GetHp(), hero.GetHpMax());
    EXPECT_EQ(world.damage.GetFightAttr(2)->current, world.damage.GetFightAttr(2)->base);

    // An id without a record keeps the attributes and still becomes the weather.
    world.damage.ChangerWeather(42);
    EXPECT_EQ(world.damage.GetWeatherId(), 42);
    EXPECT_EQ(current.nDefense, 250);
}

TEST_F(WeatherTest, RecordAddedBeforeItsUnitGetsTheWeatherOnceTheUnitExists)
{
    world.damage.ChangerWeather(1);
    world.damage.AddChar(1, Attr(2000, 500, 0));
    EXPECT_EQ(world.damage.GetFightAttr(1)->current.nAttack, 500);

    FakeCharacter& hero = world.MakeUnit(1, 0, 0, 0);
    hero.heroId = 7;
    world.mgr.Add(hero);
    EXPECT_EQ(world.damage.GetFightAttr(1)->current.nAttack, 600);
    EXPECT_EQ(hero.GetHpMax(), 2200);

    // Registered again (after the unit exists): the weather share is applied once, not twice.
    world.damage.AddChar(1, Attr(2000, 500, 0));
    EXPECT_EQ(world.damage.GetFightAttr(1)->current.nAttack, 600);
}

TEST_F(WeatherTest, RecordsComeFromAndGoBackToTheMapsPool)
{
    world.AddUnit(1, 0, 0, 0);
    world.damage.AddChar(1, Attr(100, 1, 1));
    world.damage.AddChar(2, Attr(100, 1, 1));
    uint32_t inUse = 0, peak = 0, bytes = 0;
    world.map.GetDebugInfo_CharFightAttribute(inUse, peak, bytes);
    EXPECT_EQ(inUse, 2u);
    world.damage.RemoveChar(2);
    world.damage.RemoveChar(2);
    world.map.GetDebugInfo_CharFightAttribute(inUse, peak, bytes);
    EXPECT_EQ(inUse, 1u);
    world.damage.ClearAllChar();
    world.map.GetDebugInfo_CharFightAttribute(inUse, peak, bytes);
    EXPECT_EQ(inUse, 0u);
    EXPECT_EQ(world.damage.GetFightAttr(1), nullptr);
}

// ---------------------------------------------------------------- determinism

// Many hits of every kind from one seed; the results and the draws they took.
std::vector<DamagetResult> RunHits(const std::string& seed, uint64_t& draws, int& calls)
{
    ManagerWorld w;
    w.map.State().m_superFrames = 1;
    w.map.State().m_logicFrames = 1;
    w.map.SetMapRandSeed(seed);
    AttrDetail attacker = Attr(1000000, 9000, 4000);
    attacker.nCritRate = 2000;
    attacker.nCritstrength = 3000;
    attacker.nBreakArmRate = 500;
    AttrDetail target = Attr(INT64_MAX / 4, 3000, 2000);
    target.nMissRate = 1500;
    target.nBlockRate = 2500;
    target.nAnticritRate = 300;
    w.AddUnit(1, 0, 0, 0, attacker._xLife);
    w.AddUnit(2, 1, 0, 0, target._xLife);
    w.damage.AddChar(1, attacker);
    w.damage.AddChar(2, target);
    DamageRule rule;
    rule.percent = 12000;
    rule.flat = 37;
    std::vector<DamagetResult> results;
    calls = 0;
    for (int i = 0; i < 5000; ++i) {
        rule.flat = 37 + i % 11;
        results.push_back(w.damage.CalFightDamage(1, 2, rule, false, 200, i % 3, 0, false));
        ++calls;
    }
    draws = w.map.State().m_random.GetDrawCount();
    return results;
}

TEST(DamageDeterminismTest, SameSeedGivesTheSameHitsWithOneDrawEach)
{
    GCONST.Reset();
    uint64_t drawsA = 0, drawsB = 0, drawsC = 0;
    int callsA = 0, callsB = 0, callsC = 0;
    const std::vector<DamagetResult> a = RunHits("[20240611, 7, 42]", drawsA, callsA);
    const std::vector<DamagetResult> b = RunHits("[20240611, 7, 42]", drawsB, callsB);
    const std::vector<DamagetResult> c = RunHits("[1, 2, 3]", drawsC, callsC);

    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "first difference at hit " << i;
    EXPECT_EQ(drawsA, static_cast<uint64_t>(callsA));
    EXPECT_EQ(drawsB, drawsA);
    EXPECT_NE(a, c);
    // Every hurt kind of a plain hit shows up.
    int seen[4] = {0, 0, 0, 0};
    for (const DamagetResult& r : a)
        if (r.code >= 200 && r.code <= 203)
            ++seen[r.code - 200];
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(seen[k], 0) << "code " << 200 + k;
}

} // namespace
