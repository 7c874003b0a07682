// The headless manager's link skills: who takes part (the named heroes, or the heroes whose
// trait meets the rule's condition, of the side and in view), what a start charges, and the
// after-images its participants show once the strike is released.

#include <gtest/gtest.h>

#include <fstream>

#include "CServerGameMap.h"
#include "CServerMagicSkeleton.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "InterfaceBaseMagicSprite.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"
#include "TempDir.h"

using testsupport::TempDir;

namespace {

constexpr int kSkill = 4100;
constexpr int kLinkMagic = 700;

// The after-image, and a link magic whose first show is a timer of 5 frames.
const char* const kMagicFile = R"(<magicfile><MagicTree>
  <magic magic_id="177" attr="0"><node unit_idx="5" attr="128"/></magic>
  <magic magic_id="700" attr="0"><node unit_idx="50001" attr="4096" cycle="20"/></magic>
</MagicTree><MagicList>
  <unit unit_id="5" frames="40" alpha="255" unity_type="1" spine_id="Effect_after" spine_action="play"/>
  <unit unit_id="50001" frames="5"/>
</MagicList></magicfile>)";

struct HeroRow {
    int id;
    int job;
    int gender;
    int melee; // the unit flag: 1 melee
    int camp;
};

class CServerCharacterMgrLinkSkillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.MAPBLOCKWIDTH = 40;
        GCONST.MAPBLOCKHEIGHT = 16;
        GCONST.CAMERAWIDTH = 960;
        GCONST.LINKSKILLCD = 100;
        {
            std::ofstream out(dir.file("magicfile.xml"), std::ios::binary);
            out << kMagicFile;
        }
        platform::FileUtils::GetInstance().setSearchPaths({dir.path()});
        ASSERT_EQ(InterfaceMagicSpriteMgr::init(), 1);
        SkillBase skill;
        skill.m_id = kSkill;
        skill.m_linkMagic = kLinkMagic;
        skill.m_heiPingFrames = 30;
        g_Config.PutSkillBase(skill);
        // Heroes 1-3 melee, 4-5 not; jobs, genders and camps differ so that each trait kind
        // picks its own set.
        for (const HeroRow& row : {HeroRow{1, 1, 1, 1, 1}, HeroRow{2, 1, 2, 1, 2}, HeroRow{3, 2, 1, 1, 2},
                                   HeroRow{4, 2, 2, 0, 3}, HeroRow{5, 3, 2, 2, 3}}) {
            CharBase base;
            base.m_id = row.id;
            base.m_job = row.job;
            base.m_gender = row.gender;
            base.m_meleeFlag = row.melee;
            base.m_camp = row.camp;
            g_Config.PutCharBase(base);
        }
        map.SetRandomSeedText("7");
        map.SetLevelStart(true);
        // The view: x from 0 to 960.
        map.GetServerCamera()->SetValidRange(0, 960, 480);
        for (int i = 0; i < 50; ++i) {
            map.AddMapSuperFrames();
            map.AddMapLogicFrames();
            map.AddMapLevelFrames();
        }
    }
    void TearDown() override
    {
        // The shows go before the definitions they point into.
        map.GetFitMagicSpriteMgr()->FinishAllMagic();
        map.GetServerCharMgr()->Clear();
        map.SetLevelStart(false);
        InterfaceMagicSpriteMgr::Clear();
        CServerMagicSkeleton::ClearPool();
        platform::FileUtils::GetInstance().reset();
        g_Config.Reset();
        GCONST.Reset();
    }

    CServerCharacterMgr& mgr() { return *map.GetServerCharMgr(); }

    InterfaceBaseCharacter* Hero(int heroId, int side, int x = 300, int dress = 0)
    {
        const uint32_t id = static_cast<uint32_t>(mgr().GetAutoID());
        InterfaceBaseCharacter* unit = mgr().CreatePXHuman(id, "hero", heroId, 10000, x, 200, 1, false, dress);
        unit->SetSide(side);
        unit->SetOriginalSide(side);
        unit->SetBeHero(true);
        mgr().AddHeroArray(id);
        return unit;
    }

    static LianXieNode Rule(int id, int kind, std::vector<int32_t> members, int cost = 10, int group = 0)
    {
        LianXieNode rule;
        rule.m_id = id;
        rule.m_kind = kind;
        rule.m_members = members;
        rule.m_skillId = kSkill;
        rule.m_energyCost = cost;
        rule.m_group = group;
        return rule;
    }

    std::vector<uint32_t> Participants(int side)
    {
        const LianXieActingInfo* acting = mgr().GetLinkParticipants(side, kSkill);
        return acting ? acting->attackerIds : std::vector<uint32_t>();
    }

    TempDir dir;
    CServerGameMap map;
};

// A trait condition (trait kind, value) reads, by kind: 1 the job (value 5), 2 the gender
// (value 4), 3 the attack type (1 melee by the unit flag, 2 for any other flag), 4 the camp
// (value 6). Any other kind, or a condition that is not a pair, is met by nobody.
TEST_F(CServerCharacterMgrLinkSkillTest, TraitRulesSelectByTheColumnTheirKindNames)
{
    std::vector<uint32_t> unit(6);
    struct Case {
        std::vector<int32_t> condition;
        std::vector<int> heroes; // hero ids that take part, in unit id order
    };
    const Case cases[] = {
        {{1, 1}, {1, 2}},    {{1, 2}, {3, 4}},    {{2, 2}, {2, 4, 5}}, {{2, 1}, {1, 3}},
        {{3, 1}, {1, 2, 3}}, {{3, 2}, {4, 5}},    {{4, 2}, {2, 3}},    {{4, 3}, {4, 5}},
        {{5, 1}, {}},        {{1, 1, 2}, {}},     {{1}, {}},
    };
    int linkId = 100;
    for (const Case& c : cases) {
        ++linkId;
        g_Config.PutLianXieNode(Rule(linkId, LianXieNode::kTrait, c.condition, 0, linkId));
        mgr().ClearLianXieData();
        mgr().Clear();
        // Clear took the units: make them again for each case.
        for (int heroId = 1; heroId <= 5; ++heroId)
            unit[heroId] = Hero(heroId, 0)->GetID();
        std::vector<uint32_t> expected;
        for (int heroId : c.heroes)
            expected.push_back(unit[heroId]);
        const bool started = mgr().OnUseLinkSkill(0, linkId);
        // One participant is not enough for a strike.
        EXPECT_EQ(started, expected.size() >= 2) << "condition " << ::testing::PrintToString(c.condition);
        EXPECT_EQ(Participants(0), started ? expected : std::vector<uint32_t>())
            << "condition " << ::testing::PrintToString(c.condition);
    }
}

TEST_F(CServerCharacterMgrLinkSkillTest, OnlyLivingHeroesOfTheSideInViewTakePart)
{
    g_Config.PutLianXieNode(Rule(1, LianXieNode::kHeroSet, {1, 2, 3}));
    g_Config.PutLianXieNode(Rule(2, LianXieNode::kTrait, {3, 1}, 10, 1));
    const uint32_t one = Hero(1, 0)->GetID();
    const uint32_t two = Hero(2, 0)->GetID();
    Hero(3, 0, 1200); // out of view
    Hero(3, 1);       // the other side's
    // A level NPC takes part by its general id.
    InterfaceBaseCharacter* npc = Hero(900, 0);
    npc->SetRaceType(1);
    npc->SetWuJiangID(3);
    // Juggled to death by a combo: logically dead.
    InterfaceBaseCharacter* dead = Hero(1, 0);
    ASSERT_TRUE(dead->ChangeState(4));
    ASSERT_TRUE(dead->IsLogicDead());

    // Named heroes: rule order, then id order; a dead hero named by the rule still takes part.
    ASSERT_TRUE(mgr().OnUseLinkSkill(0, 1));
    EXPECT_EQ(Participants(0), (std::vector<uint32_t>{one, dead->GetID(), two, npc->GetID()}));
    // A trait rule takes only the living.
    ASSERT_TRUE(mgr().OnUseLinkSkill(0, 2));
    EXPECT_EQ(Participants(0), (std::vector<uint32_t>{one, two, npc->GetID()}));
    // Nobody of side 1 in view but one hero; an unknown rule, or a rule without a skill, starts
    // nothing.
    EXPECT_FALSE(mgr().OnUseLinkSkill(1, 1));
    EXPECT_FALSE(mgr().OnUseLinkSkill(0, 99));
    LianXieNode noSkill = Rule(3, LianXieNode::kHeroSet, {1, 2});
    noSkill.m_skillId = 0;
    g_Config.PutLianXieNode(noSkill);
    EXPECT_FALSE(mgr().OnUseLinkSkill(0, 3));
}

TEST_F(CServerCharacterMgrLinkSkillTest, AStartChargesTheSideAndEndsWithAfterImagesOnTheParticipants)
{
    g_Config.PutLianXieNode(Rule(1, LianXieNode::kHeroSet, {1, 2}, 10));
    g_Config.PutLianXieNode(Rule(2, LianXieNode::kTrait, {1, 1}, 10, 7));
    InterfaceBaseCharacter* a = Hero(1, 0, 300, 1004);
    InterfaceBaseCharacter* b = Hero(2, 0, 400);
    mgr().CalculateLinkSkill(0);
    ASSERT_EQ(mgr().GetLinkRecord(0).offers.size(), 2u);
    const uint32_t super = map.GetMapSuperFrames();
    const uint32_t level = map.GetMapLevelFrames();

    // A side without energy still starts (the caller checks it); its energy stays at 0.
    ASSERT_TRUE(mgr().OnUseLinkSkill(0, 1));
    const InterfaceCharacterMgr::SideLinkRecord& record = mgr().GetLinkRecord(0);
    EXPECT_EQ(record.energy, 0);
    EXPECT_EQ(record.cooldownEndFrame, static_cast<int32_t>(level) + 100);
    EXPECT_EQ(record.used.count(1), 1u);
    EXPECT_EQ(record.offers, (std::vector<int32_t>{2})) << "no longer offered";
    // The link's black screen: the skill's 30 frames and the timer's 5.
    EXPECT_EQ(map.GetHeiPingFrame(InterfaceGameMap::kHeiPingLinkSkill), super + 35);

    // Each participant is lit and shows the after-image for the black screen's 35 frames left.
    for (InterfaceBaseCharacter* hero : {a, b}) {
        EXPECT_TRUE(hero->IsHighlight());
        EXPECT_TRUE(hero->IsSpineOnHeiPingLayer());
        Magic_Show_s* show =
            map.GetFitMagicSpriteMgr()->FindMagicByAll(CServerCharacterMgr::kLinkEndMagic, hero->GetID(), nullptr);
        ASSERT_NE(show, nullptr) << hero->GetID();
        ASSERT_NE(show->reference, nullptr);
        EXPECT_TRUE(show->reference->onLinkHeiPing);
        EXPECT_EQ(show->reference->side, 0);
        EXPECT_EQ(show->reference->skillId, 0) << "the after-image strikes nobody";
        ASSERT_NE(show->visual, nullptr);
        EXPECT_EQ(show->visual->m_byHeiPing[0], 1);
        EXPECT_EQ(show->visual->m_byHeiPing[1], 1);
        EXPECT_EQ(show->frameEnd, 35);
    }

    // A trait rule's start enters its trait group in the used set, not its id.
    ASSERT_TRUE(mgr().OnUseLinkSkill(0, 2));
    EXPECT_EQ(mgr().GetLinkRecord(0).used.count(7), 1u);
    EXPECT_EQ(mgr().GetLinkRecord(0).used.count(2), 0u);
    EXPECT_TRUE(mgr().GetLinkRecord(0).offers.empty());
    // A link that has not started has no participants to end.
    EXPECT_FALSE(mgr().OnEndLinkSkill(1, 1));
}

} // namespace
