// Link skills: the energy each side earns, the offers its heroes qualify for and their order from
// the battle stream, refresh, automatic and manual use, and the start of the strike.

#include <gtest/gtest.h>

#include <unistd.h>

#include "BattleRandom.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "CreationWorld.h"
#include "FakeManagerWorld.h"

using namespace testsupport;

namespace {

LianXieNode HeroRule(int id, std::vector<int32_t> heroes, int cost = 5)
{
    LianXieNode rule;
    rule.m_id = id;
    rule.m_kind = 1;
    std::sort(heroes.begin(), heroes.end());
    rule.m_members = heroes;
    rule.m_skillId = 900 + id;
    rule.m_energyCost = cost;
    return rule;
}

LianXieNode TraitRule(int id, int traitKind, int traitValue, int threshold, int group)
{
    LianXieNode rule;
    rule.m_id = id;
    rule.m_kind = 2;
    rule.m_members = {traitKind, traitValue};
    rule.m_countThreshold = threshold;
    rule.m_group = group;
    rule.m_skillId = 900 + id;
    return rule;
}

class CharacterMgrLinkSkillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.MAPBLOCKWIDTH = 32;
        GCONST.MAPBLOCKHEIGHT = 32;
        GCONST.LIANXIEADD = 2;
        GCONST.LINKSKILLMAXENERGE = 3;
        GCONST.LIANXIELEVELLIMIT = 10;
        GCONST.LINKREFRESHCOST = 2;
        GCONST.LINKSKILLCD = 100;
        GCONST.FORBIDDENAFTERHEIPING = 0;
        map.SetLevelStart(true);
        map.mgr.ResetAutoID();
        map.State().m_playerLevel = 30;
        map.State().m_copyId = 101;
        map.SetMapRandSeed("4242");
        // Past the opening phase and the start-of-level black-screen frames.
        for (int i = 0; i < 10; ++i) {
            map.AddMapSuperFrames();
            map.AddMapLogicFrames();
        }
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }
    InterfaceBaseCharacter* Hero(int heroId, int side, int job = 1)
    {
        const CharBase base = MakeHero(heroId, job, 1, 1, true);
        g_Config.PutCharBase(base);
        InterfaceBaseCharacter* unit = map.mgr.CreateChar(base, 0, side, 320, 320, 0);
        unit->SetBeHero(true);
        unit->SetHpMax(100);
        unit->SetHp(100);
        map.mgr.AddHeroArray(unit->GetID());
        return unit;
    }
    const std::vector<int32_t>& Offers(int side) { return map.mgr.GetLinkRecord(side).offers; }

    CreationMap map;
};

TEST_F(CharacterMgrLinkSkillTest, HeroSetRulesNeedEveryHeroAlive)
{
    g_Config.PutLianXieNode(HeroRule(1, {3, 5}));
    g_Config.PutLianXieNode(HeroRule(2, {3, 5, 9}));
    g_Config.PutLianXieNode(HeroRule(3, {5}));
    g_Config.PutLianXieNode(HeroRule(4, {3, 7}));
    Hero(5, 0);
    InterfaceBaseCharacter* three = Hero(3, 0);
    Hero(9, 1); // the other side's hero counts for nobody here

    map.mgr.CalculateLinkSkill(0);
    std::vector<int32_t> offered = Offers(0);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<int32_t>{1, 3}));

    // A used rule is not offered again; a dead hero takes his rules with him.
    map.mgr.m_link[0].used[3] = 1;
    map.mgr.CalculateLinkSkill(0);
    EXPECT_EQ(Offers(0), (std::vector<int32_t>{1}));
    map.mgr.Unit(three->GetID())->SetDeadFlags(true, false);
    map.mgr.CalculateLinkSkill(0);
    EXPECT_TRUE(Offers(0).empty());
    EXPECT_EQ(countCalls(map.calls, "OnUpdateLinkSkill(0)"), 3);
}

TEST_F(CharacterMgrLinkSkillTest, TraitRulesKeepOnlyTheHighestThresholdOfACondition)
{
    g_Config.PutLianXieNode(TraitRule(10, 1, 2, 2, 1));
    g_Config.PutLianXieNode(TraitRule(11, 1, 2, 3, 1));
    g_Config.PutLianXieNode(TraitRule(12, 1, 2, 4, 1)); // not met
    g_Config.PutLianXieNode(TraitRule(13, 1, 3, 1, 2)); // no job-3 hero
    g_Config.PutLianXieNode(TraitRule(14, 3, 1, 3, 3)); // three melee heroes
    // A trait rule whose condition is not a pair can never find its participants.
    LianXieNode triple = TraitRule(15, 1, 2, 1, 4);
    triple.m_members.push_back(2);
    g_Config.PutLianXieNode(triple);
    Hero(21, 0, 2);
    Hero(22, 0, 2);
    Hero(23, 0, 2);
    map.mgr.CalculateLinkSkill(0);
    std::vector<int32_t> offered = Offers(0);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<int32_t>{11, 14}));
    // The trait group of a used trait rule shuts out every rule of the group.
    map.mgr.m_link[0].used[1] = 1;
    map.mgr.CalculateLinkSkill(0);
    EXPECT_EQ(Offers(0), (std::vector<int32_t>{14}));
}

TEST_F(CharacterMgrLinkSkillTest, NoOffersInTheTutorialCopyOrBelowTheLevelLimit)
{
    g_Config.PutLianXieNode(HeroRule(1, {3, 5}));
    Hero(3, 0);
    Hero(5, 0);
    map.mgr.m_link[0].offers = {77};
    struct Case {
        int copy;
        int playerLevel;
    };
    for (const Case& c : {Case{1000, 30}, Case{101, 9}}) {
        map.State().m_copyId = c.copy;
        map.State().m_playerLevel = c.playerLevel;
        map.mgr.CalculateLinkSkill(0);
        EXPECT_EQ(Offers(0), (std::vector<int32_t>{77})) << c.copy << " " << c.playerLevel;
    }
    EXPECT_EQ(countCalls(map.calls, "OnUpdateLinkSkill(0)"), 0);
}

TEST_F(CharacterMgrLinkSkillTest, NewOffersFollowTheStreamAndKeptOnesKeepTheirPlace)
{
    for (int id = 1; id <= 4; ++id)
        g_Config.PutLianXieNode(HeroRule(id, {id + 100}));
    Hero(101, 0);
    Hero(102, 0);
    map.mgr.CalculateLinkSkill(0);
    ASSERT_EQ(Offers(0).size(), 2u);

    // Each new rule costs one draw, the last one too: index = truncation of roll x count.
    BattleRandom expected;
    expected.SetMapRandSeed("4242");
    std::vector<int32_t> pool = {1, 2};
    std::vector<int32_t> order;
    while (!pool.empty()) {
        const size_t index = static_cast<size_t>(expected.GetMapRand_0_1() * static_cast<float>(pool.size()));
        order.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
    EXPECT_EQ(Offers(0), order);
    EXPECT_EQ(map.State().m_random.GetDrawCount(), expected.GetDrawCount());

    // Two more heroes: the two kept offers stay in front, the new ones follow.
    const std::vector<int32_t> kept = Offers(0);
    Hero(103, 0);
    Hero(104, 0);
    map.mgr.CalculateLinkSkill(0);
    ASSERT_EQ(Offers(0).size(), 4u);
    EXPECT_EQ(Offers(0)[0], kept[0]);
    EXPECT_EQ(Offers(0)[1], kept[1]);
}

TEST_F(CharacterMgrLinkSkillTest, RefreshMovesTheFirstTwoOffersToTheEnd)
{
    struct Case {
        std::vector<int32_t> offers;
        int energy;
        std::vector<int32_t> after;
        int energyAfter;
    };
    const Case cases[] = {
        {{1, 2, 3}, 3, {3, 1, 2}, 1},
        {{1, 2, 3, 4}, 2, {3, 4, 1, 2}, 0},
        {{1, 2}, 3, {1, 2}, 3},       // two offers: nothing
        {{1, 2, 3}, 1, {1, 2, 3}, 1}, // too little energy: nothing
    };
    for (const Case& c : cases) {
        map.mgr.m_link[0] = InterfaceCharacterMgr::SideLinkRecord();
        map.mgr.m_link[0].offers = c.offers;
        map.mgr.m_link[0].energy = c.energy;
        map.mgr.SetLinkListChanged(false);
        map.mgr.OnRefreshLinkSkill();
        EXPECT_EQ(Offers(0), c.after);
        EXPECT_EQ(map.mgr.GetLinkRecord(0).energy, c.energyAfter);
        const bool refreshed = c.after != c.offers;
        EXPECT_EQ(map.mgr.IsLinkListChanged(), refreshed);
        if (refreshed) {
            EXPECT_FLOAT_EQ(map.mgr.GetLinkRecord(0).displayedEnergy, static_cast<float>(c.energyAfter));
        }
    }
}

TEST_F(CharacterMgrLinkSkillTest, EnergyGainsOncePerPeriodAndStopsAtTheMaximum)
{
    // Should the gain loop not end at the maximum, the alarm ends the suite.
    alarm(10);
    map.mgr.m_link[0].offers = {1};
    const int period = 2 * 30;
    std::vector<int> gains;
    for (int frame = 1; frame <= 5 * period; ++frame) {
        map.AddMapLevelFrames();
        const int before = map.mgr.GetLinkRecord(0).energy;
        map.mgr.UpdateCharAutoAdd();
        if (map.mgr.GetLinkRecord(0).energy != before)
            gains.push_back(frame);
        EXPECT_LE(map.mgr.GetLinkRecord(0).displayedEnergy, 3.0f);
    }
    alarm(0);
    EXPECT_EQ(gains, (std::vector<int>{period, 2 * period, 3 * period}));
    EXPECT_EQ(map.mgr.GetLinkRecord(0).energy, 3);
    EXPECT_EQ(map.mgr.GetLinkRecord(0).lastGainFrame, 5 * period);
    // The side without offers gains nothing.
    EXPECT_EQ(map.mgr.GetLinkRecord(1).energy, 0);
}

TEST_F(CharacterMgrLinkSkillTest, NoGainDuringABlackScreenOrTheBirthPause)
{
    map.mgr.m_link[0].offers = {1};
    InterfaceBaseCharacter* hero = Hero(101, 0);
    CreatedUnit& created = *map.mgr.Unit(hero->GetID());
    for (int i = 0; i < 120; ++i)
        map.AddMapLevelFrames();
    map.npcBornPause = true;
    map.mgr.UpdateCharAutoAdd();
    map.npcBornPause = false;
    map.SetHeiPingFrame(InterfaceGameMap::kHeiPingLinkSkill, map.GetMapSuperFrames() + 5);
    map.mgr.UpdateCharAutoAdd();
    EXPECT_EQ(map.mgr.GetLinkRecord(0).energy, 0);
    EXPECT_EQ(created.angerRecoveries, 0);
    map.State().m_heiPingFrame[InterfaceGameMap::kHeiPingLinkSkill] = 0;
    map.mgr.UpdateCharAutoAdd();
    EXPECT_EQ(map.mgr.GetLinkRecord(0).energy, 1);
    EXPECT_EQ(created.angerRecoveries, 1);
}

TEST_F(CharacterMgrLinkSkillTest, AutomaticUseTriesSideOneFirstAndSideZeroOnlyInAutoFight)
{
    g_Config.PutLianXieNode(HeroRule(1, {101}, 2));
    g_Config.PutLianXieNode(HeroRule(2, {102}, 2));
    for (int side = 0; side < 2; ++side) {
        map.mgr.m_link[side].offers = {side + 1};
        map.mgr.m_link[side].energy = 2;
    }
    for (int i = 0; i < 10; ++i)
        map.AddMapLevelFrames();
    map.mgr.AutoUseLianXie();
    EXPECT_EQ(countCalls(map.calls, "OnUseLinkSkill(1,2)"), 1);
    EXPECT_EQ(countCallsStartingWith(map.calls, "OnUseLinkSkill(0"), 0);
    EXPECT_EQ(map.mgr.GetLinkRecord(1).energy, 0);
    EXPECT_EQ(map.mgr.GetLinkRecord(1).cooldownEndFrame, 110);
    EXPECT_EQ(map.mgr.GetLinkRecord(1).used.count(2), 1u);
    EXPECT_FALSE(map.mgr.IsLinkSkillMayStart());

    // One link skill a frame; the next frame side 0 goes only with auto fight on.
    map.mgr.InitPerFrame(true);
    map.mgr.AutoUseLianXie();
    EXPECT_EQ(countCallsStartingWith(map.calls, "OnUseLinkSkill(0"), 0);
    map.SetAutoFight(true);
    map.mgr.AutoUseLianXie();
    EXPECT_EQ(countCalls(map.calls, "OnUseLinkSkill(0,1)"), 1);
}

TEST_F(CharacterMgrLinkSkillTest, ManualUseReportsTheCooldown)
{
    g_Config.PutLianXieNode(HeroRule(1, {101}, 2));
    map.mgr.m_link[0].offers = {1};
    map.mgr.m_link[0].energy = 5;
    for (int i = 0; i < 20; ++i)
        map.AddMapLevelFrames();
    EXPECT_TRUE(map.mgr.DoStartLinkSkillByUI(1));
    EXPECT_EQ(countCalls(map.calls, "OnUpdateLinkSkillCooldown(100)"), 1);
    EXPECT_FALSE(map.mgr.DoStartLinkSkillByUI(1)) << "one link skill a frame";
    map.mgr.InitPerFrame(true);
    map.mgr.linkStarts = false;
    EXPECT_FALSE(map.mgr.DoStartLinkSkillByUI(1));
    EXPECT_TRUE(map.mgr.IsLinkSkillMayStart());
}

TEST_F(CharacterMgrLinkSkillTest, StartNeedsTwoHeroesAndExtendsTheLinkBlackScreen)
{
    SkillBase skill;
    skill.m_id = 901;
    skill.m_linkMagic = 555;
    skill.m_heiPingFrames = 40;
    g_Config.PutSkillBase(skill);

    EXPECT_FALSE(map.mgr.OnStartSimpleLinkSkill(0, {{101, 0}}, {1000}, 901, 1));
    EXPECT_EQ(countCallsStartingWith(map.calls, "CreateMagic(555"), 0);
    EXPECT_EQ(map.mgr.GetLinkParticipants(0, 901), nullptr);

    map.magic.units[555].unitId = 50001;
    map.magic.units[555].frames = 25;
    const uint32_t super = map.GetMapSuperFrames();
    EXPECT_TRUE(map.mgr.OnStartSimpleLinkSkill(0, {{101, 0}, {102, 0}}, {1000, 1001}, 901, 1));
    EXPECT_EQ(countCallsStartingWith(map.calls, "CreateMagic(555"), 1);
    EXPECT_GE(map.GetHeiPingFrame(InterfaceGameMap::kHeiPingLinkSkill), super + 40 + 25);
    ASSERT_FALSE(map.magic.references.empty());
    EXPECT_TRUE(map.magic.references.back()->onLinkHeiPing);
    EXPECT_EQ(countCalls(map.calls, "OnEndLinkSkill(0,1)"), 1);
    EXPECT_EQ(countCalls(map.calls, "PlayRandomLinkSound(2)"), 1);

    // The other side's cast of the same skill keeps its own participants.
    EXPECT_TRUE(map.mgr.OnStartSimpleLinkSkill(1, {{201, 0}, {202, 0}}, {2000, 2001}, 901, 3));
    ASSERT_NE(map.mgr.GetLinkParticipants(0, 901), nullptr);
    ASSERT_NE(map.mgr.GetLinkParticipants(1, 901), nullptr);
    EXPECT_EQ(map.mgr.GetLinkParticipants(0, 901)->attackerIds, (std::vector<uint32_t>{1000, 1001}));
    EXPECT_EQ(map.mgr.GetLinkParticipants(1, 901)->attackerIds, (std::vector<uint32_t>{2000, 2001}));
}

TEST_F(CharacterMgrLinkSkillTest, ResetEmptiesBothSides)
{
    for (int side = 0; side < 2; ++side) {
        map.mgr.m_link[side].offers = {1, 2};
        map.mgr.m_link[side].energy = 3;
        map.mgr.m_link[side].used[1] = 1;
        map.mgr.m_link[side].cooldownEndFrame = 50;
    }
    map.mgr.ClearLianXieData();
    for (int side = 0; side < 2; ++side) {
        EXPECT_TRUE(Offers(side).empty());
        EXPECT_TRUE(map.mgr.GetLinkRecord(side).used.empty());
        EXPECT_EQ(map.mgr.GetLinkRecord(side).energy, 0);
        EXPECT_EQ(map.mgr.GetLinkRecord(side).cooldownEndFrame, 0);
    }
    EXPECT_TRUE(map.mgr.IsLinkListChanged());
}

} // namespace

namespace {

// The strike's hits: every target the skill's rule finds takes the participants' combined damage
// and the skill's buffs by their timing; a second hit gives no first-hit buffs again.
TEST_F(CharacterMgrLinkSkillTest, HitsStrikeEveryTargetWithTheParticipantsDamage)
{
    TestDamageManager damage(map, map.mgr, map.buffMgr);
    map.battleFieldFromCamera = false;
    map.damageMgrOverride = &damage;
    SkillBase skill;
    skill.m_id = 901;
    skill.m_kind = 1;
    skill.m_targetRule = SkillTargetRule::kEnemies;
    skill.m_detailRule = SkillDetailRule::kKeepAll;
    skill.m_targetCount = 5;
    skill.m_baseRule.percent = 10000;
    skill.m_linkMagic = 555;
    skill.m_hitMagic = 77;
    g_Config.PutSkillBase(skill);
    damage.skills[901] = skill;

    std::vector<uint32_t> heroes;
    for (int heroId : {101, 102}) {
        InterfaceBaseCharacter* hero = Hero(heroId, 0);
        AttrDetail attr;
        attr._xLife = attr._xCurLife = 500;
        attr.nAttack = 100;
        damage.AddChar(hero->GetID(), attr);
        heroes.push_back(hero->GetID());
    }
    std::vector<InterfaceBaseCharacter*> targets;
    for (int x : {500, 600}) {
        const NpcConfigData row = MakeNpc(2001, 1, 1000);
        InterfaceBaseCharacter* target = map.mgr.CreateNpcChar(row, 1, x, 320);
        target->SetHpMax(1000);
        target->SetHp(1000);
        AttrDetail attr;
        attr._xLife = attr._xCurLife = 1000;
        damage.AddChar(target->GetID(), attr);
        targets.push_back(target);
    }
    ASSERT_TRUE(map.mgr.OnStartSimpleLinkSkill(0, {{101, 0}, {102, 0}}, heroes, 901, 1));
    Magic_Show_s* show = map.magic.shows.back().get();
    map.calls.clear();

    map.mgr.OnLianXieHitHappened(901, 0, 0, show);
    for (InterfaceBaseCharacter* target : targets) {
        EXPECT_LT(target->GetHp(), 1000) << target->GetID();
        EXPECT_EQ(target->GetComboAttackInfo().size(), 1u);
    }
    EXPECT_EQ(countCalls(map.calls, "AddSkillBuff(0,901,1,2,0)"), 1);
    EXPECT_EQ(countCalls(map.calls, "AddSkillBuff(0,901,1,0,0)"), 2);
    EXPECT_EQ(countCalls(map.calls, "AddSkillBuff(0,901,1,3,0)"), 2);
    EXPECT_EQ(countCallsStartingWith(map.calls, "CreateMagic(77,"), 2);
    EXPECT_EQ(show->reference->hitTargets.size(), 2u);

    map.calls.clear();
    map.mgr.OnLianXieHitHappened(901, 1, 0, show);
    EXPECT_EQ(countCalls(map.calls, "AddSkillBuff(0,901,1,2,0)"), 0);
    EXPECT_EQ(countCalls(map.calls, "AddSkillBuff(0,901,1,0,0)"), 2);
    EXPECT_EQ(countCalls(map.calls, "AddSkillBuff(0,901,1,3,0)"), 0);

    // The other side has no participants of this skill: its hits strike nobody.
    const int64_t hp = targets[0]->GetHp();
    map.mgr.OnLianXieHitHappened(901, 2, 1, show);
    EXPECT_EQ(targets[0]->GetHp(), hp);
    map.damageMgrOverride = nullptr;
}

} // namespace
