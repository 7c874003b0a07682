// The level's end conditions, its result figures and the battle shot, over the real character
// manager with units arranged by each case.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "BattleResult.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeManagerWorld.h"
#include "Log.h"
#include "TempDir.h"

using namespace testsupport;

namespace {

constexpr int kFps = 30;

class LevelEndTest : public ::testing::Test {
public:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.CURRENTFRAMEPERSECOND = kFps;
        GCONST.MAPBLOCKWIDTH = 40;
        GCONST.MAPBLOCKHEIGHT = 16;
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }

    PXLevelData& Level() { return world.map.GetLevelData(); }
    // The map's own end check and figures (the fake map's slots only record).
    int Check() { return world.map.InterfaceGameMap::CheckLevelEnd(); }
    void Figures() { world.map.InterfaceGameMap::CalLevelResultInfo(); }

    FakeCharacter& Hero(uint32_t id, int side, int heroId, int64_t hp = 100)
    {
        FakeCharacter& unit = world.AddUnit(id, side, 100 + int32_t(id), 100, hp);
        unit.SetBeHero(true);
        unit.heroId = heroId;
        world.mgr.AddHeroArray(id);
        return unit;
    }
    FakeCharacter& Base(uint32_t id, int side)
    {
        FakeCharacter& unit = world.AddUnit(id, side, 100, 100);
        unit.SetBuild(true);
        return unit;
    }
    void AddNpcWave(int index, int rounds, std::vector<int> npcTypes)
    {
        PXNpcWaveData wave;
        wave.index = index;
        wave.roundnum = rounds;
        for (int type : npcTypes)
            wave.nodes.push_back(PXNpcWaveDataNode{type, 0, 1});
        Level().npcWaves[index] = wave;
    }

    ManagerWorld world;
};

// A hero of the side, dead but about to return to life.
template <int kSide>
void HeroAboutToRelive(LevelEndTest& t)
{
    auto& hero = t.Hero(1, kSide, 77);
    hero.SetDeadFlags(true, false);
    hero.SetWillReturnLife(true);
}

struct PriorityCase {
    const char* name;
    int success;
    int failure;
    // Arranges the field of the case.
    void (*arrange)(LevelEndTest&);
    int expected;
};

const PriorityCase kPriorityCases[] = {
    {"BothBasesDeadIsAWin", 0x1, 0x10,
     [](LevelEndTest& t) {
         t.Base(1, 0).SetDeadFlags(true, false);
         t.Base(2, 1).SetDeadFlags(true, false);
     },
     0x1},
    {"ArrowTowerNeverHoldsTheLevel", 0x100, 0,
     [](LevelEndTest& t) {
         t.world.AddUnit(1, 1, 100, 100).SetModelName("jianta");
         t.world.AddUnit(2, 1, 100, 100).SetDeadFlags(true, false);
         t.Base(3, 1);
     },
     0x100},
    {"AWaveStillToComeHoldsTheLevel", 0x100, 0,
     [](LevelEndTest& t) {
         t.world.AddUnit(1, 1, 100, 100).SetModelName("jianta");
         t.AddNpcWave(1, 1, {2001});
     },
     0},
    {"AWaveStillToComeHoldsEnemyHeroesDead", 0x8, 0,
     [](LevelEndTest& t) { t.AddNpcWave(1, 1, {2001}); }, 0},
    {"NoEnemyHeroAndNoWaveIsAWin", 0x8, 0, [](LevelEndTest&) {}, 0x8},
    {"PendingReliveBlocksBossKilled", 0x2, 0, HeroAboutToRelive<1>, 0},
    {"PendingReliveBlocksOwnHeroKilled", 0, 0x20, HeroAboutToRelive<0>, 0},
    {"PendingReliveBlocksEnemyHeroesDead", 0x8, 0, HeroAboutToRelive<1>, 0},
    {"PendingReliveBlocksOwnHeroesDead", 0, 0x80, HeroAboutToRelive<0>, 0},
    {"DeadBossIsAWin", 0x2, 0x80,
     [](LevelEndTest& t) {
         t.Hero(1, 1, 77).SetDeadFlags(true, false);
         t.Hero(2, 0, 5);
     },
     0x2},
    {"TargetBelowItsShareIsAWin", 0x200, 0,
     [](LevelEndTest& t) {
         t.Hero(1, 1, 77, 1000).SetHp(499);
     },
     0x200},
    {"TargetAtItsShareIsNot", 0x200, 0,
     [](LevelEndTest& t) {
         t.Hero(1, 1, 77, 1000).SetHp(500);
     },
     0},
    {"BitsNotSetAreNeverChecked", 0, 0x10,
     [](LevelEndTest& t) { t.Base(1, 1).SetDeadFlags(true, false); }, 0},
    {"EnemyUnitsDeadComesBeforeEnemyHeroesDead", 0x8 | 0x100, 0, [](LevelEndTest&) {}, 0x100},
    {"ACreepAboutToReturnHoldsEnemyUnitsDead", 0x100, 0,
     [](LevelEndTest& t) {
         auto& creep = t.world.AddUnit(1, 1, 100, 100);
         creep.SetDeadFlags(true, false);
         creep.SetWillReturnLife(true);
     },
     0},
    {"ACreepWonOverToTheOtherSideStillCountsAsAnEnemy", 0x100, 0,
     [](LevelEndTest& t) { t.world.AddUnit(1, 1, 100, 100).SetSide(0); }, 0},
    {"AWaveWithoutRoundsLeftHoldsNothing", 0x100, 0, [](LevelEndTest& t) { t.AddNpcWave(1, 0, {2001}); }, 0x100},
    {"AWinAndALossInOneStepIsTheWin", 0x200, 0x10 | 0x80,
     [](LevelEndTest& t) {
         t.Base(1, 0).SetDeadFlags(true, false);
         t.Hero(2, 1, 77, 1000).SetHp(1);
     },
     0x200},
    {"AMissingBaseIsNoDestroyedBase", 0x1 | 0x2, 0x10,
     [](LevelEndTest& t) { t.Hero(1, 1, 77).SetDeadFlags(true, false); }, 0x2},
};

class LevelEndPriorityCases : public LevelEndTest, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(LevelEndPriorityCases, EndCode)
{
    const PriorityCase& c = GetParam();
    Level().successcondition = c.success;
    Level().failedcondition = c.failure;
    Level().successboss = 77;
    Level().failhero = 77;
    Level().successTargetLife_ID = 77;
    Level().successTargetLife_Percent = 50;
    c.arrange(*this);
    EXPECT_EQ(Check(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelEndPriorityCases, ::testing::ValuesIn(kPriorityCases),
                         [](const ::testing::TestParamInfo<PriorityCase>& info) { return info.param.name; });

TEST_F(LevelEndTest, TimeConditionsMeetAtTheirFrame)
{
    Level().successcondition = 0x4;
    Level().successtime = 10;
    world.map.State().m_levelFrames = 299;
    EXPECT_EQ(Check(), 0);
    world.map.State().m_levelFrames = 300;
    EXPECT_EQ(Check(), 0x4);

    Level().successcondition = 0;
    Level().failedcondition = 0x40;
    Level().failtime = 20;
    world.map.State().m_levelFrames = 599;
    EXPECT_EQ(Check(), 0);
    world.map.State().m_levelFrames = 600;
    EXPECT_EQ(Check(), 0x40);
}

TEST_F(LevelEndTest, FiguresCountTheFieldTheGravesAndTheUnitsToCome)
{
    world.map.State().m_levelFrames = 95;
    Hero(1, 0, 5, 1000).SetHp(250);
    Hero(2, 0, 6, 1000).SetDeadFlags(true, false);
    world.AddUnit(3, 1, 100, 100, 1000).SetHp(500);
    world.AddUnit(4, 1, 100, 100, 1000).SetDeadFlags(false, true); // dead in a combo
    Base(5, 1);
    // Graves: an enemy soldier and an own hero each count once.
    DeadHeroInfo enemy;
    enemy.side = 1;
    DeadHeroInfo ownHero;
    ownHero.side = 0;
    ownHero.hero = true;
    world.mgr.m_deadHeroes[0].push_back(enemy);
    world.mgr.m_deadHeroes[9].push_back(ownHero);
    // A troop group of three members, two rounds left, and a plain soldier once.
    NpcConfigData group;
    group.m_id = 3001;
    group.m_kind = 7;
    group.m_members = {2001, 2001, 2002};
    g_Config.PutNpcData(group);
    AddNpcWave(1, 2, {3001});
    AddNpcWave(2, 1, {2001});
    world.map.AddStatistics_NumSelfDamage(1234);

    Figures();
    EXPECT_EQ(world.map.GetCostTime(), 3);
    EXPECT_EQ(world.map.GetSelfDeadHero(), 2);
    // Field 2 + grave 1 + troop group 3 x 2 rounds + soldier 1.
    EXPECT_EQ(world.map.GetEnemyTotal(), 10);
    EXPECT_EQ(world.map.GetEnemyKilled(), 2);
    // The base is alive and counts its hit points (100 of 100) with the soldier's 500 of 1000.
    EXPECT_EQ(world.map.GetEnemyHpLeft(), 600 * 10000 / 1100);
    EXPECT_EQ(world.map.GetSelfHpLeft(), 2500);
    EXPECT_EQ(world.map.GetSelfDamage(), 1234);
}

TEST_F(LevelEndTest, HitPointsLeftAreSummedIn64Bits)
{
    world.AddUnit(1, 1, 100, 100, 4000000000LL).SetHp(3000000000LL);
    world.AddUnit(2, 1, 100, 100, 4000000000LL).SetHp(3000000000LL);
    Figures();
    EXPECT_EQ(world.map.GetEnemyHpLeft(), 7500);

    // No living enemy leaves nothing.
    ManagerWorld empty;
    empty.map.InterfaceGameMap::CalLevelResultInfo();
    EXPECT_EQ(empty.map.GetEnemyHpLeft(), 0);
}

TEST_F(LevelEndTest, HeroDamageIsKeptPerSideIn64Bits)
{
    world.map.AddStatistics_HeroDamage(2, 5, 10);
    world.map.AddStatistics_HeroDamage(2, 5, 10);
    EXPECT_EQ(world.map.GetStatistics_HeroDamage(1).at(5), 20);
    EXPECT_TRUE(world.map.GetStatistics_HeroDamage(0).empty());
    world.map.AddStatistics_HeroDamage(0, 6, 3000000000LL);
    world.map.AddStatistics_HeroDamage(0, 6, 3000000000LL);
    EXPECT_EQ(world.map.GetStatistics_HeroDamage(0).at(6), 6000000000LL);
    world.map.AddStatistics_HeroDamage(0, 6, INT64_MAX);
    EXPECT_EQ(world.map.GetStatistics_HeroDamage(0).at(6), INT64_MAX);

    world.map.AddStatistics_NumKillHero();
    world.map.AddStatistics_NumKillCreep();
    world.map.AddStatistics_NumKillCreep();
    EXPECT_EQ(world.map.GetStatistics_NumKillHero(), 1);
    EXPECT_EQ(world.map.GetStatistics_NumKillCreep(), 2);
}

TEST_F(LevelEndTest, BattleShotFillsHeroNodesBySide)
{
    FakeCharacter& own = Hero(1001, 0, 5, 900);
    own.SetHp(-3);
    Hero(1002, 2, 6, 800);      // fighting for the left, counted with side 1
    world.AddUnit(1003, 1, 0, 0); // not a hero: no node, no line
    BattleResult result;
    result.side0Heroes[5].damage = 44; // an existing node keeps its damage
    const std::string text = world.map.InterfaceGameMap::OutputBattleShot(result);
    ASSERT_EQ(result.side0Heroes.size(), 1u);
    EXPECT_EQ(result.side0Heroes.at(5).hp, -3);
    EXPECT_EQ(result.side0Heroes.at(5).damage, 44);
    ASSERT_EQ(result.side1Heroes.size(), 1u);
    EXPECT_EQ(result.side1Heroes.at(6).hp, 800);
    EXPECT_EQ(result.side1Heroes.at(6).damage, 0);
    // A negative hit-point value prints as itself.
    EXPECT_NE(text.find("| charid=1001 hp=-3 anger=0 x=1101 y=100 \r\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 2);
}

TEST_F(LevelEndTest, SaveResultWritesTheShotOnlyWithAPath)
{
    Hero(1001, 0, 5, 900);
    TempDir dir;
    world.map.SaveResult(); // no path: nothing, no failure
    world.map.SetResultPath(dir.file("shot.txt"));
    world.map.SaveResult();
    std::ifstream file(dir.file("shot.txt"));
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), "| charid=1001 hp=900 anger=0 x=1101 y=100 \r\n");

    platform::ScopedLogCapture log;
    world.map.SetResultPath(dir.file("missing/folder/shot.txt"));
    world.map.SaveResult();
    EXPECT_NE(log.text().find("cannot open"), std::string::npos);
}

} // namespace
