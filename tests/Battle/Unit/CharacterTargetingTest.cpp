// Targeting: sides, whether a unit may be hit, ranges, hostility and the skill target rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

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
        world = std::make_unique<FakeCharacterWorld>();
        world->OpenField("11");
        world->map.battleFieldFromCamera = false;
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }
    FakeCharacter& Unit(uint32_t id, int32_t side, NPoint at, bool hero = false)
    {
        FakeCharacter& unit = world->AddUnit(id);
        unit.SetSide(side);
        unit.SetOriginalSide(side);
        unit.SetXY(at.x, at.y);
        unit.SetBeHero(hero);
        if (hero) {
            world->map.charMgr.heroLists[side].push_back(id);
            world->map.charMgr.AddHeroArray(id);
        }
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
        return InterfaceBaseCharacter::NewFindTargetForAll(&world->map.charMgr, caster, kSkill, 0, 2, out, point,
                                                           nullptr, 0, nullptr);
    }
    static std::vector<uint32_t> Ids(const UnitList& list)
    {
        std::vector<uint32_t> ids;
        for (InterfaceBaseCharacter* unit : list)
            ids.push_back(unit->GetID());
        return ids;
    }
    uint64_t Draws() const { return world->map.State().m_random.GetDrawCount(); }

    std::unique_ptr<FakeCharacterWorld> world;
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
    world->map.battleFieldFromCamera = true;
    t.SetXY(-50, 300);
    EXPECT_TRUE(t.CanBeTarget(1, 3006, false, 2)) << "kind 6 outside the field";
    EXPECT_FALSE(t.CanBeTarget(1, 3002, false, 2)) << "kind 2 outside the field";
    (void)ally;
}

TEST_F(CharacterTargetingTest, SkillRowsFollowTheSkillAskedForAndEveryChangeOfTheTable)
{
    Unit(1, 1, {500, 300});
    FakeCharacter& t = Unit(10, 0, {-50, 300});
    world->map.battleFieldFromCamera = true; // t stands outside the field: only kind 6 reaches it
    auto put = [](int id, int kind) {
        SkillBase row;
        row.m_id = id;
        row.m_kind = kind;
        g_Config.PutSkillBase(row);
    };
    EXPECT_FALSE(t.CanBeTarget(1, 3010, false, 2)) << "no row";
    put(3010, 6);
    EXPECT_TRUE(t.CanBeTarget(1, 3010, false, 2)) << "row added after a miss";
    put(3011, 2);
    EXPECT_FALSE(t.CanBeTarget(1, 3011, false, 2)) << "another skill";
    EXPECT_TRUE(t.CanBeTarget(1, 3010, false, 2)) << "back to the first skill";
    put(3010, 2);
    EXPECT_FALSE(t.CanBeTarget(1, 3010, false, 2)) << "row replaced";
    put(3010, 6);
    g_Config.Reset();
    EXPECT_FALSE(t.CanBeTarget(1, 3010, false, 2)) << "table emptied";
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
    InterfaceBaseCharacter::CompareFindResult(0, 2, nullptr, list, &world->map);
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
    world->map.road = {lines[0], lines[1]};
    FakeCharacter& caster = Unit(1, 0, {150, 250});
    Unit(10, 1, {100, 200});
    Unit(11, 1, {201, 300});
    Skill(12, 0, 5, 0, 0);
    UnitList out;
    NPoint point;
    EXPECT_EQ(Find(&caster, out, point), 2);
    EXPECT_EQ(point.x, 150);
    EXPECT_EQ(point.y, static_cast<int>((140 + 100 + 520 + 500) * 0.25));

    world->map.charMgr.units.erase(10);
    world->map.charMgr.units.erase(11);
    world->map.charMgr.units.erase(1);
    world->map.charMgr.units[1] = &caster;
    point = NPoint();
    EXPECT_EQ(Find(&caster, out, point), 0) << "no unit, and no road ahead of the caster";
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(point, NPoint()) << "no centre of an empty list";
}

TEST_F(CharacterTargetingTest, EmptyListSearchesTheRoadAhead)
{
    for (int i = 0; i < 10; ++i) {
        RoadLineNode line;
        line.id = i + 2;
        line.a = NPoint(100 * (i + 1), 100);
        line.b = NPoint(100 * (i + 1), 660);
        world->map.road.push_back(line);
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
    world->map.charMgr.forceAttack[0] = 3; // side 0 forces side 1's unit 3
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

// The ordering rules of a search keep the first units of a stable order: among equal keys the
// list's order decides, both in the kept order (hit points) and at the cut (distances).
TEST_F(CharacterTargetingTest, OrderingRulesBreakTiesByListOrder)
{
    const int64_t hp[] = {50, 10, 50, 10, 30, 10, 50, 30, 10, 30};
    UnitList units;
    for (uint32_t i = 0; i < 10; ++i) {
        FakeCharacter& unit = Unit(i + 1, 1, {100 + 10 * static_cast<int32_t>(i % 3), 300});
        unit.SetHpMax(100);
        unit.SetHp(hp[i]);
        units.push_back(&unit);
    }
    const uint64_t drawsBefore = Draws();
    UnitList list = units;
    InterfaceBaseCharacter::CompareFindResult(SkillDetailRule::kLeastLife, 6, nullptr, list, &world->map);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{2, 4, 6, 9, 5, 8}));
    list = units;
    InterfaceBaseCharacter::CompareFindResult(SkillDetailRule::kMostLife, 5, nullptr, list, &world->map);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{1, 3, 7, 5, 8}));

    // Distances from the caster at x 100: 0 for ids 1, 4, 7, 10; 10 for 2, 5, 8; 20 for 3, 6, 9.
    // The nearest five are the four at 0 and the first at 10, kept in the list's order.
    FakeCharacter& caster = Unit(20, 0, {100, 300});
    list = units;
    InterfaceBaseCharacter::CompareFindResult(SkillDetailRule::kNearestUnits, 5, &caster, list, &world->map);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{1, 2, 4, 7, 10}));
    list = units;
    InterfaceBaseCharacter::CompareFindResult(SkillDetailRule::kFarthestUnits, 4, &caster, list, &world->map);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{2, 3, 6, 9}));
    EXPECT_EQ(Draws(), drawsBefore) << "ordering rules draw nothing";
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
    world->map.charMgr.closestEnemy = 12;
    EXPECT_TRUE(unit.FindTarget());
    EXPECT_EQ(unit.GetTargetID(), 12u);
    world->map.charMgr.forceAttack[0] = 11;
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
    // The forced target is taken by a melee unit too, in range or not (it has no attack skill,
    // so nothing is in its range).
    EXPECT_FALSE(melee.FindTarget());
    EXPECT_EQ(melee.GetTargetID(), 11u);
    world->map.charMgr.forceAttack[0] = 0;
    melee.SetTargetID(99);
    EXPECT_FALSE(melee.FindTarget());
    EXPECT_EQ(melee.GetTargetID(), 99u);
}

TEST_F(CharacterTargetingTest, DetailRuleTable)
{
    struct Case {
        int rule;
        bool hero, melee;
        int job, gender, camp;
        bool passes;
    };
    const Case cases[] = {
        {1, true, false, 1, 1, 1, true},   {1, true, false, 2, 1, 1, false}, {1, false, false, 1, 1, 1, false},
        {2, true, false, 2, 1, 1, true},   {3, true, false, 3, 1, 1, true},  {3, true, false, 1, 1, 1, false},
        {4, true, false, 1, 1, 1, true},   {4, true, false, 1, 2, 1, false}, {5, true, false, 1, 2, 1, true},
        {5, false, false, 1, 2, 1, false}, {6, true, true, 1, 1, 1, true},   {6, true, false, 1, 1, 1, false},
        {6, false, true, 1, 1, 1, false},  {7, true, false, 1, 1, 1, true},  {7, true, true, 1, 1, 1, false},
        {8, true, false, 1, 1, 1, true},   {8, true, false, 1, 1, 2, false}, {9, true, false, 1, 1, 2, true},
        {10, true, false, 1, 1, 3, true},  {10, false, false, 1, 1, 3, false}, {11, true, false, 1, 1, 4, true},
        {11, true, false, 1, 1, 3, false}, {16, true, false, 1, 1, 1, true}, {20, false, false, 1, 1, 1, false},
        {25, false, false, 1, 1, 1, true}, {26, true, false, 1, 1, 1, false}, {12, false, false, 9, 9, 9, true},
        {0, false, false, 9, 9, 9, true},
    };
    FakeCharacter& unit = Unit(1, 1, {500, 300});
    for (const Case& c : cases) {
        unit.SetBeHero(c.hero);
        unit.SetMelee(c.melee);
        unit.SetJob(c.job);
        unit.SetGender(c.gender);
        unit.SetCamp(c.camp);
        EXPECT_EQ(InterfaceBaseCharacter::FindTargetDetailForSkill(c.rule, &unit), c.passes)
            << "rule " << c.rule << " hero " << c.hero << " melee " << c.melee << " job " << c.job << " gender "
            << c.gender << " camp " << c.camp;
    }
    EXPECT_FALSE(InterfaceBaseCharacter::FindTargetDetailForSkill(1, nullptr));
    EXPECT_FALSE(InterfaceBaseCharacter::FindTargetDetailForSkill(25, nullptr));
}

// The candidates of each target rule. The caster (1) stands on side 0 at block column 12,
// facing right. Heroes: 2 of side 0, 3 of side 1, 4 which started on side 2 and now fights as
// side 0, 5 which started on side 1 and was turned to side 0. Soldiers: 6 of side 1 behind the
// caster (column 10), 7 of side 1 ahead (column 15), 8 of side 1 two columns behind (column 11).
TEST_F(CharacterTargetingTest, TargetRuleTable)
{
    struct Case {
        int rule;
        bool facingLeft;
        int answer;
        std::vector<uint32_t> ids;
    };
    const Case cases[] = {
        {SkillTargetRule::kAlliedHeroes, false, 1, {1, 2, 4, 5}},
        {SkillTargetRule::kOtherAlliedHeroes, false, 1, {2, 4, 5}},
        {SkillTargetRule::kAlliedHeroesAtCentre, false, 2, {1, 2, 4, 5}},
        {SkillTargetRule::kEnemies, false, 1, {3, 6, 7, 8}},
        {SkillTargetRule::kEnemiesAhead, false, 1, {3, 7, 8}},
        {SkillTargetRule::kEnemiesAhead, true, 1, {6, 8}},
        {SkillTargetRule::kEnemiesAheadAtCentre, false, 2, {3, 7, 8}},
        {5, false, 0, {}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        FakeCharacter& caster = Unit(1, 0, {500, 300}, true);
        caster.SetRealBlock(12, 10);
        caster.SetFacing(c.facingLeft ? 1 : 0);
        Unit(2, 0, {520, 300}, true).SetRealBlock(13, 10);
        Unit(3, 1, {640, 300}, true).SetRealBlock(16, 10);
        FakeCharacter& sideTwo = Unit(4, 0, {540, 300}, true);
        sideTwo.SetOriginalSide(2);
        FakeCharacter& turned = Unit(5, 0, {560, 300}, true);
        turned.SetOriginalSide(1);
        Unit(6, 1, {400, 300}).SetRealBlock(10, 10);
        Unit(7, 1, {600, 300}).SetRealBlock(15, 10);
        Unit(8, 1, {450, 300}).SetRealBlock(11, 10);
        world->map.charMgr.heroLists.clear(); // the lists by original side miss heroes 4 and 5
        Skill(c.rule, 0, 10);
        UnitList out;
        NPoint point;
        EXPECT_EQ(Find(&caster, out, point), c.answer) << "rule " << c.rule;
        std::vector<uint32_t> ids = Ids(out);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids) << "rule " << c.rule << " facing left " << c.facingLeft;
    }
}

TEST_F(CharacterTargetingTest, HeroesFirstChoiceRule)
{
    struct Case {
        int heroes, others, count;
        size_t heroesKept;
        uint64_t draws;
    };
    const Case cases[] = {
        {2, 3, 2, 2, 0}, // exactly count heroes: the heroes, no draw
        {4, 1, 2, 2, 2}, // more: heroes removed at random, the others dropped
        {1, 3, 3, 1, 1}, // fewer: the heroes, then the others cut at random
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        UnitList list;
        uint32_t id = 100;
        for (int i = 0; i < c.others; ++i)
            list.push_back(&Unit(id++, 1, {100, 300}));
        for (int i = 0; i < c.heroes; ++i)
            list.push_back(&Unit(id++, 1, {100, 300}, true));
        const uint64_t before = Draws();
        InterfaceBaseCharacter::CompareFindResult(SkillDetailRule::kHeroesFirst, c.count, nullptr, list, &world->map);
        ASSERT_EQ(list.size(), static_cast<size_t>(c.count));
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->IsBeHero(), i < c.heroesKept) << "heroes " << c.heroes << " at " << i;
        EXPECT_EQ(Draws() - before, c.draws) << "heroes " << c.heroes;
    }
}

TEST_F(CharacterTargetingTest, HasFightingEnemyTable)
{
    struct Case {
        const char* what;
        bool taunted;
        uint32_t forced;
        uint32_t current;
        bool answer;
        uint32_t targetAfter;
    };
    const Case cases[] = {
        {"the current target", false, 0, 10, true, 10},
        {"no current target", false, 0, 0, false, 0},
        {"a forced target replaces it", false, 11, 10, true, 11},
        {"the taunter comes first", true, 11, 10, true, 12},
        {"a dead candidate is no enemy", false, 0, 13, false, 13},
        {"a vanished candidate", false, 0, 77, false, 77},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        FakeCharacter& unit = Unit(1, 0, {500, 300});
        Unit(10, 1, {600, 300});
        Unit(11, 1, {700, 300});
        Unit(12, 1, {800, 300});
        Unit(13, 1, {650, 300}).SetDeadFlags(true, false);
        if (c.taunted) {
            unit.GetBodyColor().AddColor(CharacterColorBits::kTaunted);
            unit.SetChaoFengAttacker(12);
        }
        world->map.charMgr.forceAttack[0] = c.forced;
        unit.SetTargetID(c.current);
        EXPECT_EQ(unit.HasFightingEnemy(), c.answer) << c.what;
        EXPECT_EQ(unit.GetTargetID(), c.targetAfter) << c.what;
    }
}

TEST_F(CharacterTargetingTest, OfflineFindEnemyTable)
{
    struct Case {
        const char* what;
        bool melee, hero;
        bool blockFound;
        int blockColumn;
        int32_t enemyX;
        bool answer;
        bool onRoute;
        NPoint moveTo;
        bool running;
    };
    const Case cases[] = {
        {"a melee hero takes the free block", true, true, true, 20, 900, false, true, {820, 315}, false},
        {"a melee hero already in it", true, true, true, 12, 900, false, false, {-1, -1}, false},
        {"a melee hero without a free block walks to the enemy", true, true, false, 0, 900, true, false,
         {900, 310}, true},
        {"a melee soldier walks to the enemy", true, false, true, 20, 900, true, false, {900, 310}, true},
        {"a ranged unit keeps its place for an enemy ahead", false, false, false, 0, 900, false, false,
         {-1, -1}, false},
        {"a ranged unit turns back for an enemy behind", false, false, false, 0, 100, true, false,
         {300, 100}, true},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        for (int i = 0; i < 4; ++i) {
            RoadLineNode line;
            line.id = i + 2;
            line.a = NPoint(300 * (i + 1), 100);
            line.b = NPoint(300 * (i + 1), 660);
            world->map.road.push_back(line);
        }
        FakeCharacter& unit = Unit(1, 0, {500, 300}, c.hero);
        unit.realActions = true;
        unit.SetMelee(c.melee);
        unit.SetRealBlock(12, 10);
        unit.SetPosLine(1);
        unit.SetOriginalPosLine(1);
        Unit(10, 1, {c.enemyX, 310});
        world->map.charMgr.closestTeamEnemy = 10;
        world->map.charMgr.heroBlockFound = c.blockFound;
        world->map.charMgr.heroBlockColumn = c.blockColumn;
        world->map.charMgr.heroBlockRow = 10;
        EXPECT_EQ(unit.OfflineFindEnemy(), c.answer) << c.what;
        EXPECT_EQ(unit.IsOnRoute(), c.onRoute) << c.what;
        EXPECT_EQ(NPoint(unit.GetMoveToX(), unit.GetMoveToY()), c.moveTo) << c.what;
        EXPECT_EQ(unit.IsRunning(), c.running) << c.what;
    }
    // No enemy at all.
    TearDown();
    SetUp();
    FakeCharacter& alone = Unit(1, 0, {500, 300});
    EXPECT_FALSE(alone.OfflineFindEnemy());
}

} // namespace
