// Buffs: adding (immunity, chance, replacement, exclusion), ticks and expiry on level frames,
// skill effects by apply mode, the colour and tip tables, halos, lists changed while they are
// walked, and the same battle twice from the same seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BattleRandom.h"
#include "BuffWorld.h"
#include "CharFightAttribute.h"
#include "ConfigData.h"

using namespace testsupport;

namespace {

// Attacker 1 (side 0) and holder 2 (side 1); no critical hits, so amounts are exact.
class BuffTest : public ::testing::Test {
protected:
    void TwoUnits()
    {
        Quiet(w.AddUnit(1, 0, 100, 100));
        Quiet(w.AddUnit(2, 1, 200, 100));
    }
    void Quiet(FakeCharacter& unit)
    {
        w.world.damage.GetFightAttr(unit.GetID())->current.nCritRate = -10000;
    }
    int TipCount(int32_t tip) const
    {
        return int(std::count_if(w.buffs.tips.begin(), w.buffs.tips.end(),
                                 [tip](const TestBuffManager::Tip& t) { return t.tip == tip; }));
    }
    // Level frames at which unit `target` took damage of hurt kind `code`.
    std::vector<uint32_t> HitFrames(uint32_t target, int code) const
    {
        std::vector<uint32_t> frames;
        for (const auto& call : w.world.mgr.reduceCalls)
            if (call.target == target && call.code == code)
                frames.push_back(call.levelFrame);
        return frames;
    }

    BuffWorld w;
};

// ---------------------------------------------------------------- replacement and exclusion

TEST_F(BuffTest, SameCasterReplacesSilentlyAndOtherCastersStack)
{
    TwoUnits();
    w.AddUnit(3, 0, 120, 100);
    w.Unit(2).SetBeHero(true);
    EffectBase dot = BuffWorld::Effect(7001, 2, 1001);
    dot.m_replaceSameCaster = true;
    dot.m_baseDuration = 10;
    BuffWorld::Put(dot);

    w.Add(2, 7001, 1);
    w.Add(2, 7001, 1);
    EXPECT_EQ(w.Count(2), 1u);
    EXPECT_EQ(TipCount(312), 1);   // the replacing one shows nothing
    w.Add(2, 7001, 3);
    EXPECT_EQ(w.Count(2), 2u);
    EXPECT_EQ(TipCount(312), 2);
}

TEST_F(BuffTest, AReplaceFlagKeepsTheEffectOutOfItsExclusionGroup)
{
    // "Else" in the replacement rules means "without that flag": an effect that replaces by
    // caster is neither blocked nor removed by its group.
    TwoUnits();
    EffectBase high = BuffWorld::Effect(7001, 1, 1050);
    high.m_exclusionGroup = 3;
    high.m_priority = 9;
    high.m_baseDuration = 10;
    EffectBase byCaster = high;
    byCaster.m_id = 7002;
    byCaster.m_priority = 1;
    byCaster.m_replaceSameCaster = true;
    BuffWorld::Put(high);
    BuffWorld::Put(byCaster);
    w.Add(2, 7001, 1);
    w.Add(2, 7002, 1);
    EXPECT_EQ(w.Count(2), 2u);
}

TEST_F(BuffTest, SameTypeReplacesOnlyWithEqualAttributeChanges)
{
    TwoUnits();
    EffectBase a = BuffWorld::Effect(7001, 1, 1050);
    a.m_replaceSameType = true;
    a.m_attrChanges = {{2, true}};
    EffectBase b = a;
    b.m_id = 7002;
    EffectBase c = a;
    c.m_id = 7003;
    c.m_attrChanges = {{2, false}};
    BuffWorld::Put(a);
    BuffWorld::Put(b);
    BuffWorld::Put(c);

    w.Add(2, 7001, 1);
    w.Add(2, 7002, 3);
    ASSERT_EQ(w.Count(2), 1u);
    EXPECT_EQ(w.buffs.GetBuffs(2)[0]->m_nEffectId, 7002);
    w.Add(2, 7003, 3);
    EXPECT_EQ(w.Count(2), 2u);
}

TEST_F(BuffTest, ExclusionGroupByPriority)
{
    struct Case {
        int32_t newPriority;
        bool added;
        bool existingKept;
    };
    const Case cases[] = {{1, false, true}, {3, true, false}, {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "new priority " << c.newPriority);
        BuffWorld world;
        FakeCharacter& holder = world.AddUnit(2, 1, 200, 100);
        // The existing record: a side change (its start and its end move the holder) with a
        // colour.
        EffectBase existing = BuffWorld::Effect(7001, 1, 1016);
        existing.m_exclusionGroup = 3;
        existing.m_priority = 2;
        existing.m_baseDuration = 10;
        EffectBase fresh = BuffWorld::Effect(7002, 1, 1051);
        fresh.m_exclusionGroup = 3;
        fresh.m_priority = c.newPriority;
        BuffWorld::Put(existing);
        BuffWorld::Put(fresh);
        world.Add(2, 7001, 1, true);     // cast by side 0 on a side-1 unit
        ASSERT_EQ(holder.GetSide(), 2);
        ASSERT_TRUE(holder.HasColor(0x2000000));

        world.Add(2, 7002, 1);
        std::vector<int32_t> ids;
        for (BuffData* record : world.buffs.GetBuffs(2))
            ids.push_back(record->m_nEffectId);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 7002), c.added ? 1 : 0);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 7001), c.existingKept ? 1 : 0);
        // The end action ran, and the colour went with its record.
        EXPECT_EQ(holder.GetSide(), c.existingKept ? 2 : 1);
        EXPECT_EQ(holder.HasColor(0x2000000), c.existingKept);
    }
}

TEST_F(BuffTest, BlockedEffectStillRemovesTheLowerRecordsAfterTheBlocker)
{
    TwoUnits();
    EffectBase high = BuffWorld::Effect(7001, 1, 1050);
    high.m_exclusionGroup = 3;
    high.m_priority = 5;
    EffectBase low = high;
    low.m_id = 7002;
    low.m_priority = 1;
    EffectBase fresh = high;
    fresh.m_id = 7003;
    fresh.m_priority = 3;
    BuffWorld::Put(high);
    BuffWorld::Put(low);
    BuffWorld::Put(fresh);
    w.Add(2, 7001, 1);
    w.Add(2, 7002, 1);

    // The data relies on it: the unit loses the low record and gains nothing.
    w.Add(2, 7003, 1);
    ASSERT_EQ(w.Count(2), 1u);
    EXPECT_EQ(w.buffs.GetBuffs(2)[0]->m_nEffectId, 7001);
}

// ---------------------------------------------------------------- immunity and chance

TEST_F(BuffTest, ImmunityTakesNoDraw)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t type;
        uint64_t colour;
        uint32_t antiBuff;
        bool building;
        bool added;
        uint64_t draws;
    };
    const Case cases[] = {
        {"debuff against 0x40", 2, 1050, 0x40, 0, false, false, 0},
        {"1011 against anti-buff 256", 2, 1011, 0, 256, false, false, 0},
        {"building", 1, 1050, 0, 0, true, false, 0},
        {"debuff against invincible", 2, 1050, 0x8000000, 0, false, false, 0},
        {"buff against 0x40", 1, 1050, 0x40, 0, false, true, 1},
        {"1011 against another anti-buff bit", 2, 1011, 0, 128, false, true, 1},
        {"revive takes no roll", 1, 1034, 0, 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuffWorld world;
        FakeCharacter& unit = world.AddUnit(2, 1, 200, 100);
        if (c.colour)
            unit.GetBodyColor().AddColor(c.colour);
        unit.SetAntiBuffFlag(c.antiBuff);
        unit.SetBuild(c.building);
        BuffWorld::Put(BuffWorld::Effect(7001, c.kind, c.type));
        const uint64_t before = world.Draws();
        world.Add(2, 7001, 0);
        EXPECT_EQ(world.Count(2), c.added ? 1u : 0u);
        EXPECT_EQ(world.Draws() - before, c.draws);
    }
}

TEST_F(BuffTest, ZeroChanceHoldsOnlyWhenTheDrawIsExactlyZero)
{
    // In the stream of seed [661] the draw after the first 14017 is exactly 0.
    BuffWorld world("[661]");
    world.AddUnit(2, 1, 200, 100);
    EffectBase never = BuffWorld::Effect(7001, 1, 1050);
    never.m_baseChance = 0;
    never.m_baseDuration = 5;
    BuffWorld::Put(never);
    for (int i = 0; i < 14017; ++i)
        world.world.map.State().m_random.NextWord();
    world.Add(2, 7001, 0);
    EXPECT_EQ(world.Count(2), 1u);
    world.Add(2, 7001, 0);
    EXPECT_EQ(world.Count(2), 1u);
}

TEST_F(BuffTest, SideChangeChanceFallsWithTheLevelGapDownToTheFloor)
{
    // Base chance 10000; each level of gap above the effect's level takes 3000; the second
    // rule's 2500 is the floor. Every roll is checked against a reference stream.
    struct Case {
        int32_t unitLevel;
        float chance;
    };
    const Case cases[] = {{5, 10000}, {4, 10000}, {6, 7000}, {8, 2500}, {20, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit level " << c.unitLevel);
        BuffWorld world("[5,5]");
        BattleRandom reference;
        reference.SetMapRandSeed("[5,5]");
        FakeCharacter& unit = world.AddUnit(2, 1, 200, 100);
        unit.SetLevel(c.unitLevel);
        EffectBase change = BuffWorld::Effect(7001, 2, 1016);
        change.m_rules = {Rule(3000)};
        change.m_secondRules = {Rule(2500)};
        BuffWorld::Put(change);
        int held = 0;
        int expected = 0;
        for (int i = 0; i < 200; ++i) {
            world.buffs.AddBuff(2, 0, 7001, 0, 5, DamagetResult(), 0, false, false, 1, nullptr, 0, 0);
            held += int(world.Count(2));
            expected += c.chance >= reference.GetMapRand_0_1() * 10000.0f ? 1 : 0;
            world.buffs.RemoveCharBuff(2);
        }
        EXPECT_EQ(held, expected);
        EXPECT_EQ(world.Draws(), reference.GetDrawCount());
    }
}

// ---------------------------------------------------------------- timing

TEST_F(BuffTest, ADurationEndsInTheFirstFrameAfterIt)
{
    TwoUnits();
    EffectBase rate = BuffWorld::Effect(7001, 1, 1050);
    rate.m_baseDuration = 3;
    rate.m_rules = {Rule(100)};
    rate.m_secondRules = {Rule(0)};
    BuffWorld::Put(rate);
    w.RunTo(100);
    w.Add(2, 7001, 1, true);
    ASSERT_EQ(w.Unit(2).GetRealBuffHappenRate(), 100);

    w.RunTo(190);
    EXPECT_EQ(w.Count(2), 1u);
    w.RunTo(191);
    EXPECT_EQ(w.Count(2), 0u);
    EXPECT_EQ(w.Unit(2).GetRealBuffHappenRate(), 0);   // end action once
    w.RunTo(200);
    EXPECT_EQ(w.Unit(2).GetRealBuffHappenRate(), 0);
}

TEST_F(BuffTest, DamageOverTimeTicksWithItsHurtKindAndExpiresOnTime)
{
    TwoUnits();
    EffectBase dot = BuffWorld::Effect(7001, 2, 1001);
    dot.m_baseDuration = 6;
    dot.m_tickCount = 3;
    dot.m_rules = {Rule(50)};
    BuffWorld::Put(dot);

    w.Add(2, 7001, 1, true);          // started on adding, at frame 0
    w.RunTo(181);
    EXPECT_EQ(HitFrames(2, 312), (std::vector<uint32_t>{0, 60, 120}));
    EXPECT_EQ(w.Unit(2).GetHp(), 1000 - 3 * 50);
    EXPECT_EQ(w.Count(2), 0u);

    // Without startNow (apply mode 3) the first tick waits a period.
    w.world.mgr.reduceCalls.clear();
    w.Add(2, 7001, 1, false);
    w.RunTo(181 + 200);
    EXPECT_EQ(HitFrames(2, 312), (std::vector<uint32_t>{241, 301, 361}));
}

TEST_F(BuffTest, TicksThatKillTheirHolderLeaveNoRecordBehind)
{
    // The holder has a death action, so its death drops its buffs inside UpdateBuff; a second
    // DoT after the killing one and a unit after it in id order still step correctly.
    FakeCharacter& caster = w.AddUnit(1, 0, 100, 100);
    Quiet(caster);
    FakeCharacter& holder = w.AddHero(2, 1, 200, 100, 120);
    FakeCharacter& other = w.AddUnit(3, 1, 220, 100);
    (void)holder;
    (void)other;
    EffectBase dot = BuffWorld::Effect(7001, 2, 1001);
    dot.m_baseDuration = 6;
    dot.m_tickCount = 3;
    dot.m_rules = {Rule(50)};
    EffectBase dot2 = dot;
    dot2.m_id = 7002;
    dot2.m_effectType = 1002;
    EffectBase rate = BuffWorld::Effect(7003, 1, 1050);
    rate.m_baseDuration = 10;
    rate.m_rules = {Rule(40)};
    rate.m_secondRules = {Rule(0)};
    BuffWorld::Put(dot);
    BuffWorld::Put(dot2);
    BuffWorld::Put(rate);
    w.Add(2, 7001, 1);
    w.Add(2, 7002, 1);
    w.Add(2, 7003, 1, true);
    w.Add(3, 7001, 1);

    w.RunTo(121);   // 120 hit points: dead in the second frame of ticks (four hits of 50)
    EXPECT_TRUE(w.Unit(2).IsDead());
    EXPECT_EQ(w.Count(2), 0u);
    EXPECT_EQ(w.Unit(2).GetRealBuffHappenRate(), 0);   // its records' end actions ran
    EXPECT_EQ(HitFrames(3, 312), (std::vector<uint32_t>{60, 120}));
    EXPECT_EQ(HitFrames(2, 322), (std::vector<uint32_t>{60}));  // the second DoT ticked only before the death
}

// ---------------------------------------------------------------- skill effects

TEST_F(BuffTest, ApplyModeOneEndsTheWholeCallOnAFailedRoll)
{
    // Two allied heroes are found by target rule 2; two effects are applied at once.
    for (int64_t chance : {0, 10000}) {
        SCOPED_TRACE(testing::Message() << "chance " << chance);
        BuffWorld world;
        FakeCharacter& caster = world.AddHero(1, 0, 100, 100);
        world.AddHero(2, 0, 120, 100);
        EffectBase a = BuffWorld::Effect(7001, 1, 1050, 1);
        a.m_baseChance = int32_t(chance);
        a.m_targetRule = SkillTargetRule::kAlliedHeroes;
        a.m_targetCount = 5;
        a.m_rules = {Rule(10)};
        a.m_secondRules = {Rule(0)};
        EffectBase b = a;
        b.m_id = 7002;
        BuffWorld::Put(a);
        BuffWorld::Put(b);
        BuffWorld::PutSkill(500, 1, {7001, 7002});
        const uint64_t before = world.Draws();
        world.buffs.AddSkillBuff(&caster, 500, 1, 0, 0, DamagetResult(), 0, 0);
        // Failing: one roll and nothing more. Holding: four rolls, each target raised twice,
        // no record kept.
        EXPECT_EQ(world.Draws() - before, chance == 0 ? 1u : 4u);
        EXPECT_EQ(world.Unit(1).GetRealBuffHappenRate(), chance == 0 ? 0 : 20);
        EXPECT_EQ(world.Unit(2).GetRealBuffHappenRate(), chance == 0 ? 0 : 20);
        EXPECT_EQ(world.Count(1) + world.Count(2), 0u);
    }
}

TEST_F(BuffTest, SkillEffectsMatchTheirTriggerKindAndApplyMode)
{
    FakeCharacter& caster = w.AddHero(1, 0, 100, 100);
    w.AddHero(2, 0, 120, 100);
    EffectBase start = BuffWorld::Effect(7001, 1, 1050, 2);   // add and start
    start.m_targetRule = SkillTargetRule::kAlliedHeroes;
    start.m_targetCount = 5;
    start.m_triggerKind = 3;
    start.m_baseDuration = 5;
    start.m_rules = {Rule(10)};
    start.m_secondRules = {Rule(0)};
    EffectBase later = start;                                 // add only
    later.m_id = 7002;
    later.m_applyMode = 3;
    EffectBase other = start;                                 // another trigger kind
    other.m_id = 7003;
    other.m_triggerKind = 1;
    BuffWorld::Put(start);
    BuffWorld::Put(later);
    BuffWorld::Put(other);
    BuffWorld::PutSkill(500, 1, {7001, 7002, 7003});
    w.buffs.AddSkillBuff(&caster, 500, 1, 0, 0, DamagetResult(), 3, 0);

    for (uint32_t id : {1u, 2u}) {
        std::vector<int32_t> ids;
        for (BuffData* record : w.buffs.GetBuffs(id))
            ids.push_back(record->m_nEffectId);
        EXPECT_EQ(ids, (std::vector<int32_t>{7001, 7002}));
        EXPECT_EQ(w.Unit(id).GetRealBuffHappenRate(), 10);   // only the started one acted
        EXPECT_EQ(w.buffs.GetBuffs(id)[0]->m_dwCasterId, 1u);
    }
}

TEST_F(BuffTest, PassiveSkillsGiveOnlyTheNamedUnitAndTauntsShowTheirTip)
{
    FakeCharacter& caster = w.AddHero(1, 0, 100, 100);
    w.AddHero(2, 0, 120, 100);
    w.AddHero(3, 0, 140, 100);
    EffectBase taunt = BuffWorld::Effect(7001, 1, 1035);
    taunt.m_targetRule = SkillTargetRule::kAlliedHeroes;
    taunt.m_targetCount = 5;
    taunt.m_baseDuration = 5;
    BuffWorld::Put(taunt);
    BuffWorld::PutSkill(500, 3, {7001});
    w.buffs.AddSkillBuff(&caster, 500, 1, 3, 0, DamagetResult(), 0, 0);
    EXPECT_EQ(w.Count(1) + w.Count(2), 0u);
    ASSERT_EQ(w.Count(3), 1u);
    EXPECT_TRUE(w.buffs.GetBuffs(3)[0]->m_bPassive);
    EXPECT_EQ(w.buffs.tips.front(), (TestBuffManager::Tip{1, 325, 0}));
}

// ---------------------------------------------------------------- tables

TEST(BuffTables, ColourOfEveryType)
{
    const std::pair<int32_t, uint64_t> colours[] = {
        {1001, 0x4},         {1002, 0x8},         {1003, 0x20},        {1004, 0x40000},     {1010, 0x1},
        {1011, 0x2},         {1012, 0x10},        {1013, 0x80},        {1014, 0x200},       {1015, 0x400},
        {1016, 0x2000000},   {1017, 0x8000000},   {1018, 0x100},       {1019, 0x40},        {1022, 0x800},
        {1023, 0x2000},      {1027, 0x800000},    {1028, 0x4000},      {1029, 0x8000},      {1030, 0x10000},
        {1031, 0x20000},     {1033, 0x40000000},  {1034, 0x100000},    {1035, 0x1000000},   {1041, 0x800000000},
        {1042, 0x4000000},   {1052, 0x20000000},  {1060, 0x80000000},  {1061, 0x100000000}, {1062, 0x200000000},
        {1064, 0x400000000}, {1065, 0x1000000000}, {1005, 0},          {1066, 0},           {999, 0},
        {1032, 0},           {1063, 0},
    };
    for (const auto& c : colours)
        EXPECT_EQ(InterfaceBuffManager::BuffIDToBodyColor(c.first), c.second) << c.first;
}

TEST(BuffTables, TipOnAdding)
{
    const std::pair<int32_t, int32_t> tips[] = {
        {1001, 312}, {1002, 322}, {1003, 324}, {1009, 317}, {1010, 320}, {1011, 340}, {1012, 302},
        {1013, 326}, {1014, 332}, {1015, 339}, {1017, 352}, {1018, 342}, {1019, 313}, {1022, 307},
        {1023, 307}, {1027, 307}, {1004, 0},   {1028, 0},   {1035, 0},
    };
    for (const auto& t : tips)
        EXPECT_EQ(InterfaceBuffManager::GetAddBuffTip(t.first), t.second) << t.first;
}

TEST_F(BuffTest, OnlyHeroesShowTheAddingTip)
{
    TwoUnits();
    w.AddHero(3, 1, 220, 100);
    EffectBase dot = BuffWorld::Effect(7001, 2, 1001);
    dot.m_baseDuration = 5;
    BuffWorld::Put(dot);
    w.Add(2, 7001, 1);
    w.Add(3, 7001, 1);
    ASSERT_EQ(w.buffs.tips.size(), 1u);
    EXPECT_EQ(w.buffs.tips[0], (TestBuffManager::Tip{3, 312, 0}));
}

// ---------------------------------------------------------------- halos

TEST_F(BuffTest, HaloGivesItsFirstMembersWhateverTheCapacityAndLaterOnesWithRoom)
{
    FakeCharacter& owner = w.AddHero(1, 0, 100, 100);
    owner.heroId = 11;
    w.AddHero(2, 0, 120, 100);
    w.AddHero(3, 0, 140, 100);
    CharBase base;
    base.m_id = 11;
    base.m_jiNeng2Skill = 600;
    g_Config.PutCharBase(base);
    owner.SetExtraSkills(600, 2, 0, 0);
    EffectBase aura = BuffWorld::Effect(7001, 1, 1050);
    aura.m_triggerKind = 4;
    aura.m_targetRule = SkillTargetRule::kAlliedHeroes;
    aura.m_targetCount = 5;
    aura.m_haloCapacity = 2;
    aura.m_baseDuration = 1000;
    aura.m_rules = {Rule(10)};
    aura.m_levelRules = {Rule(5)};
    aura.m_secondRules = {Rule(0)};
    BuffWorld::Put(aura);
    BuffWorld::PutSkill(600, 3, {7001});

    w.buffs.CreateHalo(&owner, 0);
    ASSERT_EQ(w.buffs.GetHalos().size(), 1u);
    EXPECT_EQ(w.buffs.GetHalos()[0].m_nCount, 3);   // above its capacity of 2
    for (uint32_t id : {1u, 2u, 3u}) {
        ASSERT_EQ(w.Count(id), 1u);
        EXPECT_TRUE(w.buffs.GetBuffs(id)[0]->m_bPassive);
        EXPECT_EQ(w.buffs.GetBuffs(id)[0]->m_vecRules[0].flat, 20);   // level 2
    }
    // A unit created later joins only a halo with room.
    FakeCharacter& late = w.AddHero(4, 0, 160, 100);
    w.buffs.CreateHalo(&late, 0);
    EXPECT_EQ(w.Count(4), 0u);

    w.buffs.RemoveHalo(&owner);
    EXPECT_TRUE(w.buffs.GetHalos().empty());
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_EQ(w.Count(id), 0u);
}

TEST_F(BuffTest, ALaterUnitJoinsAHaloWithRoomThatReachesIt)
{
    FakeCharacter& owner = w.AddHero(1, 0, 100, 100);
    owner.heroId = 11;
    CharBase base;
    base.m_id = 11;
    base.m_jiNeng5Skill = 600;
    g_Config.PutCharBase(base);
    owner.SetExtraSkills(0, 0, 600, 1);
    EffectBase aura = BuffWorld::Effect(7001, 1, 1050);
    aura.m_triggerKind = 4;
    aura.m_targetRule = SkillTargetRule::kAlliedHeroes;
    aura.m_targetCount = 5;
    aura.m_haloCapacity = 3;
    aura.m_baseDuration = 1000;
    BuffWorld::Put(aura);
    BuffWorld::PutSkill(600, 3, {7001});
    w.buffs.CreateHalo(&owner, 0);
    ASSERT_EQ(w.buffs.GetHalos()[0].m_nCount, 1);

    FakeCharacter& ally = w.AddHero(2, 0, 120, 100);
    FakeCharacter& enemy = w.AddHero(3, 1, 140, 100);
    w.buffs.CreateHalo(&ally, 0);
    w.buffs.CreateHalo(&enemy, 0);
    w.buffs.CreateHalo(&ally, 0);   // already listed: not given twice
    EXPECT_EQ(w.Count(2), 1u);
    EXPECT_EQ(w.Count(3), 0u);
    EXPECT_EQ(w.buffs.GetHalos()[0].m_vecIds, (std::vector<uint32_t>{1, 2}));
}

TEST_F(BuffTest, SoulEffectsTakeTheSoulRowRules)
{
    FakeCharacter& hero = w.AddHero(1, 0, 100, 100);
    EffectBase soul = BuffWorld::Effect(7001, 1, 1064);
    soul.m_triggerKind = 4;
    soul.m_applyMode = 3;
    soul.m_baseDuration = 1000;
    soul.m_rules = {Rule(1)};
    BuffWorld::Put(soul);
    BuffWorld::PutSkill(800, 6, {7001});
    ZhanHunData row;
    row.m_a = 40;
    row.m_b = 2;
    row.m_rules = {Rule(1500)};
    row.m_value = 800;
    g_Config.PutZhanHunData(row);

    w.buffs.CreateZhanHun(&hero, {{40, 2}, {41, 1}});
    EXPECT_EQ(hero.GetZhanHunList().size(), 2u);
    EXPECT_EQ(w.buffs.GetZhanHunLianJiRate(&hero), 1500);
}

// ---------------------------------------------------------------- same seed, same battle

TEST(BuffDeterminism, SameSeedSameBattle)
{
    auto run = [](const char* seed) {
        BuffWorld w(seed);
        w.AddUnit(1, 0, 100, 100);
        w.AddHero(2, 1, 200, 100, 600);
        w.AddHero(3, 1, 220, 100, 600);
        EffectBase dot = BuffWorld::Effect(7001, 2, 1001);
        dot.m_baseChance = 6000;
        dot.m_baseDuration = 4;
        dot.m_tickCount = 4;
        dot.m_rules = {Rule(40, 5000)};
        EffectBase shield = BuffWorld::Effect(7002, 1, 1022, 2);
        shield.m_baseChance = 5000;
        shield.m_baseDuration = 3;
        shield.m_rules = {Rule(60)};
        BuffWorld::Put(dot);
        BuffWorld::Put(shield);
        std::vector<int64_t> trace;
        for (uint32_t f = 1; f <= 400; ++f) {
            if (f % 37 == 0)
                for (uint32_t id : {2u, 3u})
                    w.Add(id, 7001, 1, true);
            if (f % 53 == 0)
                w.Add(3, 7002, 3, true);
            w.RunTo(f);
            trace.push_back(w.Unit(2).GetHp());
            trace.push_back(w.Unit(3).GetHp());
            trace.push_back(int64_t(w.Count(2) * 100 + w.Count(3)));
        }
        trace.push_back(int64_t(w.Draws()));
        return trace;
    };
    const std::vector<int64_t> first = run("[7,7]");
    EXPECT_EQ(first, run("[7,7]"));
    EXPECT_NE(first, run("[8,7]"));
}

} // namespace
