// Buff effects: shields and their burst, area damage on the block grid, revives, side changes,
// durations, transfers, shared heals, the damage hooks' arithmetic and their wiring into the
// damage manager and the unit's hit points, and effect rows whose rule lists are empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BuffWorld.h"
#include "CharFightAttribute.h"
#include "ConfigData.h"

using namespace testsupport;

namespace {

class BuffEffectTest : public ::testing::Test {
protected:
    FakeCharacter& Unit(uint32_t id, int side, int32_t x, int32_t y, int64_t hp = 1000)
    {
        FakeCharacter& unit = w.AddUnit(id, side, x, y, hp);
        w.world.damage.GetFightAttr(id)->current.nCritRate = -10000;
        return unit;
    }
    // Damage of `amount` from 1 to `target` through the damage manager (no roll decides it).
    DamagetResult Hit(uint32_t target, int64_t amount)
    {
        w.world.damage.rolls = {0.5f};
        return w.world.damage.CalFightDamage(1, target, Rule(amount), false, 200, 0, 0, false);
    }
    // (code, amount, attacker) of every change of hit points of `target`.
    std::vector<std::tuple<int, int64_t, uint32_t>> Changes(uint32_t target) const
    {
        std::vector<std::tuple<int, int64_t, uint32_t>> out;
        for (const auto& call : w.world.mgr.reduceCalls)
            if (call.target == target)
                out.emplace_back(call.code, call.amount, call.attacker);
        return out;
    }
    int64_t Immediate(uint32_t holder, uint32_t caster, int32_t type, std::vector<DamageRule> rules,
                      std::vector<DamageRule> second, int32_t effectId = 0, int32_t hitValue = 0)
    {
        DamagetResult hit;
        hit.value = hitValue;
        return w.buffs.StartBuff(holder, 0, effectId, 1, hit, caster, type, rules, second, {}, true, 0, false, {});
    }

    BuffWorld w;
};

// ---------------------------------------------------------------- shields

TEST_F(BuffEffectTest, ShieldAbsorbsThenBreaksAndEndsInTheNextFrame)
{
    Unit(1, 0, 100, 100);
    FakeCharacter& holder = Unit(2, 1, 200, 100);
    EffectBase shield = BuffWorld::Effect(7001, 1, 1022);
    shield.m_baseDuration = 10;
    shield.m_rules = {Rule(300)};
    BuffWorld::Put(shield);
    w.Add(2, 7001, 2, true);
    ASSERT_TRUE(holder.HasReduceShield());

    EXPECT_EQ(Hit(2, 120).value, 0);
    EXPECT_EQ(holder.GetHp(), 1000);
    EXPECT_EQ(w.buffs.tips.back(), (TestBuffManager::Tip{2, 319, 120}));
    EXPECT_EQ(Hit(2, 250).value, 70);
    EXPECT_EQ(holder.GetHp(), 930);
    EXPECT_EQ(w.buffs.tips.back(), (TestBuffManager::Tip{2, 319, 180}));
    EXPECT_EQ(w.buffs.GetBuffs(2)[0]->m_nDuration, 0);

    w.RunTo(1);
    EXPECT_EQ(w.Count(2), 0u);
    EXPECT_FALSE(holder.HasReduceShield());
}

TEST_F(BuffEffectTest, ReducingShieldTakesItsShareOfEveryHit)
{
    Unit(1, 0, 100, 100);
    Unit(2, 1, 200, 100);
    EffectBase shield = BuffWorld::Effect(7001, 1, 1023);
    shield.m_baseDuration = 10;
    shield.m_rules = {Rule(10, 5000)};
    BuffWorld::Put(shield);
    w.Add(2, 7001, 2, true);
    EXPECT_EQ(w.buffs.DealAdjustDamage(2, 100), 40);   // 100 x 50 % + 10 absorbed
    EXPECT_EQ(w.buffs.DealAdjustDamage(2, 20), 0);     // 20 <= 20
    EXPECT_EQ(w.buffs.tips.back(), (TestBuffManager::Tip{2, 319, 20}));
    EXPECT_EQ(w.Count(2), 1u);                          // it never breaks
}

TEST_F(BuffEffectTest, BurstingShieldSharesWhatItAbsorbedAmongTheCastersEnemies)
{
    Unit(1, 0, 100, 100);
    Unit(4, 0, 120, 100);
    FakeCharacter& building = Unit(5, 0, 140, 100);
    building.SetBuild(true);
    Unit(2, 1, 200, 100);
    Unit(3, 1, 220, 100);    // the shield's caster
    EffectBase shield = BuffWorld::Effect(7001, 1, 1027);
    shield.m_baseDuration = 2;
    shield.m_rules = {Rule(300)};
    shield.m_secondRules = {Rule(10, 5000)};
    BuffWorld::Put(shield);
    w.Add(2, 7001, 3, true);
    EXPECT_EQ(Hit(2, 120).value, 0);
    w.world.mgr.reduceCalls.clear();

    w.RunTo(61);
    // (120 absorbed x 50 % + 10) / 2 enemies, the building left out.
    using Change = std::tuple<int, int64_t, uint32_t>;
    EXPECT_EQ(Changes(1), (std::vector<Change>{{204, 35, 3}}));
    EXPECT_EQ(Changes(4), (std::vector<Change>{{204, 35, 3}}));
    EXPECT_TRUE(Changes(5).empty());
    EXPECT_EQ(w.buffs.tips.back(), (TestBuffManager::Tip{2, 328, 0}));
}

TEST_F(BuffEffectTest, BurstWithoutEnemiesDealsNothing)
{
    Unit(2, 1, 200, 100);
    Unit(3, 1, 220, 100);
    EffectBase shield = BuffWorld::Effect(7001, 1, 1027);
    shield.m_baseDuration = 1;
    shield.m_rules = {Rule(300)};
    shield.m_secondRules = {Rule(10, 5000)};
    BuffWorld::Put(shield);
    w.Add(2, 7001, 3, true);
    w.RunTo(31);
    EXPECT_EQ(w.Count(2), 0u);
    EXPECT_TRUE(w.world.mgr.reduceCalls.empty());
}

TEST_F(BuffEffectTest, DeathRunsTheEndActionsButNoBurst)
{
    Unit(1, 0, 100, 100);
    FakeCharacter& holder = w.AddHero(2, 1, 200, 100);
    Unit(3, 1, 220, 100);
    EffectBase shield = BuffWorld::Effect(7001, 1, 1027);
    shield.m_baseDuration = 10;
    shield.m_rules = {Rule(300)};
    shield.m_secondRules = {Rule(10, 5000)};
    EffectBase rate = BuffWorld::Effect(7002, 1, 1050);
    rate.m_baseDuration = 10;
    rate.m_rules = {Rule(70)};
    rate.m_secondRules = {Rule(0)};
    BuffWorld::Put(shield);
    BuffWorld::Put(rate);
    w.Add(2, 7001, 3, true);
    w.Add(2, 7002, 3, true);
    ASSERT_EQ(holder.GetRealBuffHappenRate(), 70);

    w.world.mgr.PXReduceHp(0, 5000, 2, 1, 0.0f, true);
    EXPECT_TRUE(holder.IsDead());
    EXPECT_EQ(w.Count(2), 0u);
    EXPECT_EQ(holder.GetRealBuffHappenRate(), 0);
    EXPECT_FALSE(holder.HasColor(0x800000));
    EXPECT_TRUE(Changes(1).empty());
}

TEST_F(BuffEffectTest, BurstThatKillsDuringAReplacementOrAnExpiryLeavesEveryListSound)
{
    FakeCharacter& enemy = w.AddHero(1, 0, 100, 100, 30);
    FakeCharacter& late = w.AddHero(9, 0, 120, 100, 30);
    w.AddUnit(2, 1, 200, 100);
    w.AddUnit(3, 1, 220, 100);   // the shields' caster
    EffectBase shield = BuffWorld::Effect(7001, 1, 1027);
    shield.m_replaceSameCaster = true;
    shield.m_baseDuration = 1;
    shield.m_rules = {Rule(300)};
    shield.m_secondRules = {Rule(60)};
    EffectBase dot = BuffWorld::Effect(7002, 2, 1001);
    dot.m_baseDuration = 10;
    dot.m_tickCount = 10;
    dot.m_rules = {Rule(1)};
    BuffWorld::Put(shield);
    BuffWorld::Put(dot);
    w.Add(1, 7002, 2);
    w.Add(9, 7002, 2);

    // The replaced shield bursts inside the adding scan: 60 / 2 enemies kills both.
    w.Add(2, 7001, 3, true);
    w.Add(2, 7001, 3, true);
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_TRUE(late.IsDead());
    EXPECT_EQ(w.Count(1), 0u);
    EXPECT_EQ(w.Count(9), 0u);
    EXPECT_EQ(w.Count(2), 1u);

    // The new one bursts on expiry inside UpdateBuff, on nobody left.
    w.world.mgr.reduceCalls.clear();
    w.RunTo(31);
    EXPECT_EQ(w.Count(2), 0u);
    EXPECT_TRUE(w.world.mgr.reduceCalls.empty());
}

// ---------------------------------------------------------------- area damage

TEST_F(BuffEffectTest, AreaDamageSkipsTheHoldersColumnAndHitsItsRowTwice)
{
    // Blocks of 20 pixels; the holder stands in block (10, 10).
    Unit(1, 0, 30, 210);                      // caster, side 0
    Unit(2, 1, 210, 210);                     // holder
    Unit(3, 1, 230, 210);                     // (11, 10): the holder's row
    Unit(4, 1, 210, 230);                     // (10, 11): the holder's column
    Unit(5, 1, 250, 230);                     // (12, 11)
    Unit(6, 1, 190, 210).SetBuild(true);      // (9, 10), a building
    Unit(7, 0, 190, 210);                     // (9, 10), the caster's ally
    Unit(8, 1, 290, 210);                     // (14, 10), out of reach
    EffectBase area = BuffWorld::Effect(7001, 2, 1005);
    area.m_searchMode = 2;
    area.m_searchWidth = 40;
    area.m_searchHeight = 40;
    area.m_rules = {Rule(30)};
    area.m_baseDuration = 1;
    BuffWorld::Put(area);

    w.Add(2, 7001, 1, true);
    auto hits = [&](uint32_t id) { return Changes(id).size(); };
    EXPECT_EQ(hits(3), 2u);
    EXPECT_EQ(hits(5), 1u);
    for (uint32_t id : {2u, 4u, 6u, 7u, 8u})
        EXPECT_EQ(hits(id), 0u) << id;

    // Without its caster the area hits nobody.
    w.world.mgr.reduceCalls.clear();
    w.Add(2, 7001, 99, true);
    EXPECT_TRUE(w.world.mgr.reduceCalls.empty());
}

// ---------------------------------------------------------------- revive

TEST_F(BuffEffectTest, ReviveIsSpentOnceAndHonoursItsScope)
{
    struct Case {
        int32_t scope;
        uint32_t carrier;
        bool revives;
    };
    const Case cases[] = {{2, 3, true}, {1, 2, true}, {1, 3, false}, {3, 3, true}, {3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scope " << c.scope << " carrier " << c.carrier);
        BuffWorld world;
        FakeCharacter& dying = world.AddHero(2, 1, 200, 100);
        world.AddHero(3, 1, 220, 100);
        world.AddHero(4, 0, 100, 100);    // an enemy hero never revives anyone here
        EffectBase revive = BuffWorld::Effect(7001, 1, 1034);
        revive.m_targetScope = c.scope;
        revive.m_baseDuration = 100;
        revive.m_rules = {Rule(1)};
        revive.m_secondRules = {Rule(0, 5000)};
        BuffWorld::Put(revive);
        BuffWorld::PutSkill(500, 1, {7001});
        world.Add(c.carrier, 7001, c.carrier, false, 0, 500);
        world.Add(4, 7001, 4, false, 0, 500);

        int64_t share = 0;
        EXPECT_EQ(world.buffs.DealReturnLife(&dying, share), c.revives);
        EXPECT_EQ(share, c.revives ? 5000 : 0);
        share = 0;
        EXPECT_FALSE(world.buffs.DealReturnLife(&dying, share));
    }
}

TEST_F(BuffEffectTest, AHeroKilledWithAReviveRecordReturnsAndKeepsItsRecords)
{
    Unit(1, 0, 100, 100);
    FakeCharacter& hero = w.AddHero(2, 1, 200, 100);
    EffectBase revive = BuffWorld::Effect(7001, 1, 1034);
    revive.m_targetScope = 1;
    revive.m_baseDuration = 100;
    revive.m_rules = {Rule(1)};
    revive.m_secondRules = {Rule(0, 3000)};
    BuffWorld::Put(revive);
    BuffWorld::PutSkill(500, 1, {7001});
    w.Add(2, 7001, 2, false, 0, 500);

    w.world.mgr.PXReduceHp(0, 5000, 2, 1, 0.0f, true);
    EXPECT_TRUE(hero.IsWillReturnLife());
    EXPECT_EQ(hero.GetReliveHp(), 3000);
    ASSERT_EQ(w.Count(2), 1u);
    EXPECT_EQ(w.buffs.GetBuffs(2)[0]->m_vecRules[0].flat, 0);
}

// ---------------------------------------------------------------- side change

TEST_F(BuffEffectTest, SideChangeMovesTheBlocksAndComesBack)
{
    FakeCharacter& hero = w.AddHero(2, 0, 210, 210);
    EffectBase change = BuffWorld::Effect(7001, 2, 1016);
    change.m_baseDuration = 1;
    BuffWorld::Put(change);

    // A record of the holder's own side changes nothing.
    w.buffs.AddBuff(2, 0, 7001, 0, 0, DamagetResult(), 0, true, false, 0, nullptr, 0, 0);
    EXPECT_EQ(hero.GetSide(), 0);
    w.buffs.RemoveCharBuff(2);
    EXPECT_EQ(hero.GetSide(), 0);

    w.world.map.calls.clear();
    w.buffs.AddBuff(2, 0, 7001, 0, 0, DamagetResult(), 0, true, false, 1, nullptr, 0, 0);
    EXPECT_EQ(hero.GetSide(), 3);
    EXPECT_EQ(w.buffs.tips.back(), (TestBuffManager::Tip{2, 341, 0}));
    w.RunTo(31);
    EXPECT_EQ(hero.GetSide(), 0);
    const CallLog expected = {"AddMapBlock(0,0,10,10,-1,0)", "AddMapBlock(3,0,10,10,1,0)",
                              "AddMapBlock(3,0,10,10,-1,0)", "AddMapBlock(0,0,10,10,1,0)"};
    CallLog blocks;
    for (const std::string& call : w.world.map.calls)
        if (call.rfind("AddMapBlock", 0) == 0)
            blocks.push_back(call);
    EXPECT_EQ(blocks, expected);
}

// ---------------------------------------------------------------- durations, dispels, transfers

TEST_F(BuffEffectTest, DurationsShiftByTheSecondRule)
{
    struct Case {
        DamageRule r1;
        int32_t debuffA, debuffB, buff;
    };
    // Debuffs of 5 and 2 seconds, a buff of 5, S1 flat 3.
    const Case cases[] = {
        {Rule(2), 2, 0, 5},       // debuffs lose 3, not below 0
        {Rule(1), 5, 2, 2},       // buffs lose 3
        {Rule(0), 5, 2, 8},       // buffs gain 3
        {Rule(2, 1), 5, 2, 8},    // a percent above 0 gains, for buffs
        {Rule(0, 2), 8, 5, 5},    // and for debuffs when it is 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flat " << c.r1.flat << " percent " << c.r1.percent);
        BuffWorld world;
        world.AddUnit(2, 1, 200, 100);
        EffectBase debuffA = BuffWorld::Effect(7001, 2, 1050);
        debuffA.m_baseDuration = 5;
        EffectBase debuffB = debuffA;
        debuffB.m_id = 7002;
        debuffB.m_baseDuration = 2;
        EffectBase buff = BuffWorld::Effect(7003, 1, 1051);
        buff.m_baseDuration = 5;
        BuffWorld::Put(debuffA);
        BuffWorld::Put(debuffB);
        BuffWorld::Put(buff);
        world.Add(2, 7001, 1);
        world.Add(2, 7002, 1);
        world.Add(2, 7003, 1);
        std::vector<DamageRule> r = {c.r1};
        std::vector<DamageRule> s = {Rule(3)};
        world.buffs.StartBuff(2, 0, 0, 1, DamagetResult(), 1, 1040, r, s, {}, true, 0, false, {});
        const auto records = world.buffs.GetBuffs(2);
        EXPECT_EQ(records[0]->m_nDuration, c.debuffA);
        EXPECT_EQ(records[1]->m_nDuration, c.debuffB);
        EXPECT_EQ(records[2]->m_nDuration, c.buff);
    }
}

TEST_F(BuffEffectTest, DispelEndsTheFirstDebuffs)
{
    Unit(2, 1, 200, 100);
    for (int32_t id : {7001, 7002, 7003}) {
        EffectBase debuff = BuffWorld::Effect(id, id == 7002 ? 1 : 2, 1050);
        debuff.m_baseDuration = 5;
        BuffWorld::Put(debuff);
        w.Add(2, id, 1);
    }
    EffectBase extra = BuffWorld::Effect(7004, 2, 1050);
    extra.m_baseDuration = 5;
    BuffWorld::Put(extra);
    w.Add(2, 7004, 1);
    Immediate(2, 1, 1036, {Rule(2)}, {});
    const auto records = w.buffs.GetBuffs(2);
    EXPECT_EQ(records[0]->m_nDuration, 0);
    EXPECT_EQ(records[1]->m_nDuration, 5);   // a buff
    EXPECT_EQ(records[2]->m_nDuration, 0);
    EXPECT_EQ(records[3]->m_nDuration, 5);
    EXPECT_EQ(w.buffs.tips.back(), (TestBuffManager::Tip{2, 336, 0}));
}

TEST_F(BuffEffectTest, TransferTakesADebuffFromADrawnEnemyHero)
{
    w.AddHero(1, 0, 100, 100);
    w.AddHero(2, 1, 200, 100);
    EffectBase debuff = BuffWorld::Effect(7001, 2, 1050);
    debuff.m_baseDuration = 5;
    debuff.m_attrChanges = {{2, true}};
    BuffWorld::Put(debuff);
    w.Add(1, 7001, 9);

    const uint64_t before = w.Draws();
    Immediate(2, 2, 1032, {Rule(2)}, {});
    EXPECT_EQ(w.Draws() - before, 2u);   // the enemy, then the added effect's chance
    EXPECT_EQ(w.buffs.GetBuffs(1)[0]->m_nDuration, 0);
    ASSERT_EQ(w.Count(2), 1u);
    EXPECT_EQ(w.buffs.GetBuffs(2)[0]->m_nEffectId, 7001);
    EXPECT_EQ(w.buffs.GetBuffs(2)[0]->m_dwCasterId, 9u);
    EXPECT_TRUE(w.buffs.GetBuffs(2)[0]->m_vecAttrChanges.empty());
}

TEST_F(BuffEffectTest, TransferWithoutADebuffOrAnEnemyDoesNothing)
{
    w.AddHero(2, 1, 200, 100);
    uint64_t before = w.Draws();
    Immediate(2, 2, 1032, {Rule(2)}, {});
    EXPECT_EQ(w.Draws() - before, 0u);   // no enemy hero: no draw

    w.AddHero(1, 0, 100, 100);
    before = w.Draws();
    Immediate(2, 2, 1032, {Rule(2)}, {});
    EXPECT_EQ(w.Draws() - before, 1u);
    EXPECT_EQ(w.Count(1) + w.Count(2), 0u);
}

TEST_F(BuffEffectTest, TransferGivesTheHoldersFirstBuffWithItsShieldRefilled)
{
    w.AddHero(1, 0, 100, 100);
    w.AddHero(2, 1, 200, 100);
    EffectBase shield = BuffWorld::Effect(7001, 1, 1027, 3);
    shield.m_baseDuration = 5;
    shield.m_rules = {Rule(300)};
    BuffWorld::Put(shield);
    w.Add(2, 7001, 2, true);
    w.buffs.DealAdjustDamage(2, 100);
    ASSERT_EQ(w.buffs.GetBuffs(2)[0]->m_vecRules[0].flat, 200);

    Immediate(2, 2, 1032, {Rule(1)}, {});
    EXPECT_EQ(w.buffs.GetBuffs(2)[0]->m_nDuration, 0);
    EXPECT_EQ(w.buffs.GetBuffs(2)[0]->m_vecRules[0].flat, 300);
    ASSERT_EQ(w.Count(1), 1u);
    EXPECT_EQ(w.buffs.GetBuffs(1)[0]->m_nEffectId, 7001);
}

// ---------------------------------------------------------------- heals, anger, execution

TEST_F(BuffEffectTest, SharedHealSplitsAmongTheAcceptedAlliesWithTheHolderAsHealer)
{
    w.AddHero(2, 1, 200, 100);
    w.AddHero(3, 1, 220, 100);
    w.AddHero(4, 1, 240, 100).SetEnable(false);   // not accepted
    w.AddHero(5, 0, 100, 100);                    // an enemy
    for (uint32_t id : {2u, 3u, 4u, 5u})
        w.Unit(id).SetHp(500);
    Immediate(2, 5, 1025, {Rule(30, 10000)}, {}, 0, 270);
    using Change = std::tuple<int, int64_t, uint32_t>;
    EXPECT_EQ(Changes(2), (std::vector<Change>{{207, -150, 2}}));
    EXPECT_EQ(Changes(3), (std::vector<Change>{{207, -150, 2}}));
    EXPECT_TRUE(Changes(4).empty());
    EXPECT_TRUE(Changes(5).empty());

    // Nobody accepted: nothing, and no division by zero.
    w.world.mgr.reduceCalls.clear();
    w.Unit(2).SetEnable(false);
    w.Unit(3).SetEnable(false);
    Immediate(2, 5, 1025, {Rule(30, 10000)}, {}, 0, 270);
    EXPECT_TRUE(w.world.mgr.reduceCalls.empty());
}

TEST_F(BuffEffectTest, AngerAndExecution)
{
    FakeCharacter& caster = w.AddHero(1, 0, 100, 100);
    FakeCharacter& holder = w.AddHero(2, 1, 200, 100);
    holder.SetAnger(500);
    Immediate(2, 1, 1020, {Rule(5, 1000)}, {});
    EXPECT_EQ(holder.GetAnger(), 605);
    Immediate(2, 1, 1021, {Rule(5, 1000)}, {});
    EXPECT_EQ(holder.GetAnger(), 500);
    EXPECT_EQ(w.buffs.tips.back(), (TestBuffManager::Tip{2, 315, 0}));

    // Execution below 20 % of the maximum.
    holder.SetHp(250);
    Immediate(2, 1, 1008, {Rule(0, 0, 2000)}, {});
    EXPECT_FALSE(holder.IsDead());
    holder.SetHp(150);
    Immediate(2, 1, 1008, {Rule(0, 0, 2000)}, {});
    EXPECT_TRUE(holder.IsDead());
    EXPECT_EQ(w.buffs.tips.back(), (TestBuffManager::Tip{caster.GetID(), 345, 0}));
}

TEST_F(BuffEffectTest, ImmediateDamageGoesToTheReturnHook)
{
    Unit(1, 0, 100, 100);
    FakeCharacter& holder = Unit(2, 1, 200, 100);
    EffectBase back = BuffWorld::Effect(7001, 1, 1028);
    back.m_baseDuration = 10;
    back.m_rules = {Rule(5, 1000)};
    BuffWorld::Put(back);
    w.Add(2, 7001, 2);
    ASSERT_TRUE(holder.HasColor(0x4000));
    EXPECT_EQ(Immediate(2, 1, 1004, {Rule(100)}, {}), 100);
    using Change = std::tuple<int, int64_t, uint32_t>;
    // 5 + 100 x 10 % sent back to the caster by the holder.
    EXPECT_EQ(Changes(1), (std::vector<Change>{{0, 15, 2}}));
}

TEST_F(BuffEffectTest, HealsByType)
{
    struct Case {
        int32_t type;
        DamageRule rule;
        uint32_t healed;
        int64_t amount;   // as handed to the character manager
        uint32_t healer;
    };
    // Holder 2 (maximum 1000), caster 1 with attack 100; the carrying hit dealt 400.
    const Case cases[] = {
        {1009, Rule(20, 5000), 2, -70, 1},           // 100 x 50 % + 20, through the heal formula
        {1024, Rule(5, 1000, 2000), 2, -305, 2},     // 10 % + 20 % of the maximum + 5
        {1043, Rule(5, 2500), 1, -105, 1},           // the caster: 5 + 400 x 25 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        BuffWorld world;
        world.AddUnit(1, 0, 100, 100).SetHp(100);
        world.AddUnit(2, 1, 200, 100).SetHp(100);
        std::vector<DamageRule> rules = {c.rule};
        std::vector<DamageRule> none;
        DamagetResult hit;
        hit.value = 400;
        world.buffs.StartBuff(2, 0, 0, 1, hit, 1, c.type, rules, none, {}, true, 0, false, {});
        ASSERT_EQ(world.world.mgr.reduceCalls.size(), 1u);
        const auto& call = world.world.mgr.reduceCalls[0];
        EXPECT_EQ(call.code, 207);
        EXPECT_EQ(call.amount, c.amount);
        EXPECT_EQ(call.target, c.healed);
        EXPECT_EQ(call.attacker, c.healer);
    }
}

TEST_F(BuffEffectTest, MaximumHitPointsRiseOnlyInBattlesOfTypeFour)
{
    for (int battleType : {1, 4}) {
        SCOPED_TRACE(battleType);
        BuffWorld world;
        world.world.map.State().m_battleType = battleType;
        FakeCharacter& holder = world.AddUnit(2, 1, 200, 100);
        holder.SetHp(600);
        std::vector<DamageRule> rules = {Rule(50, 1000)};
        std::vector<DamageRule> none;
        world.buffs.StartBuff(2, 0, 0, 1, DamagetResult(), 0, 1063, rules, none, {}, true, 0, false, {});
        EXPECT_EQ(holder.GetHpMax(), battleType == 4 ? 1150 : 1000);
        EXPECT_EQ(holder.GetHp(), battleType == 4 ? 750 : 600);
    }
}

TEST_F(BuffEffectTest, TauntMarksTheHolderItsLeaderAndTheCaster)
{
    FakeCharacter& caster = w.AddUnit(1, 0, 100, 100);
    FakeCharacter& member = w.AddUnit(2, 1, 200, 100);
    FakeCharacter& leader = w.world.MakeUnit(50, 1, 220, 100);
    w.world.mgr.AddGroupHeader(leader);
    member.SetBelongGroup(50);
    EffectBase taunt = BuffWorld::Effect(7001, 2, 1035);
    taunt.m_baseDuration = 1;
    BuffWorld::Put(taunt);
    w.Add(2, 7001, 1, true);
    EXPECT_EQ(member.GetChaoFengAttacker(), 1u);
    EXPECT_EQ(leader.GetChaoFengAttacker(), 1u);
    EXPECT_TRUE(leader.HasColor(0x1000000));
    EXPECT_TRUE(caster.IsChaoFengSrc());
    EXPECT_EQ(w.buffs.GetLastDisorderBuff(&member), 1035);

    w.RunTo(31);
    EXPECT_EQ(member.GetChaoFengAttacker(), 0u);
    EXPECT_EQ(leader.GetChaoFengAttacker(), 0u);
    EXPECT_FALSE(leader.HasColor(0x1000000));
    EXPECT_FALSE(caster.IsChaoFengSrc());
    EXPECT_EQ(w.buffs.GetLastDisorderBuff(&member), 0);
}

// ---------------------------------------------------------------- damage hooks

TEST_F(BuffEffectTest, ReCalculationAddsStepsOfTheSubjectsLostShare)
{
    struct Case {
        int32_t type;
        int64_t attackerHp, targetHp;
        int64_t hpPercent;
        int64_t expected;
    };
    const Case cases[] = {
        {1029, 500, 1000, 1000, 1550},   // the attacker lost 50 %: 5 steps of 10 + 100
        {1031, 1000, 500, 1000, 1550},   // the target lost 50 %
        {1029, 1000, 500, 1000, 1000},   // the attacker lost nothing
        {1029, 500, 1000, 0, 1000},      // a step of 0 is nothing to do
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.attackerHp << " " << c.targetHp);
        BuffWorld world;
        world.AddUnit(1, 0, 100, 100).SetHp(c.attackerHp);
        world.AddUnit(2, 1, 200, 100).SetHp(c.targetHp);
        EffectBase recalc = BuffWorld::Effect(7001, 1, c.type);
        recalc.m_baseDuration = 10;
        recalc.m_rules = {Rule(0, 0, c.hpPercent)};
        recalc.m_secondRules = {Rule(10, 1000)};
        BuffWorld::Put(recalc);
        world.Add(1, 7001, 1);
        EXPECT_EQ(world.buffs.DealReCalDamage(1, 2, 1000), c.expected);
    }
}

TEST_F(BuffEffectTest, ReCalculationIsWiredIntoTheDamage)
{
    FakeCharacter& attacker = Unit(1, 0, 100, 100);
    FakeCharacter& target = Unit(2, 1, 200, 100, 100000);
    attacker.SetHp(500);
    EffectBase recalc = BuffWorld::Effect(7001, 1, 1029);
    recalc.m_baseDuration = 10;
    recalc.m_rules = {Rule(0, 0, 1000)};
    recalc.m_secondRules = {Rule(10, 1000)};
    BuffWorld::Put(recalc);
    w.Add(1, 7001, 1);
    ASSERT_TRUE(attacker.HasColor(0x8000));
    EXPECT_EQ(Hit(2, 1000).value, 1550);
    EXPECT_EQ(target.GetHp(), 100000 - 1550);
}

TEST_F(BuffEffectTest, CrazyEyeAddsAStepPerLostShareAndItsEndTakesThemAway)
{
    Unit(1, 0, 100, 100);
    FakeCharacter& holder = Unit(2, 1, 200, 100);
    EffectBase eye = BuffWorld::Effect(7001, 1, 1030);
    eye.m_baseDuration = 2;
    eye.m_rules = {Rule(10)};
    eye.m_secondRules = {Rule(0, 0, 1000)};
    eye.m_attrChanges = {{2, true}, {3, false}};   // attack up, defence down
    BuffWorld::Put(eye);
    w.Add(2, 7001, 2);
    const AttrDetail& attr = w.world.damage.GetFightAttr(2)->current;
    ASSERT_TRUE(holder.HasColor(0x10000));

    w.world.mgr.PXReduceHp(200, 350, 2, 1, 0.0f, true);   // 1000 -> 650: 4 steps
    EXPECT_EQ(attr.nAttack, 140);
    EXPECT_EQ(attr.nDefense, -40);
    w.world.mgr.PXReduceHp(207, -350, 2, 2, 0.0f, true);  // healing adds nothing
    EXPECT_EQ(attr.nAttack, 140);
    w.world.mgr.PXReduceHp(200, 460, 2, 1, 0.0f, true);   // 1000 -> 540: 5 more
    EXPECT_EQ(attr.nAttack, 190);

    w.RunTo(61);
    EXPECT_EQ(w.Count(2), 0u);
    EXPECT_EQ(attr.nAttack, 100);
    EXPECT_EQ(attr.nDefense, 0);
}

TEST_F(BuffEffectTest, ConversionAndItsUndo)
{
    Unit(2, 1, 200, 100);
    w.world.damage.GetFightAttr(2)->base.nDefense = 200;
    w.world.damage.GetFightAttr(2)->current.nDefense = 200;
    EffectBase convert = BuffWorld::Effect(7001, 1, 1033);
    convert.m_baseDuration = 1;
    convert.m_rules = {Rule(0, 5000, 3)};          // defence down by half its base
    convert.m_secondRules = {Rule(0, 2000, 2)};    // attack up by a fifth of its base
    BuffWorld::Put(convert);
    w.Add(2, 7001, 2, true);
    const AttrDetail& attr = w.world.damage.GetFightAttr(2)->current;
    EXPECT_EQ(attr.nDefense, 100);
    EXPECT_EQ(attr.nAttack, 120);
    w.RunTo(31);
    EXPECT_EQ(attr.nDefense, 200);
    EXPECT_EQ(attr.nAttack, 100);
}

// ---------------------------------------------------------------- empty rule lists

TEST_F(BuffEffectTest, ActionsNeedingARuleTheirRowLacksDoNothing)
{
    const int32_t types[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1016, 1020, 1021, 1022,
                             1023, 1024, 1025, 1027, 1028, 1029, 1030, 1031, 1033, 1034, 1036, 1040, 1042,
                             1043, 1050, 1051, 1060, 1061, 1062, 1063, 1064, 1065};
    for (int32_t type : types) {
        SCOPED_TRACE(type);
        BuffWorld world;
        world.world.map.State().m_battleType = 4;
        FakeCharacter& caster = world.AddHero(1, 0, 100, 100);
        FakeCharacter& holder = world.AddHero(2, 1, 200, 100);
        holder.SetAnger(300);
        EffectBase row = BuffWorld::Effect(7001, 2, type);
        row.m_baseDuration = 1;
        row.m_attrChanges = {{2, true}};
        BuffWorld::Put(row);
        BuffWorld::PutSkill(500, 1, {7001});
        world.Add(2, 7001, 1, true, 0, 500);
        EXPECT_EQ(world.buffs.DealReCalDamage(2, 1, 10), 10);
        EXPECT_EQ(world.buffs.DealAdjustDamage(2, 10), 10);
        world.buffs.PostCalDamage(2, 1, 10);
        int64_t share = 0;
        EXPECT_FALSE(world.buffs.DealReturnLife(&holder, share));
        world.buffs.CalZhanHunOnHited(&holder);
        world.buffs.CalZhanHunOnActionBegin(&holder);
        world.buffs.CalZhanHunOnHeroDead(&holder);
        world.buffs.DealOnHeroDead(&caster);
        EXPECT_EQ(world.buffs.GetZhanHunLianJiRate(&holder), 0);
        world.world.mgr.PXReduceHp(200, 100, 2, 1, 0.0f, true);
        world.RunTo(31);
        EXPECT_EQ(world.Count(2), 0u);
        EXPECT_EQ(holder.GetHp(), 900);
        EXPECT_EQ(holder.GetHpMax(), 1000);
        EXPECT_EQ(holder.GetAnger(), 300);
        EXPECT_EQ(caster.GetAnger(), 0);
        EXPECT_EQ(world.world.damage.GetFightAttr(2)->current.nAttack, 100);
        EXPECT_EQ(world.world.mgr.reduceCalls.size(), 1u);
    }
}

// ---------------------------------------------------------------- anger hooks

TEST_F(BuffEffectTest, SoulAngerHooks)
{
    FakeCharacter& hero = w.AddHero(1, 0, 100, 100);
    FakeCharacter& friendly = w.AddHero(3, 0, 120, 100);
    FakeCharacter& enemy = w.AddHero(2, 1, 200, 100);
    const std::pair<int32_t, int64_t> rows[] = {{1060, 7}, {1061, 11}, {1062, 13}, {1065, 17}};
    int32_t id = 7001;
    for (const auto& row : rows) {
        EffectBase effect = BuffWorld::Effect(id, 1, row.first);
        effect.m_baseDuration = 100;
        effect.m_rules = {Rule(row.second)};
        BuffWorld::Put(effect);
        w.Add(1, id, 1);
        ++id;
    }
    ASSERT_EQ(w.buffs.GetEveryDeadSet().count(1), 1u);
    w.buffs.CalZhanHunOnActionBegin(&hero);
    EXPECT_EQ(hero.GetAnger(), 7);
    w.buffs.CalZhanHunOnHited(&hero);
    EXPECT_EQ(hero.GetAnger(), 18);
    w.buffs.DealOnHeroDead(&enemy);
    EXPECT_EQ(hero.GetAnger(), 35);
    w.buffs.CalZhanHunOnHeroDead(&hero);
    EXPECT_EQ(friendly.GetAnger(), 13);
    EXPECT_EQ(enemy.GetAnger(), 0);
    EXPECT_EQ(hero.GetAnger(), 35);
    w.buffs.RemoveCharBuff(1);
    EXPECT_TRUE(w.buffs.GetEveryDeadSet().empty());
}

} // namespace
