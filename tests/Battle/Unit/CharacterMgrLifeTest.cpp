// The character manager's unit life: the factories, death into grave mounds, revival and the
// records of units that left the battle, over a manager that really creates its units.

#include <gtest/gtest.h>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "CreationWorld.h"

using namespace testsupport;

namespace {

class CharacterMgrLifeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.MAPBLOCKWIDTH = 32;
        GCONST.MAPBLOCKHEIGHT = 32;
        GCONST.MOUNDLASTFRAME = 90;
        GCONST.RELIVEMOUNDFRAME = 45;
        GCONST.RELIVEDELAYTIME = 20;
        GCONST.NPCBORNDELAY = 15;
        map.SetLevelStart(true);
        map.mgr.ResetAutoID();
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }
    void AdvanceLevel(int frames)
    {
        for (int i = 0; i < frames; ++i)
            map.AddMapLevelFrames();
    }
    // A hero of side 0 that dies (with a death action, so it waits for its mound) and asks to go.
    CreatedUnit& DyingHero(bool revives)
    {
        const CharBase base = MakeHero(101, 1, 1, 1, true);
        g_Config.PutCharBase(base);
        InterfaceBaseCharacter* unit = map.mgr.CreateChar(base, 1, 0, 320, 320, 0);
        CreatedUnit& hero = *map.mgr.Unit(unit->GetID());
        hero.SetBeHero(true);
        map.mgr.AddHeroArray(hero.GetID());
        hero.SetHpMax(1000);
        hero.SetHp(0);
        hero.SetWillReturnLife(revives);
        hero.ChangeState(CHARSTATE_DEAD);
        hero.SetNeedDisapper(true);
        return hero;
    }

    CreationMap map;
};

TEST_F(CharacterMgrLifeTest, HeroOfSideOneIsFlippedGetsItsBarAndItsSkillEvents)
{
    SkillBase attack;
    attack.m_id = 71;
    attack.m_events = {{8, 95, "hit;"}, {12, 0, "Event_attackframe"}};
    SkillBase ultimate;
    ultimate.m_id = 72;
    ultimate.m_events = {{30, 96, "Event_effecthit"}};
    g_Config.PutSkillBase(attack);
    g_Config.PutSkillBase(ultimate);
    CharBase base = MakeHero(101, 2, 1, 3, false);
    base.m_attackSkill = 71;
    base.m_effectSkill = 72;
    base.m_moveSpeed = 3600;

    InterfaceBaseCharacter* unit = map.mgr.CreateChar(base, 4, 1, 640, 320, 7);
    ASSERT_NE(unit, nullptr);
    CreatedUnit& hero = *map.mgr.Unit(unit->GetID());
    EXPECT_EQ(hero.GetID(), 1000u);
    EXPECT_EQ(hero.GetSide(), 1);
    EXPECT_EQ(hero.GetOriginalSide(), 1);
    EXPECT_EQ(hero.GetFacing(), 1);
    EXPECT_EQ(hero.GetHeroBtnIndex(), 4);
    EXPECT_EQ(map.mgr.GetHeroBtnIndex(true), 4);
    EXPECT_EQ(hero.GetMoveSpeedValue(), 120); // 3600 / 30
    EXPECT_FALSE(hero.IsMelee());
    EXPECT_EQ(hero.GetJob(), 2);
    EXPECT_EQ(hero.GetCamp(), 3);
    EXPECT_EQ(countCalls(map.calls, "AddHpBar(1000,0,1)"), 1);
    EXPECT_EQ(countCalls(map.calls, "CreatePXHuman(1000,hero_101,101,1)"), 1);
    // The hero occupies its cell (20, 10) of side 1.
    EXPECT_EQ(countCalls(map.calls, "AddMapBlock(1,0,20,10,1,0)"), 1);

    ASSERT_EQ(hero.events.size(), 3u);
    EXPECT_EQ(hero.events[0].action, 5);
    EXPECT_EQ(hero.events[0].frame, 8);
    EXPECT_EQ(hero.events[0].value, 95);
    EXPECT_EQ(hero.events[0].name, "hit;");
    EXPECT_EQ(hero.events[1].action, 5);
    EXPECT_EQ(hero.events[2].action, 11);
    EXPECT_EQ(hero.events[2].frame, 30);
}

TEST_F(CharacterMgrLifeTest, NpcFactoryRulesByKind)
{
    struct Case {
        const char* name;
        int kind;
        const char* model;
        int bornView;
        bool animated;
        bool hero;
        bool hpBar;
        bool bornQueued;
    };
    const Case cases[] = {
        {"soldier", 1, "npc", 0, true, false, false, false},
        {"hero-like with a birth view", 4, "npc", 1, true, true, true, true},
        {"building", 6, "npc", 0, false, false, true, false},
        {"supply cart", 3, "liangche", 0, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map.calls.clear();
        NpcConfigData row = MakeNpc(2001, c.kind, 500);
        row.m_modelName = c.model;
        row.m_bornView = c.bornView;
        row.m_linkHeroId = 303;
        row.m_hpBarKind = 2;
        InterfaceBaseCharacter* unit = map.mgr.CreateNpcChar(row, 1, 320, 320);
        ASSERT_NE(unit, nullptr);
        const std::string id = std::to_string(unit->GetID());
        EXPECT_EQ(countCalls(map.calls, "CreatePXHuman(" + id + "," + c.model + ",2001," + (c.animated ? "1" : "0") + ")"), 1);
        EXPECT_EQ(unit->IsBeHero(), c.hero);
        EXPECT_EQ(map.mgr.GetHeroSet().count(unit->GetID()) == 1, c.hero);
        EXPECT_EQ(countCalls(map.calls, "AddHeadTop(" + id + ")"), c.hero ? 1 : 0);
        EXPECT_EQ(countCalls(map.calls, "AddHpBar(" + id + ",0,1)"), c.hpBar ? 1 : 0);
        EXPECT_EQ(countCalls(map.calls, "AddToNpcBorn(" + id + ",15)"), c.bornQueued ? 1 : 0);
        EXPECT_EQ(countCalls(map.calls, "DealCharHpBar(" + id + ",2)"), 1);
        EXPECT_EQ(unit->GetWuJiangID(), 303);
        EXPECT_EQ(unit->GetRaceTypeValue(), 1);
        EXPECT_EQ(unit->GetFacing(), 1);
    }
}

TEST_F(CharacterMgrLifeTest, DeadUnitTurnsIntoAMoundAndLeavesTheDisappearSet)
{
    CreatedUnit& hero = DyingHero(false);
    const uint32_t id = hero.GetID();
    // A second unit filed for removal that no longer asks for it stays filed.
    CreatedUnit& other = *map.mgr.Unit(map.mgr.CreateChar(MakeHero(101, 1, 1, 1, true), 2, 0, 100, 100, 0)->GetID());
    map.mgr.AddDisappearArray(other.GetID());
    AdvanceLevel(10);

    map.mgr.DealCharacterDisappear();
    EXPECT_EQ(countCalls(map.calls, "CreateMound(" + std::to_string(id) + ")"), 1);
    EXPECT_EQ(countCalls(map.calls, "RemoveCharBuff(" + std::to_string(id) + ")"), 1);
    EXPECT_FALSE(hero.IsNeedDisappear());
    EXPECT_EQ(map.mgr.GetDisappearSet().count(id), 0u);
    EXPECT_EQ(map.mgr.GetDisappearSet().count(other.GetID()), 1u);
    ASSERT_EQ(map.mgr.GetMounds().size(), 1u);
    InterfaceBaseCharacter* mound = map.mgr.GetMounds().begin()->second;
    EXPECT_EQ(mound->GetMoundMasterID(), id);
    EXPECT_EQ(mound->GetMoundDeleteFrame(), 10u + 90u);
}

TEST_F(CharacterMgrLifeTest, MoundOfAHeroThatWillNotReviveRecordsItAndRemovesBoth)
{
    CreatedUnit& hero = DyingHero(false);
    hero.SetAnger(250);
    hero.SetRoleID(77);
    map.mgr.DealCharacterDisappear();
    InterfaceBaseCharacter* mound = map.mgr.GetMounds().begin()->second;
    const uint32_t deleteFrame = mound->GetMoundDeleteFrame();

    AdvanceLevel(static_cast<int>(deleteFrame));
    map.mgr.DealMoundDisappear(); // at the delete frame: nothing yet
    EXPECT_EQ(map.mgr.GetMounds().size(), 1u);
    EXPECT_FALSE(hero.removed);

    AdvanceLevel(1);
    map.calls.clear();
    map.mgr.DealMoundDisappear();
    EXPECT_TRUE(map.mgr.GetMounds().empty());
    EXPECT_TRUE(hero.removed);
    EXPECT_EQ(map.mgr.GetHeroSet().count(hero.GetID()), 0u);
    // Its cell is released with the removal.
    EXPECT_EQ(countCalls(map.calls, "AddMapBlock(0,0,10,10,-1,0)"), 1);
    EXPECT_EQ(countCalls(map.calls, "DeleteBaseCharacter"), 1);
    const auto& records = map.mgr.GetDeadHeroRecords();
    ASSERT_EQ(records.count(101), 1u);
    ASSERT_EQ(records.at(101).size(), 1u);
    EXPECT_EQ(records.at(101)[0].anger, 250);
    EXPECT_EQ(records.at(101)[0].roleId, 77);
    EXPECT_TRUE(records.at(101)[0].hero);
}

TEST_F(CharacterMgrLifeTest, RevivingHeroReturnsHiddenWithItsShareAndItsMoundStays)
{
    CreatedUnit& hero = DyingHero(true);
    hero.SetReliveShare(3000);
    AdvanceLevel(5);
    map.mgr.DealCharacterDisappear();
    EXPECT_EQ(countCalls(map.calls, "RemoveCharBuff(" + std::to_string(hero.GetID()) + ")"), 0);
    InterfaceBaseCharacter* mound = map.mgr.GetMounds().begin()->second;
    EXPECT_EQ(mound->GetMoundDeleteFrame(), 5u + 45u);

    AdvanceLevel(46); // level 51, past the delete frame 50
    map.mgr.DealMoundDisappear();
    EXPECT_EQ(hero.GetHp(), 300);
    EXPECT_FALSE(hero.IsDead());
    EXPECT_FALSE(hero.IsWillReturnLife());
    EXPECT_EQ(hero.GetState(), CHARSTATE_HIDDEN);
    EXPECT_EQ(hero.GetIdleHidFrames(), 51u + 20u);
    EXPECT_FALSE(hero.IsVisable());
    EXPECT_EQ(countCalls(map.calls, "ShowAddBuffTips(" + std::to_string(hero.GetID()) + ",329)"), 1);
    ASSERT_EQ(map.mgr.GetMounds().size(), 1u);
    EXPECT_EQ(mound->GetMoundMasterID(), 0u);
    EXPECT_EQ(mound->GetMoundDeleteFrame(), 2147483647u);
    EXPECT_EQ(map.mgr.Unit(mound->GetID())->reliveAnimations, 1);

    // The masterless mound waits for its delete frame on the same (level) counter: it is not
    // deleted in the frames that follow.
    for (int i = 0; i < 100; ++i) {
        AdvanceLevel(1);
        map.mgr.DealMoundDisappear();
    }
    EXPECT_EQ(map.mgr.GetMounds().size(), 1u);
    mound->SetMoundDeleteFrame(map.GetMapLevelFrames() + 10);
    AdvanceLevel(11);
    map.mgr.DealMoundDisappear();
    EXPECT_TRUE(map.mgr.GetMounds().empty());
    EXPECT_FALSE(hero.removed);
}

TEST_F(CharacterMgrLifeTest, NobodyRevivesOnceTheLevelHasLogicallyEnded)
{
    CreatedUnit& hero = DyingHero(true);
    hero.SetReliveShare(3000);
    map.mgr.DealCharacterDisappear();
    map.State().m_logicLevelEnd = true;
    AdvanceLevel(46);
    map.mgr.DealMoundDisappear();
    EXPECT_TRUE(hero.removed);
    EXPECT_EQ(hero.GetHp(), 0);
    EXPECT_EQ(map.mgr.GetDeadHeroRecords().count(101), 1u);
}

TEST_F(CharacterMgrLifeTest, LeaderOfADeadGroupIsDeletedWhileTheRegistryIsWalked)
{
    NpcConfigData row = MakeNpc(2001, 1, 100);
    InterfaceBaseCharacter* first = map.mgr.CreateNpcGroupHeader(row, 1, 320, 320);
    InterfaceBaseCharacter* second = map.mgr.CreateNpcGroupHeader(row, 1, 640, 320);
    InterfaceBaseCharacter* third = map.mgr.CreateNpcGroupHeader(row, 1, 960, 320);
    InterfaceBaseCharacter* member = map.mgr.CreateNpcChar(row, 1, 640, 320);
    map.mgr.Unit(second->GetID())->AddGroupMember(member, NPoint());
    ASSERT_EQ(map.mgr.GetGroupHeaders().size(), 3u);
    EXPECT_EQ(first->GetHp(), 1);

    // Two adjacent leaders with no living member go in one walk; the one with a member stays.
    map.mgr.DealCharacterDisappear();
    EXPECT_EQ(map.mgr.GetGroupHeaders().size(), 1u);
    EXPECT_EQ(map.mgr.GetGroupHeaders().count(second->GetID()), 1u);
    EXPECT_EQ(countCalls(map.calls, "DeleteGroupHeader"), 2);
    EXPECT_EQ(countCalls(map.calls, "AddMapBlock(1,1,30,10,-1,0)"), 1);
    (void)third;
}

TEST_F(CharacterMgrLifeTest, RemovalDropsBuffsAndHaloAndReleasesTheCell)
{
    const CharBase base = MakeHero(101, 1, 1, 1, true);
    InterfaceBaseCharacter* unit = map.mgr.CreateChar(base, 1, 0, 96, 64, 0);
    unit->SetBeHero(true);
    map.mgr.AddHeroArray(unit->GetID());
    map.calls.clear();
    map.mgr.RemoveChar(unit);
    EXPECT_EQ(countCalls(map.calls, "RemoveCharBuff(" + std::to_string(unit->GetID()) + ")"), 1);
    EXPECT_EQ(countCalls(map.calls, "AddMapBlock(0,0,3,2,-1,0)"), 1);
    EXPECT_EQ(countCalls(map.calls, "RemovePXCharacter(" + std::to_string(unit->GetID()) + ")"), 1);
    EXPECT_EQ(map.mgr.GetHeroSet().count(unit->GetID()), 0u);
    EXPECT_EQ(map.mgr.FindPXCharacterByID(unit->GetID()), nullptr);
}

} // namespace

namespace {

// Anger comes back every third level frame: base 25 with a gain of half gives (25 + 12) / 10 = 3
// each time; the fraction runs 5000, 10000 (kept, not carried), then 15000, which carries one
// whole (38 / 10 is still 3) and keeps 5000.
TEST_F(CharacterMgrLifeTest, AngerRecoversEveryThirdLevelFrameWithItsCarriedFraction)
{
    CharBase base = MakeHero(101, 1, 1, 1, true);
    base.m_angerRecoverBase = 25;
    g_Config.PutCharBase(base);
    InterfaceBaseCharacter* unit = map.mgr.CreateChar(base, 1, 0, 320, 320, 0);
    unit->SetRealAngerAddPercent(5000);
    std::vector<int32_t> anger;
    for (int frame = 0; frame < 12; ++frame) {
        unit->RecoverAnger();
        anger.push_back(unit->GetAnger());
        map.AddMapLevelFrames();
    }
    EXPECT_EQ(anger, (std::vector<int32_t>{0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9}));
    unit->SetAnger(999);
    AdvanceLevel(3);
    unit->RecoverAnger();
    EXPECT_EQ(unit->GetAnger(), 1000) << "held at the maximum";
}

} // namespace
