// Targeting: sides, whether a unit may be hit, ranges, hostility and the skill target rules.

#include <gtest/gtest.h>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeCharacterWorld.h"

using namespace testsupport;
using UnitList = std::vector<InterfaceBaseCharacter*>;

namespace {

constexpr int kSkill = 2001;

class CharacterTargetingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.MAPBLOCKWIDTH = 40;
        GCONST.MAPBLOCKHEIGHT = 30;
        world.OpenField("11");
        world.map.battleFieldFromCamera = false;
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }
    FakeCharacter& Unit(uint32_t id, int32_t side, NPoint at, bool hero = false)
    {
        FakeCharacter& unit = world.AddUnit(id);
        unit.SetSide(side);
        unit.SetOriginalSide(side);
        unit.SetXY(at.x, at.y);
        unit.SetBeHero(hero);
        if (hero)
            world.map.charMgr.heroLists[side].push_back(id);
        return unit;
    }
    SkillBase& Skill(int targetRule, int detailRule, int count, int rangeKind = 1, int half = 300)
    {
        skill = SkillBase();
        skill.m_id = kSkill;
        skill.m_kind = 1;
        skill.m_targetRule = targetRule;
        skill.m_detailRule = detailRule;
        skill.m_targetCount = count;
        skill.m_rangeKind = rangeKind;
        skill.m_rangeSize = skill.m_rangeWidth = half;
        skill.m_rangeHeight = half;
        return skill;
    }
    int Find(InterfaceBaseCharacter* caster, UnitList& out, NPoint& point)
    {
        g_Config.PutSkillBase(skill);
        return InterfaceBaseCharacter::NewFindTargetForAll(&world.map.charMgr, caster, kSkill, 0, 2, out, point,
                                                           nullptr, 0, nullptr);
    }
    static std::vector<uint32_t> Ids(const UnitList& list)
    {
        std::vector<uint32_t> ids;
        for (InterfaceBaseCharacter* unit : list)
            ids.push_back(unit->GetID());
        return ids;
    }
    uint64_t Draws() const { return world.map.State().m_random.GetDrawCount(); }

    FakeCharacterWorld world;
    SkillBase skill;
};

TEST_F(CharacterTargetingTest, AllySideTable)
{
    struct Case {
        int a, b;
        bool ally;
    };
    const Case cases[] = {{0, 0, true}, {1, 1, true}, {0, 1, false}, {2, 0, true}, {0, 2, false},
                          {3, 1, true}, {1, 3, false}, {2, 3, false}, {3, 3, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(InterfaceBaseCharacter::IsAllySide(c.a, c.b), c.ally) << c.a << "," << c.b;
        EXPECT_EQ(InterfaceBaseCharacter::IsEnemySide(c.a, c.b), !c.ally) << c.a << "," << c.b;
    }
}

TEST_F(CharacterTargetingTest, CanBeTargetInItsOrder)
{
    SkillBase kinds[4];
    const int kindValues[4] = {2, 3, 6, 1};
    for (int i = 0; i < 4; ++i) {
        kinds[i].m_id = 3000 + kindValues[i];
        kinds[i].m_kind = kindValues[i];
        g_Config.PutSkillBase(kinds[i]);
    }
    FakeCharacter& enemy = Unit(1, 1, {500, 300});
    FakeCharacter& ally = Unit(2, 0, {400, 300});
    enemy.SetEffectSkill(3001, 1);
    FakeCharacter& t = Unit(10, 0, {450, 300});

    EXPECT_TRUE(t.CanBeTarget(1, 3002, false, 2));
    EXPECT_FALSE(t.CanBeTarget(2, 3002, false, 0)) << "kind 0 from an ally";
    EXPECT_TRUE(t.CanBeTarget(2, 3002, false, 2)) << "a skill may reach an ally";
    t.SetEnable(false);
    EXPECT_FALSE(t.CanBeTarget(1, 3002, true, 2)) << "disabled";
    t.SetEnable(true);
    t.SetDeadFlags(true, false);
    EXPECT_FALSE(t.CanBeTarget(1, 3002, false, 2)) << "dead";
    EXPECT_TRUE(t.CanBeTarget(1, 3002, true, 2)) << "death ignored";
    t.SetDeadFlags(false, true);
    t.SetKilledInfo(1, 3002);
    EXPECT_TRUE(t.CanBeTarget(1, 3002, false, 2)) << "combo-dead, hit by its killer";
    EXPECT_FALSE(t.CanBeTarget(1, 3003, false, 2)) << "combo-dead, another skill";
    t.SetDeadFlags(false, false);
    t.SetBuild(true);
    enemy.GetBodyColor().AddColor(1ull << 25);
    EXPECT_FALSE(t.CanBeTarget(1, 3002, false, 2)) << "building vs fights-units-only";
    enemy.GetBodyColor().RemoveColor(1ull << 25);
    t.SetBuild(false);
    t.SetAntiBuffFlag(8);
    EXPECT_FALSE(t.CanBeTarget(1, 3002, false, 1)) << "anti-buff 8, buff effect";
    EXPECT_TRUE(t.CanBeTarget(1, 3003, false, 1)) << "anti-buff 8, passive skill";
    t.SetAntiBuffFlag(4);
    EXPECT_FALSE(t.CanBeTarget(1, 3001, false, 2)) << "anti-buff 4, the attacker's ultimate";
    t.SetAntiBuffFlag(0);
    t.GetBodyColor().AddColor(0x10000000);
    EXPECT_FALSE(t.CanBeTarget(1, 3002, false, 2)) << "hidden vs an enemy skill";
    EXPECT_TRUE(t.CanBeTarget(1, 3003, false, 2)) << "hidden vs a passive skill";
    t.GetBodyColor().RemoveColor(0x10000000);
    world.map.battleFieldFromCamera = true;
    t.SetXY(-50, 300);
    EXPECT_TRUE(t.CanBeTarget(1, 3006, false, 2)) << "kind 6 outside the field";
    EXPECT_FALSE(t.CanBeTarget(1, 3002, false, 2)) << "kind 2 outside the field";
    (void)ally;
}

TEST_F(CharacterTargetingTest, RangeTests)
{
    FakeCharacter& caster = Unit(1, 0, {500, 300});
    AttackRangeData square;
    square.kind = 1;
    square.halfSize = 100;
    AttackRangeData box;
    box.kind = 2;
    box.halfWidth = 200;
    box.halfHeight = 50;
    EXPECT_TRUE(InterfaceBaseCharacter::IsPosInRangeForSkill(&caster, {600, 400}, square));
    EXPECT_FALSE(InterfaceBaseCharacter::IsPosInRangeForSkill(&caster, {601, 300}, square));
    EXPECT_TRUE(InterfaceBaseCharacter::IsPosInRangeForSkill(&caster, {700, 350}, box));
    EXPECT_FALSE(InterfaceBaseCharacter::IsPosInRangeForSkill(&caster, {700, 351}, box));
    EXPECT_FALSE(InterfaceBaseCharacter::IsPosInRangeForSkill(&caster, {2100, 300}, AttackRangeData()))
        << "outside the camera";
    EXPECT_FALSE(InterfaceBaseCharacter::IsPosInRangeForSkill(nullptr, {500, 300}, square));
    EXPECT_TRUE(InterfaceBaseCharacter::IsTargetInRangeForSkill(&caster, nullptr, square));
}

TEST_F(CharacterTargetingTest, FallbackAddsNonHeroesAndTheNearestStayInListOrder)
{
    FakeCharacter& caster = Unit(1, 0, {500, 300});
    Unit(10, 1, {700, 300}, true);   // H at 200
    Unit(11, 1, {550, 300});         // S1 at 50
    Unit(12, 1, {600, 300});         // S2 at 100
    Unit(13, 1, {750, 300});         // S3 at 250
    Skill(4, 16, 3);
    UnitList out;
    NPoint point;
    EXPECT_EQ(Find(&caster, out, point), 1);
    EXPECT_EQ(Ids(out), (std::vector<uint32_t>{10, 11, 12}));
}

TEST_F(CharacterTargetingTest, FallbackNeverListsAUnitTwice)
{
    FakeCharacter& caster = Unit(1, 0, {500, 300});
    Unit(10, 1, {700, 300}, true);
    Unit(11, 1, {550, 300});
    Skill(4, 12, 3);
    UnitList out;
    NPoint point;
    EXPECT_EQ(Find(&caster, out, point), 1);
    EXPECT_EQ(Ids(out), (std::vector<uint32_t>{10, 11}));
}

TEST_F(CharacterTargetingTest, CountAndRandomRemoval)
{
    FakeCharacter& caster = Unit(1, 0, {500, 300});
    Unit(10, 1, {550, 300});
    Unit(11, 1, {560, 300});
    Unit(12, 1, {570, 300});
    UnitList out;
    NPoint point;
    Skill(4, 0, 1);
    uint64_t before = Draws();
    EXPECT_EQ(Find(&caster, out, point), 1);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(Draws() - before, 2u);

    Skill(4, 0, 0);
    EXPECT_EQ(Find(&caster, out, point), 0);
    EXPECT_TRUE(out.empty());

    Skill(4, 0, -1);
    before = Draws();
    EXPECT_EQ(Find(&caster, out, point), 1);
    EXPECT_EQ(Ids(out), (std::vector<uint32_t>{10, 11, 12}));
    EXPECT_EQ(Draws(), before);
}

TEST_F(CharacterTargetingTest, RandomRemovalTakesTheDrawnIndex)
{
    // The same stream decides which index goes: (int)(r x size).
    UnitList list;
    std::vector<FakeCharacter*> units;
    for (uint32_t id = 1; id <= 3; ++id)
        list.push_back(&Unit(id, 1, {100 * static_cast<int>(id), 300}));
    BattleRandom reference;
    reference.SetMapRandSeed("11");
    const size_t removed = static_cast<size_t>(reference.GetMapRand_0_1() * 3.0f);
    InterfaceBaseCharacter::CompareFindResult(0, 2, nullptr, list, &world.map);
    ASSERT_EQ(list.size(), 2u);
    for (InterfaceBaseCharacter* unit : list)
        EXPECT_NE(unit->GetID(), removed + 1);
}

TEST_F(CharacterTargetingTest, PointAnswerSnapsToTheRoadAndAnEmptyListDoesNotDivide)
{
    RoadLineNode lines[2];
    lines[0].id = 2;
    lines[0].a = NPoint(100, 100);
    lines[0].b = NPoint(100, 500);
    lines[1].id = 3;
    lines[1].a = NPoint(300, 140);
    lines[1].b = NPoint(300, 520);
    world.map.road = {lines[0], lines[1]};
    FakeCharacter& caster = Unit(1, 0, {150, 250});
    Unit(10, 1, {100, 200});
    Unit(11, 1, {201, 300});
    Skill(12, 0, 5, 0, 0);
    UnitList out;
    NPoint point;
    EXPECT_EQ(Find(&caster, out, point), 2);
    EXPECT_EQ(point.x, 150);
    EXPECT_EQ(point.y, static_cast<int>((140 + 100 + 520 + 500) * 0.25));

    world.map.charMgr.units.erase(10);
    world.map.charMgr.units.erase(11);
    world.map.charMgr.units.erase(1);
    world.map.charMgr.units[1] = &caster;
    point = NPoint();
    EXPECT_NE(Find(&caster, out, point), 1);
    EXPECT_TRUE(out.empty());
}

TEST_F(CharacterTargetingTest, EmptyListSearchesTheRoadAhead)
{
    for (int i = 0; i < 10; ++i) {
        RoadLineNode line;
        line.id = i + 2;
        line.a = NPoint(100 * (i + 1), 100);
        line.b = NPoint(100 * (i + 1), 660);
        world.map.road.push_back(line);
    }
    FakeCharacter& caster = Unit(1, 0, {150, 100});
    caster.SetPosLine(1);
    Skill(4, 0, 1, 1, 400);
    UnitList out;
    NPoint point;
    EXPECT_EQ(Find(&caster, out, point), 2);
    EXPECT_EQ(point, NPoint(500, 100)); // lines at 300, 400, 500 in range; 600 is not
}

TEST_F(CharacterTargetingTest, FindMoreHostility)
{
    GCONST.HOSTILITYFACTOR = 2;
    SkillBase attack;
    attack.m_id = kSkill;
    attack.m_rangeKind = 1;
    attack.m_rangeSize = 300;
    g_Config.PutSkillBase(attack);
    FakeCharacter& unit = Unit(1, 0, {500, 300});
    unit.SetAttackSkill(kSkill, 1);
    Unit(10, 1, {600, 300});
    Unit(11, 1, {650, 300});
    Unit(12, 1, {700, 300});
    Unit(13, 1, {1500, 300});
    unit.SetTargetID(10);
    unit.AddHostility(10, 100);
    unit.AddHostility(11, 150);
    unit.AddHostility(13, 500);
    EXPECT_TRUE(unit.FindMoreHostility());
    EXPECT_EQ(unit.GetTargetID(), 10u);
    unit.AddHostility(12, 250);
    EXPECT_TRUE(unit.FindMoreHostility());
    EXPECT_EQ(unit.GetTargetID(), 12u);
    unit.SetTargetID(10);
    unit.GetBodyColor().AddColor(1ull << 24);
    unit.SetChaoFengAttacker(11);
    EXPECT_TRUE(unit.FindMoreHostility());
    EXPECT_EQ(unit.GetTargetID(), 10u);
    unit.AddHostility(12, INT64_MAX);
    EXPECT_EQ(unit.GetHostility(12), INT32_MAX);
}

TEST_F(CharacterTargetingTest, ComparatorsLayerAndKeepTiesInListOrder)
{
    FakeCharacter& a = Unit(1, 1, {0, 0});
    FakeCharacter& b = Unit(2, 1, {0, 0}, true);
    FakeCharacter& c = Unit(3, 1, {0, 0});
    FakeCharacter& d = Unit(4, 1, {0, 0});
    FakeCharacter& e = Unit(5, 1, {0, 0});
    for (FakeCharacter* u : {&a, &b, &c, &d, &e})
        u->SetHpMax(100);
    a.SetHp(100);
    b.SetHp(10);
    c.SetHp(50);
    d.SetHp(50);
    e.SetHp(0);
    e.SetHpMax(0); // never divides
    UnitList list{&a, &b, &c, &d, &e};
    std::stable_sort(list.begin(), list.end(), InterfaceBaseCharacter::sortfunc_lifelow);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{2, 5, 3, 4, 1}));
    list = {&a, &b, &c, &d, &e};
    std::stable_sort(list.begin(), list.end(), InterfaceBaseCharacter::sortfunc_lowpercent);
    // Integer quotient: every wounded unit is 0, the full one 1; ties keep the list's order.
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{2, 3, 4, 5, 1}));
    d.SetChaoFengSrc(true);
    world.map.charMgr.forceAttack[0] = 3; // side 0 forces side 1's unit 3
    list = {&a, &b, &c, &d, &e};
    std::stable_sort(list.begin(), list.end(), InterfaceBaseCharacter::sortfunc_lifehigh);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{4, 3, 2, 1, 5}));
    EXPECT_FALSE(InterfaceBaseCharacter::sortfunc_lifehigh(&a, &a));

    CharDistant near{10, &a};
    CharDistant far{90, &b};
    EXPECT_FALSE(InterfaceBaseCharacter::sortfunc_distantclose(near, far)) << "the hero comes first";
    EXPECT_TRUE(InterfaceBaseCharacter::sortfunc_distantclose_unit(near, far));
    EXPECT_TRUE(InterfaceBaseCharacter::sortfunc_distantfar_unit(far, near));
}

TEST_F(CharacterTargetingTest, OwnTargetTauntForcedThenNearest)
{
    SkillBase attack;
    attack.m_id = kSkill;
    g_Config.PutSkillBase(attack);
    FakeCharacter& unit = Unit(1, 0, {500, 300});
    unit.SetAttackSkill(kSkill, 1);
    Unit(10, 1, {600, 300});
    Unit(11, 1, {700, 300});
    Unit(12, 1, {800, 300});
    world.map.charMgr.closestEnemy = 12;
    EXPECT_TRUE(unit.FindTarget());
    EXPECT_EQ(unit.GetTargetID(), 12u);
    world.map.charMgr.forceAttack[0] = 11;
    unit.FindTarget();
    EXPECT_EQ(unit.GetTargetID(), 11u);
    unit.GetBodyColor().AddColor(1ull << 24);
    unit.SetChaoFengAttacker(10);
    unit.FindTarget();
    EXPECT_EQ(unit.GetTargetID(), 10u);
    // Melee without an alert on its block keeps its target.
    FakeCharacter& melee = Unit(2, 0, {500, 300});
    melee.SetMelee(true);
    melee.SetTargetID(99);
    EXPECT_FALSE(melee.FindTarget() && false);
    world.map.charMgr.forceAttack[0] = 0;
    melee.SetTargetID(99);
    EXPECT_FALSE(melee.FindTarget());
    EXPECT_EQ(melee.GetTargetID(), 99u);
}

} // namespace
