// The level's waves and triggers step by step: what becomes due in which level frame, as a trace
// of (frame, call) with the spawning operations recording instead of creating; then the creation
// rules of troop waves, NPC waves, triggers and the battle input.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "CharFightAttribute.h"
#include "CreationWorld.h"
#include "FakeManagerWorld.h"
#include "Log.h"

using namespace testsupport;

namespace {

using Trace = std::vector<std::string>;

PXNpcWaveData NpcWave(int index, int delaySeconds, int interSeconds, int rounds, std::vector<int> next = {})
{
    PXNpcWaveData wave;
    wave.index = index;
    wave.nextFrame = delaySeconds * 30;
    wave.intertime = interSeconds;
    wave.roundnum = rounds;
    wave.nextindex = next;
    wave.nodes.push_back(PXNpcWaveDataNode{2001, 0, 1});
    return wave;
}

PXArmyWaveData ArmyWave(int index, int delaySeconds, int interSeconds, int rounds)
{
    PXArmyWaveData wave;
    wave.index = index;
    wave.nextFrame = delaySeconds * 30;
    wave.intertime = interSeconds;
    wave.roundnum = rounds;
    return wave;
}

PXTriggerData Trigger(int kind, int action)
{
    PXTriggerData trigger;
    trigger.triggerhappen = kind;
    trigger.triggeraction = action;
    return trigger;
}

class WaveSchedulingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.MAPBLOCKWIDTH = 32;
        GCONST.MAPBLOCKHEIGHT = 32;
        GCONST.MOUNDLASTFRAME = 30;
        map.recordSpawns = true;
        map.SetLevelStart(true);
        map.mgr.ResetAutoID();
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }
    PXLevelData& Level() { return map.GetLevelData(); }
    // Level frames 0 .. last, each updated once; only the spawning calls are kept.
    Trace Run(int last)
    {
        while (static_cast<int>(map.GetMapLevelFrames()) <= last)
            map.Tick();
        Trace spawns;
        for (const std::string& line : map.trace)
            if (line.find("CreateBuild") == std::string::npos)
                spawns.push_back(line);
        return spawns;
    }
    void RunTo(int frame)
    {
        while (static_cast<int>(map.GetMapLevelFrames()) < frame)
            map.Tick();
    }

    CreationMap map;
};

TEST_F(WaveSchedulingTest, RoundsAndIntervals)
{
    Level().npcWaves[1] = NpcWave(1, 0, 0, 1);
    Level().npcWaves[2] = NpcWave(2, 0, 2, 3);
    EXPECT_EQ(Run(200), (Trace{"0:CreateNpcWaveData(1)", "0:CreateNpcWaveData(2)", "60:CreateNpcWaveData(2)",
                               "120:CreateNpcWaveData(2)"}));
    EXPECT_TRUE(Level().npcWaves.empty()) << "a wave without rounds left leaves the level";
}

TEST_F(WaveSchedulingTest, AWaveThatFollowsItselfRespawnsEachTimeItDiesOut)
{
    Level().npcWaves[3] = NpcWave(3, 0, 100, 3, {3});
    Run(10);
    map.AddDeadUpWave(3);
    Run(20);
    map.AddDeadUpWave(3);
    Run(30);
    map.AddDeadUpWave(3); // no rounds left: nothing more
    EXPECT_EQ(Run(40), (Trace{"0:CreateNpcWaveData(3)", "11:CreateNpcWaveData(3)", "21:CreateNpcWaveData(3)"}));
}

TEST_F(WaveSchedulingTest, FollowUpsAndDeathLinksStartTheirWaves)
{
    PXNpcWaveData first = NpcWave(1, 0, 0, 1, {4});
    first.deatharmywave = 6;
    Level().npcWaves[1] = first;
    Level().npcWaves[4] = NpcWave(4, 1000, 0, 1);
    PXArmyWaveData army = ArmyWave(6, 1000, 0, 1);
    army.deathnpcwave = 7;
    Level().armyWaves[6] = army;
    Level().npcWaves[7] = NpcWave(7, 1000, 0, 1);
    Run(5);
    map.AddDeadUpWave(1);
    Run(8);
    map.AddNextWave(6);
    EXPECT_EQ(Run(12), (Trace{"0:CreateNpcWaveData(1)", "6:CreateNpcWaveData(4)", "6:CreateArmyWave(0,6)",
                              "6:CreateArmyWave(1,6)", "9:CreateNpcWaveData(7)"}));
}

// Waves made due in one step by different rules spawn once each, in ascending index order,
// whatever order the rules named them in.
TEST_F(WaveSchedulingTest, WavesDueInOneStepSpawnOnceEachInIndexOrder)
{
    PXArmyWaveData first = ArmyWave(1, 0, 0, 1);
    first.bornnpcwave = 5;
    PXArmyWaveData second = ArmyWave(3, 0, 0, 1);
    second.bornnpcwave = 9;
    Level().armyWaves[3] = second;
    Level().armyWaves[1] = first;
    Level().npcWaves[9] = NpcWave(9, 0, 100, 2); // due by time as well as born with army wave 3
    Level().npcWaves[2] = NpcWave(2, 0, 100, 1);
    Level().npcWaves[5] = NpcWave(5, 1000, 0, 1);
    EXPECT_EQ(Run(0), (Trace{"0:CreateNpcWaveData(2)", "0:CreateNpcWaveData(5)", "0:CreateNpcWaveData(9)",
                             "0:CreateArmyWave(0,1)", "0:CreateArmyWave(1,1)", "0:CreateArmyWave(0,3)",
                             "0:CreateArmyWave(1,3)"}));
    EXPECT_EQ(Level().npcWaves.at(9).roundnum, 1) << "one round of wave 9";
}

TEST_F(WaveSchedulingTest, AnArmyWaveBringsItsNpcWaveInTheSameStepOnce)
{
    PXArmyWaveData army = ArmyWave(2, 1, 1, 2);
    army.bornnpcwave = 5;
    Level().armyWaves[2] = army;
    Level().npcWaves[5] = NpcWave(5, 1000, 0, 1);
    EXPECT_EQ(Run(70), (Trace{"30:CreateNpcWaveData(5)", "30:CreateArmyWave(0,2)", "30:CreateArmyWave(1,2)",
                              "60:CreateArmyWave(0,2)", "60:CreateArmyWave(1,2)"}));
}

TEST_F(WaveSchedulingTest, HeroesBornWithTheirWave)
{
    Level().heroborntype = HeroBirthType::kWithNpcWave;
    Level().heroborn_npcborn = 2;
    Level().npcWaves[2] = NpcWave(2, 1, 0, 1);
    Run(20);
    EXPECT_TRUE(map.trace.empty() || map.trace.back().find("CreatePlayerWave") == std::string::npos);
    map.State().m_players.resize(1);
    EXPECT_EQ(Run(40), (Trace{"30:CreatePlayerWave", "30:CreateNpcWaveData(2)"}));
}

TEST_F(WaveSchedulingTest, Triggers)
{
    PXTriggerData shockByTime = Trigger(TriggerKind::kTime, TriggerAction::kShock);
    shockByTime.triggerhappen_time = 1;
    PXTriggerData npcByTime = Trigger(TriggerKind::kTime, TriggerAction::kCreateNpc);
    npcByTime.triggerhappen_time = 3;
    npcByTime.createnpc_id = 2004;
    PXTriggerData heroes = Trigger(TriggerKind::kNpcWave, TriggerAction::kHeroes);
    heroes.TriggerHappen_NpcID = 1;
    PXTriggerData shockWithWave = Trigger(TriggerKind::kNpcWave, TriggerAction::kShock);
    shockWithWave.TriggerHappen_NpcID = 1;
    shockWithWave.SecneEffect_ZhengPingPos = 7;
    shockWithWave.SecneEffect_ZhengPingTime = 9;
    Level().triggers = {{0, shockByTime}, {1, npcByTime}, {2, heroes}, {3, shockWithWave}};
    Level().npcWaves[1] = NpcWave(1, 2, 1, 2);

    EXPECT_EQ(Run(200), (Trace{"60:CreateNpcWaveData(1)", "60:DealShock(7,9)", "90:CreateNpcWaveData(1)",
                               "90:CreateNpcByTrigger(2004)"}));
    // The time trigger of another action never fires; the heroes' trigger waits for players.
    EXPECT_EQ(Level().triggers.count(0), 1u);
    EXPECT_EQ(Level().triggers.count(1), 0u);
    EXPECT_EQ(Level().triggers.count(2), 1u);
    EXPECT_EQ(Level().triggers.count(3), 0u);
}

TEST_F(WaveSchedulingTest, TheHeroTriggerFiresWhenPlayersExistOnItsWave)
{
    PXTriggerData heroes = Trigger(TriggerKind::kNpcWave, TriggerAction::kHeroes);
    heroes.TriggerHappen_NpcID = 1;
    Level().triggers = {{0, heroes}};
    Level().npcWaves[1] = NpcWave(1, 0, 1, 2);
    map.State().m_players.resize(1);
    map.State().m_levelData.heroborntype = 99; // no birth rule of its own
    EXPECT_EQ(Run(40), (Trace{"0:CreateNpcWaveData(1)", "0:CreatePlayerWave", "30:CreateNpcWaveData(1)"}));
    EXPECT_TRUE(Level().triggers.empty());
}

TEST_F(WaveSchedulingTest, SpecialNpcDeathsStartWavesAndTriggers)
{
    map.State().m_specialNpcDeadWave[1500] = 8;
    map.State().m_specialNpcDeadTrigger[1501] = 1;
    Level().npcWaves[8] = NpcWave(8, 1000, 0, 1);
    PXTriggerData shock = Trigger(0, TriggerAction::kShock);
    Level().triggers = {{1, shock}};
    map.AddSpecialNpcDead(1499); // named by no map: not kept
    EXPECT_TRUE(map.State().m_deadSpecialNpcs.empty());
    Run(3);
    map.AddSpecialNpcDead(1500);
    map.AddSpecialNpcDead(1501);
    EXPECT_EQ(Run(6), (Trace{"4:CreateNpcWaveData(8)", "4:DealShock(0,0)"}));
}

TEST_F(WaveSchedulingTest, SameLevelTwiceGivesTheSameTrace)
{
    auto run = [](Trace& out) {
        CreationMap map;
        map.recordSpawns = true;
        map.SetLevelStart(true);
        PXLevelData& level = map.GetLevelData();
        level.npcWaves[1] = NpcWave(1, 1, 2, 3, {1, 2});
        level.npcWaves[2] = NpcWave(2, 50, 1, 2);
        PXArmyWaveData army = ArmyWave(3, 2, 3, 3);
        army.nextindex = 3;
        army.bornnpcwave = 2;
        level.armyWaves[3] = army;
        PXTriggerData trigger = Trigger(TriggerKind::kNpcWave, TriggerAction::kShock);
        trigger.TriggerHappen_NpcID = 2;
        level.triggers[0] = trigger;
        for (int frame = 0; frame < 400; ++frame) {
            if (frame % 70 == 69) {
                map.AddDeadUpWave(1);
                map.AddNextWave(3);
            }
            map.Tick();
        }
        out = map.trace;
    };
    Trace first;
    Trace second;
    run(first);
    run(second);
    EXPECT_EQ(first, second);
    EXPECT_GT(first.size(), 10u);
}

// ---------------------------------------------------------------- creation

class WaveCreationTest : public WaveSchedulingTest {
protected:
    void SetUp() override
    {
        WaveSchedulingTest::SetUp();
        map.recordSpawns = false;
        map.GetMapTmxData().npcBornPos[1] = NPoint(640, 320);
        map.GetMapTmxData().armyBornPos0[1] = NPoint(200, 320);
        map.GetMapTmxData().armyBornPos1[1] = NPoint(1400, 320);
    }
    int CountModel(const std::string& model)
    {
        int count = 0;
        for (const std::string& line : map.calls)
            if (line.rfind("CreatePXHuman(", 0) == 0 && line.find("," + model + ",") != std::string::npos)
                ++count;
        return count;
    }
};

TEST_F(WaveCreationTest, ArmyWavesBelowElevenSpawnForBothSidesUpToTheArmySize)
{
    ArmyConfigData soldiers;
    soldiers.m_id = 5001;
    soldiers.m_modelName = "army_spear";
    soldiers.m_armyType = 1; // looked up by (star, type) = (1, 1)
    soldiers.m_armyLevel = 1;
    soldiers.m_armyValue = 1;
    g_Config.PutArmyConfigData(soldiers);
    g_Config.PutArmyLevel(ArmyLevelData{1, 3, 6});
    g_Config.PutFormation(4, {NPoint(0, 0), NPoint(40, 0), NPoint(0, 40), NPoint(40, 40)});
    for (int side = 0; side < 2; ++side) {
        PXPlayerData player;
        player.nSide = side;
        AttrDetail troop;
        troop._xLife = troop._xCurLife = 300;
        troop.nArmyStar = 1;
        troop.nArmyType = 1;
        troop.nArmyLevel = 3;
        player.mapArmyAttr[1] = troop;
        map.State().m_players.push_back(player);
    }
    PXArmyWaveData wave = ArmyWave(11, 0, 0, 1);
    wave.zhenxing = 4;
    wave.bornpos = 1;

    map.CreateArmyWave(0, 11, wave);
    EXPECT_EQ(CountModel("army_spear"), 0) << "index 11 spawns nothing";

    wave.index = 10;
    map.CreateArmyWave(0, 10, wave); // 4 of 6
    map.CreateArmyWave(1, 10, wave);
    EXPECT_EQ(CountModel("army_spear"), 8);
    EXPECT_EQ(map.State().m_armyCreated[0], 4);
    map.CreateArmyWave(0, 10, wave); // 6 - 4 = 2 left
    EXPECT_EQ(CountModel("army_spear"), 10);
    map.CreateArmyWave(0, 10, wave); // none left
    EXPECT_EQ(CountModel("army_spear"), 10);

    // Side 1's soldiers stand mirrored about their birth point, flipped, in their wave.
    for (const auto& unit : map.mgr.AllUnits()) {
        if (unit->GetModelName() != "army_spear")
            continue;
        EXPECT_EQ(unit->GetArmyWaveIndex(), 10);
        EXPECT_EQ(unit->GetHp(), 300);
        if (unit->GetSide() == 1) {
            EXPECT_LE(unit->GetX(), 1400);
            EXPECT_EQ(unit->GetFacing(), 1);
        } else {
            EXPECT_GE(unit->GetX(), 200);
        }
    }
}

TEST_F(WaveCreationTest, TroopGroupMembersOnlyWhenEveryMemberHasItsPlace)
{
    NpcConfigData member = MakeNpc(2002, 1, 100);
    member.m_modelName = "member";
    g_Config.PutNpcData(member);
    NpcConfigData group = MakeNpc(2010, NpcKind::kTroopGroup, 100);
    group.m_members = {2002, 2002, 2002};
    group.m_memberOffsets = {{0, 0}, {40, 0}};
    g_Config.PutNpcData(group);
    PXNpcWaveData wave = NpcWave(1, 0, 0, 1);
    wave.nodes = {PXNpcWaveDataNode{2010, 0, 1}};

    map.CreateNpcWaveData(wave, 0, 0);
    EXPECT_EQ(countCallsStartingWith(map.calls, "CreateGroupHeader("), 1);
    EXPECT_EQ(CountModel("member"), 0);

    group.m_memberOffsets.push_back({80, 0});
    g_Config.PutNpcData(group);
    map.CreateNpcWaveData(wave, 0, 0);
    EXPECT_EQ(CountModel("member"), 3);
    for (const auto& unit : map.mgr.AllUnits())
        if (unit->GetModelName() == "member") {
            EXPECT_EQ(unit->GetBelongWaveIndex(), 1);
        }
}

TEST_F(WaveCreationTest, WaveNinetyNineCarriesTheDamageOfEarlierFights)
{
    NpcConfigData spared = MakeNpc(2001, 1, 1000);
    spared.m_modelName = "spared";
    NpcConfigData gone = MakeNpc(2003, 1, 1000);
    gone.m_modelName = "gone";
    g_Config.PutNpcData(spared);
    g_Config.PutNpcData(gone);
    map.State().m_battleType = 5;
    map.State().m_copyType = 11;
    map.AddInheritHp(2001, 2500);
    map.AddInheritHp(2003, 10000);
    PXNpcWaveData wave = NpcWave(99, 0, 0, 1);
    wave.nodes = {PXNpcWaveDataNode{2001, 0, 1}, PXNpcWaveDataNode{2003, 0, 1}};

    map.CreateNpcWaveData(wave, 0, 0);
    EXPECT_EQ(CountModel("gone"), 0);
    ASSERT_EQ(CountModel("spared"), 1);
    for (const auto& unit : map.mgr.AllUnits())
        if (unit->GetModelName() == "spared") {
            EXPECT_EQ(unit->GetHpMax(), 1000);
            EXPECT_EQ(unit->GetHp(), 750);
        }
}

TEST_F(WaveCreationTest, ABuildingOnlyPlaysItsDeathEvenWhenATriggerNamesIt)
{
    NpcConfigData tower = MakeNpc(9002, NpcKind::kBuilding, 500);
    tower.m_modelName = "tower";
    NpcConfigData boss = MakeNpc(2005, 1, 500);
    boss.m_modelName = "boss";
    g_Config.PutNpcData(tower);
    g_Config.PutNpcData(boss);
    Level().targetbuild = true;
    Level().targetbuildID = 9002;
    map.GetMapTmxData().triggers[1] = TriggerNode{NPoint(30, 10), NPoint(31, 10), NPoint(30, 11), NPoint(31, 11)};
    PXTriggerData bossTrigger = Trigger(TriggerKind::kTime, TriggerAction::kCreateNpc);
    bossTrigger.createnpc_id = 2005;
    bossTrigger.createnpc_position = 1;
    bossTrigger.createnpc_camp = 1;
    bossTrigger.CreateNPC_DeadTrigger = 5;
    Level().triggers[0] = bossTrigger;
    Level().triggers[4] = Trigger(0, TriggerAction::kShock);
    Level().triggers[5] = Trigger(0, TriggerAction::kShock);

    RunTo(2); // the building, then the boss by the time trigger
    InterfaceBaseCharacter* building = map.mgr.GetBuildBySide(1);
    ASSERT_NE(building, nullptr);
    InterfaceBaseCharacter* special = nullptr;
    for (const auto& unit : map.mgr.AllUnits())
        if (unit->GetModelName() == "boss")
            special = unit.get();
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->GetX(), 30 * 32);
    ASSERT_EQ(map.State().m_specialNpcDeadTrigger.count(special->GetID()), 1u);
    // A trigger that names the building waits for its death as for any special unit's.
    map.State().m_specialNpcDeadTrigger[building->GetID()] = 4;

    building->SetHp(0);
    building->ChangeState(CHARSTATE_DEAD);
    RunTo(4);
    EXPECT_TRUE(map.State().m_deadSpecialNpcs.empty());
    EXPECT_EQ(Level().triggers.count(4), 1u) << "the building's death fires nothing";
    EXPECT_TRUE(building->IsDead());

    special->ChangeState(CHARSTATE_DEAD);
    RunTo(6);
    EXPECT_EQ(Level().triggers.count(5), 0u) << "the boss's death fires its trigger";
    EXPECT_EQ(Level().triggers.count(4), 1u);
}

TEST_F(WaveCreationTest, PlayersHeroesTakeTheirSlotsTreesAndLinkSkills)
{
    CharBase front = MakeHero(101, 1, 1, 1, true);
    front.m_positionClass = 1;
    CharBase back = MakeHero(102, 2, 2, 2, false);
    back.m_positionClass = 2;
    g_Config.PutCharBase(front);
    g_Config.PutCharBase(back);
    map.GetMapTmxData().formationSlots[0][0] = NPoint(300, 300);
    map.GetMapTmxData().formationSlots[0][4] = NPoint(200, 400);
    PXPlayerData player;
    player.nSide = 0;
    for (int id : {101, 102, 999}) { // 999 has no hero record
        PXPlayAttr hero;
        hero._HeroId = id;
        hero._HeroIndex = id - 100;
        hero._AttrDetail._xLife = hero._AttrDetail._xCurLife = 800;
        player.vHero.push_back(hero);
    }
    map.State().m_players.push_back(player);
    map.GetFormationPos(0) = {{101, 1}, {102, 5}};
    GCONST.LIANXIELEVELLIMIT = 0;

    map.CreatePlayerWave();
    EXPECT_TRUE(map.State().m_players[0].bCreated);
    ASSERT_EQ(map.mgr.GetHeroSet().size(), 2u);
    InterfaceBaseCharacter* first = map.mgr.GetSideHeroByHeroID(0, 101);
    InterfaceBaseCharacter* second = map.mgr.GetSideHeroByHeroID(0, 102);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetX(), 300);
    EXPECT_EQ(second->GetY(), 400);
    EXPECT_EQ(second->GetHp(), 800);
    EXPECT_EQ(countCalls(map.calls, "AddShadow(" + std::to_string(first->GetID()) + ",2)"), 1);
    EXPECT_EQ(countCalls(map.calls, "OnUpdateLinkSkill(0)"), 1);
    EXPECT_EQ(countCalls(map.calls, "OnUpdateLinkSkill(1)"), 1);

    // A player already created is not created again.
    map.CreatePlayerWave();
    EXPECT_EQ(map.mgr.GetHeroSet().size(), 2u);
}

// ---------------------------------------------------------------- battle input

TEST(WaveBattleInputTest, FormationAttributesReplaceTheHeroesAndPowerGapsAreBounded)
{
    GCONST.Reset();
    g_Config.Reset();
    GCONST.POWERFORCEPARAM1 = 100;
    GCONST.POWERFORCEPARAM2 = 2;
    CreationMap map;
    map.State().m_battleType = 4; // player versus player
    for (int side = 0; side < 2; ++side) {
        PXPlayerData player;
        player.nSide = side;
        PXPlayAttr hero;
        hero._HeroId = 100 + side;
        hero._AttrDetail._xLife = 1000;
        hero._AttrDetail._xCurLife = side == 0 ? 400 : 1000; // side 0's hero is hurt
        hero._AttrDetail.nCurAnger = side == 0 ? 0 : 300;
        hero._AttrDetail.nFightPower = side == 0 ? 200 : 100;
        hero._AttrDetail.nReductionRate = 50;
        player.vHero.push_back(hero);
        map.State().m_players.push_back(player);
        AttrDetail formation;
        formation._xLife = formation._xCurLife = 5000;
        formation.nFightPower = 7;
        formation.nAttack = 321;
        formation.nCurAnger = 100;
        formation.nReductionRate = 50;
        map.GetFormationProperty(side)[100 + side] = formation;
    }
    platform::ScopedLogCapture log;
    map.MergeAttrByFormation();
    const AttrDetail& left = map.State().m_players[0].vHero[0]._AttrDetail;
    const AttrDetail& right = map.State().m_players[1].vHero[0]._AttrDetail;
    EXPECT_EQ(left.nAttack, 321);
    EXPECT_EQ(left.nFightPower, 200);
    EXPECT_EQ(left._xLife, 10000);   // doubled
    EXPECT_EQ(left._xCurLife, 800);  // the hurt hero keeps its hit points (doubled)
    EXPECT_EQ(left.nCurAnger, 100);  // no anger of its own: the formation's
    EXPECT_EQ(right.nCurAnger, 300); // its own anger stays
    EXPECT_EQ(right._xCurLife, 10000);
    // Power 200 squared against 100 squared: b = 30000 x 10000 / 10000 / 100 = 300, times 2.
    EXPECT_EQ(left.nReductionRate, 50 + 600);
    EXPECT_EQ(right.nReductionRate, 50);
    EXPECT_NE(log.text().find("hero id=100"), std::string::npos);
    EXPECT_NE(log.text().find("atk old=0 new=321"), std::string::npos);

    // A gap that would pass the 32-bit range gives the most a rate can hold.
    map.State().m_players[0].vHero[0]._AttrDetail.nFightPower = 2000000000;
    map.State().m_players[1].vHero[0]._AttrDetail.nFightPower = 1;
    GCONST.POWERFORCEPARAM1 = 1;
    GCONST.POWERFORCEPARAM2 = 1000;
    map.AdjustAttrByFightPower();
    EXPECT_EQ(map.State().m_players[0].vHero[0]._AttrDetail.nReductionRate, INT32_MAX);
    GCONST.Reset();
}

TEST(WaveBattleInputTest, HeroOrderIsAStrictWeakOrder)
{
    g_Config.Reset();
    struct Row {
        int id;
        int positionClass;
        int order;
    };
    for (const Row& r : {Row{1, 2, 0}, Row{2, 1, 5}, Row{3, 1, 9}, Row{4, 3, 99}, Row{5, 1, 5}}) {
        CharBase base = MakeHero(r.id, 1, 1, 1, true);
        base.m_positionClass = r.positionClass;
        base.m_orderValue = r.order;
        g_Config.PutCharBase(base);
    }
    std::vector<PXPlayAttr> heroes;
    for (int id : {4, 77, 2, 5, 1, 3, 88}) { // 77 and 88 have no record
        PXPlayAttr hero;
        hero._HeroId = id;
        hero._AttrDetail.nFightPower = id == 5 ? 10 : 1;
        heroes.push_back(hero);
    }
    // Irreflexive, asymmetric and with transitive incomparability, over every triple.
    auto less = &InterfaceGameMap::CompareHeroAttr;
    for (const PXPlayAttr& a : heroes) {
        EXPECT_FALSE(less(a, a)) << a._HeroId;
        for (const PXPlayAttr& b : heroes) {
            EXPECT_FALSE(less(a, b) && less(b, a)) << a._HeroId << " " << b._HeroId;
            for (const PXPlayAttr& c : heroes) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c));
                }
                const bool ab = !less(a, b) && !less(b, a);
                const bool bc = !less(b, c) && !less(c, b);
                if (ab && bc) {
                    EXPECT_TRUE(!less(a, c) && !less(c, a));
                }
            }
        }
    }
    std::stable_sort(heroes.begin(), heroes.end(), less);
    std::vector<int> ids;
    for (const PXPlayAttr& hero : heroes)
        ids.push_back(hero._HeroId);
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 5, 2, 4, 77, 88}));
    g_Config.Reset();
}

} // namespace

namespace {

// A hero of the battle input: the "QianLi" potential and the battle-wide buffs whose condition
// its record meets change its attributes; a birth magic hides it while it plays.
TEST_F(WaveCreationTest, HeroAttributesTakeThePotentialAndTheBuffsItsRecordMeets)
{
    CharBase base = MakeHero(101, 2, 1, 3, true); // job 2, camp 3
    base.m_birthMagic = 66;
    base.m_birthFrames = 12;
    g_Config.PutCharBase(base);
    struct BuffRow {
        int id, condition, kind, mode, value;
    };
    const BuffRow rows[] = {
        {1, 1, 2, 1, 50},      // always: attack + 50
        {2, 4, 3, 2, 5000},    // camp 3: defence + half
        {3, 3, 3, 1, 999},     // camp 2: not met
        {4, 7, 1, 1, 100},     // job 2: hit points + 100, current ones too
        {5, 6, 2, 1, 999},     // job 1: not met
        {6, 1, 9, 3, 999},     // an unknown mode changes nothing
    };
    for (const BuffRow& r : rows) {
        PersonBattelBuff row;
        row.m_id = r.id;
        row.m_values[0] = r.condition;
        row.m_values[1] = r.kind;
        row.m_values[2] = r.mode;
        row.m_values[3] = r.value;
        g_Config.PutPersonBattelBuff(row);
    }
    for (int id : {1, 2, 3, 4, 5})
        map.AddBattelBuff(id);
    map.State().m_copyBuffId = 6;
    map.State().m_battleType = 2;
    map.State().m_qianLiBuffType = 2; // attack
    map.State().m_qianLiBuffValue = 1000;
    TestDamageManager damage(map, map.mgr, map.buffMgr);
    map.damageMgrOverride = &damage;

    PXPlayAttr hero;
    hero._HeroId = 101;
    hero._Grade = 4;
    hero._Level = 30;
    hero._AttrDetail._xLife = hero._AttrDetail._xCurLife = 1000;
    hero._AttrDetail.nAttack = 200;
    hero._AttrDetail.nDefense = 80;
    for (int i = 0; i < 30; ++i)
        map.AddMapLevelFrames();
    InterfaceBaseCharacter* unit = map.CreateCharByData(base, hero, NPoint(320, 320), 0, 2);
    ASSERT_NE(unit, nullptr);
    const CharFightAttribute* record = damage.GetFightAttr(unit->GetID());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->base.nAttack, 200 * 11000 / 10000 + 50);
    EXPECT_EQ(record->base.nDefense, 80 + 40);
    EXPECT_EQ(record->base._xLife, 1100);
    EXPECT_EQ(unit->GetHp(), 1100);
    EXPECT_EQ(unit->GetGrade(), 4);
    EXPECT_EQ(unit->GetLevel(), 30);
    EXPECT_TRUE(unit->IsBeHero());
    EXPECT_EQ(map.mgr.GetHeroSet().count(unit->GetID()), 1u);
    // The birth magic: hidden until level frame 30 + 12, the magic shown on the hero.
    EXPECT_EQ(unit->GetState(), CHARSTATE_HIDDEN);
    EXPECT_EQ(unit->GetIdleHidFrames(), 42u);
    EXPECT_EQ(countCallsStartingWith(map.calls, "CreateMagic(66,"), 1);
    map.damageMgrOverride = nullptr;
}

// A level NPC: its record's attributes, fight power, level and death action; the special boss's
// hit points; the castle's extra attributes in a castle fight.
TEST_F(WaveCreationTest, LevelNpcAttributes)
{
    NpcConfigData row = MakeNpc(2003, 3, 6000);
    row.m_attr.m_attack = 300;
    row.m_fightPower = 4321;
    row.m_level = 12;
    row.m_deathAction = 1;
    row.m_castleAttrId = 7;
    g_Config.PutNpcData(row);
    TestDamageManager damage(map, map.mgr, map.buffMgr);
    map.damageMgrOverride = &damage;

    InterfaceBaseCharacter* plain = map.CreateLevelNpcChar(row, 1, NPoint(640, 320), 3, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetHp(), 6000);
    EXPECT_EQ(plain->GetFightPower(), 4321);
    EXPECT_EQ(plain->GetLevel(), 12);
    EXPECT_TRUE(plain->HasDeathAction());
    EXPECT_EQ(plain->GetPosLine(), 3);
    EXPECT_EQ(countCalls(map.calls, "AddShadow(" + std::to_string(plain->GetID()) + ",2)"), 1);

    map.SetSpecailBossInfo(2003, "90000000000", "45000000000");
    InterfaceBaseCharacter* boss = map.CreateLevelNpcChar(row, 1, NPoint(640, 320), 3, false);
    EXPECT_EQ(boss->GetHpMax(), 90000000000LL);
    EXPECT_EQ(boss->GetHp(), 45000000000LL);
    map.SetSpecailBossInfo(0, "0", "0");

    // Castle fight: the person base-attribute row of (attribute id, castle level), scaled by the
    // castle factor, is added.
    map.State().m_battleType = 5;
    map.State().m_castleNumber = 2;
    map.State().m_castleParameter = 9;
    g_Config.PutCastle(2, 9, 5000, 4);
    BaseAttrDetail extra;
    extra.m_hp = 1000;
    extra.m_attack = 100;
    g_Config.PutPersonBattleAttr(7, 4, extra);
    ASSERT_EQ(g_Config.GetCastleFactor(2, 9), 5000);
    InterfaceBaseCharacter* castle = map.CreateLevelNpcChar(row, 1, NPoint(640, 320), 3, false);
    const CharFightAttribute* record = damage.GetFightAttr(castle->GetID());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->base.nAttack, 300 + 50);
    EXPECT_EQ(castle->GetHpMax(), 6000 + 500);
    EXPECT_EQ(castle->GetHp(), 6000 + 500);
    map.damageMgrOverride = nullptr;
}

} // namespace
