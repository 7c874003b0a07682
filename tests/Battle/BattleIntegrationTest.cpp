// The battle pieces working together on the sample data, on the headless map: the copy's level
// and tiled map loaded by the map's preparation, its level start, the headless camera, the real
// character manager stepping headless units, the real damage manager, every unit animated by
// its sample sidecar through the headless animator, so that its attacks hit on the timeline's
// events through the skill-hit rules, and each hero deciding with the sample behaviour design.
// One hero per side walks its lane, meets the other, and they fight until one dies (the
// level's bases, waves and triggers are left out of the duel). The same
// seed text must give the same battle frame by frame, down to the count of random words drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "CServerMagicSkeleton.h"
#include "CServerProxyAnimation.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "HeadlessBattle.h"
#include "ServerBattleTest.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Log.h"
#include "SampleGameData.h"
#include "MapBlockGrid.h"
#include "PXBehaviorManager.h"

using namespace testsupport;

namespace {

constexpr int kCopy = 101;   // chapter 1, level 1 on "pingyuan"
constexpr int kFrames = 600;
constexpr const char* kDesign = "sanguo_npc";

struct Matchup {
    const char* name;
    int heroes[2];    // side 0, side 1
    int laneShift;    // pixels the right hero starts off its anchor's lane
};

// 1001 and 1003 melee (1001 combos), 1002 ranged; the third pair starts on different lanes.
const Matchup kMatchups[] = {
    {"MeleeDuel", {1001, 1003}, 0},
    {"RangedAgainstMelee", {1002, 1003}, 0},
    {"MeleeOnOtherLanes", {1001, 1003}, 120},
};

AttrDetail Fighter(int64_t hp, int32_t attack, int32_t defence)
{
    AttrDetail attr;
    attr._xLife = hp;
    attr._xCurLife = hp;
    attr.nAttack = attack;
    attr.nDefense = defence;
    attr.nCritRate = 1000;
    attr.nMissRate = 500;
    attr.nBlockRate = 1000;
    return attr;
}

struct Battle {
    explicit Battle(const Matchup& m) : matchup(m), runner(map) {}
    const Matchup& matchup;
    CServerGameMap map;
    HeadlessBattle runner;
    CServerBaseCharacter* hero[2] = {nullptr, nullptr};
    NPoint start[2];
    std::vector<std::string> frames;
    int attacksStarted[2] = {0, 0};
    int closestGap = 1 << 30;
    bool targetedEachOther = false;
};

std::string FrameRecord(Battle& battle)
{
    std::ostringstream line;
    for (CServerBaseCharacter* unit : battle.hero)
        line << unit->GetID() << "@" << unit->GetX() << "," << unit->GetY() << " hp" << unit->GetHp() << " a"
             << unit->GetCurAction().m_wAction << " s" << unit->GetState() << " t" << unit->GetTargetID() << " l"
             << unit->GetPosLine() << " | ";
    InterfaceCamera& camera = *battle.map.GetFitCamera();
    line << "cam " << camera.GetX() << "," << camera.GetY() << " draws " << battle.map.GetRandomDrawCount();
    return line.str();
}

// Returns false (with the reason logged by the readers) when the sample copy cannot be loaded.
bool RunBattle(Battle& battle, const std::string& seed)
{
    CServerGameMap& map = battle.map;
    if (!battle.runner.PrepareCopy(1, kCopy, 30))
        return false;
    // The duel is the two heroes alone: the level's bases, waves and triggers stay out.
    PXLevelData& level = map.GetLevelData();
    level.selfbuild = level.targetbuild = false;
    level.npcWaves.clear();
    level.armyWaves.clear();
    level.triggers.clear();
    map.SetRandomSeedText(seed);
    map.SetLevelStart(true);

    const PXMapTmxData& data = map.GetMapTmxData();
    battle.start[0] = data.heroFront0;
    battle.start[1] = data.heroFront1;
    battle.start[1].y += battle.matchup.laneShift;
    const int* heroes = battle.matchup.heroes;
    battle.hero[0] = battle.runner.CreateHero(heroes[0], 0, battle.start[0].x, battle.start[0].y,
                                              Fighter(9000, 1100, 200), kDesign);
    battle.hero[1] = battle.runner.CreateHero(heroes[1], 1, battle.start[1].x, battle.start[1].y,
                                              Fighter(5000, 950, 150), kDesign);
    if (!battle.hero[0] || !battle.hero[1] || !battle.hero[0]->HasBehaviorTree() || !battle.hero[1]->HasBehaviorTree())
        return false;

    for (int frame = 0; frame < kFrames; ++frame) {
        bool wasAttacking[2];
        for (int side = 0; side < 2; ++side)
            wasAttacking[side] = battle.hero[side]->IsAttacking();
        ServerBattleTest::RunStep(map);
        for (int side = 0; side < 2; ++side)
            if (!wasAttacking[side] && battle.hero[side]->IsAttacking())
                ++battle.attacksStarted[side];
        battle.closestGap = std::min(battle.closestGap, std::abs(battle.hero[1]->GetX() - battle.hero[0]->GetX()));
        if (battle.hero[0]->GetTargetID() == battle.hero[1]->GetID() &&
            battle.hero[1]->GetTargetID() == battle.hero[0]->GetID())
            battle.targetedEachOther = true;
        battle.frames.push_back(FrameRecord(battle));
        // The duel ends with the first death: the dead hero leaves the field once its grave goes.
        if (battle.hero[0]->IsDead() || battle.hero[1]->IsDead())
            break;
    }
    return true;
}

void PrintTo(const Matchup& matchup, std::ostream* out)
{
    *out << matchup.name;
}

// The sample constants and tables, read once for the suite.
class SampleBattleTest : public testsupport::SampleDataSuite<testsupport::SampleData::kBattleData> {};

class BattleIntegrationTest : public SampleBattleTest, public ::testing::WithParamInterface<Matchup> {};
using BattleIntegrationCameraTest = SampleBattleTest;

TEST_P(BattleIntegrationTest, HeroesMeetFightAndOneDies)
{
    Battle battle(GetParam());
    platform::ScopedLogCapture log;
    ASSERT_TRUE(RunBattle(battle, "20240611")) << log.text();
    CServerBaseCharacter& left = *battle.hero[0];
    CServerBaseCharacter& right = *battle.hero[1];
    // Every model had its timeline.
    EXPECT_EQ(log.text().find("no timeline"), std::string::npos) << log.text();

    // They walked their lanes toward each other and met.
    EXPECT_GT(left.GetX(), battle.start[0].x);
    EXPECT_LT(right.GetX(), battle.start[1].x);
    EXPECT_LE(battle.closestGap, 150);
    EXPECT_TRUE(battle.targetedEachOther);

    // Both swung, and their hits reached the other through the damage manager: the map's hero
    // damage statistics hold what each took (a killing hit its whole amount, overkill included).
    EXPECT_GT(battle.attacksStarted[0], 0);
    EXPECT_GT(battle.attacksStarted[1], 0);
    for (int side = 0; side < 2; ++side) {
        CServerBaseCharacter& dealer = *battle.hero[side];
        CServerBaseCharacter& target = *battle.hero[1 - side];
        const auto& stats = battle.map.GetStatistics_HeroDamage(side);
        ASSERT_EQ(stats.count(dealer.GetHeroID()), 1u) << "side " << side;
        const int64_t dealt = stats.at(dealer.GetHeroID());
        EXPECT_GT(dealt, 0);
        if (target.IsDead())
            EXPECT_GE(dealt, target.GetHpMax());
        else
            EXPECT_EQ(dealt, target.GetHpMax() - target.GetHp());
    }

    // One of them died.
    EXPECT_TRUE(left.IsDead() != right.IsDead()) << battle.frames.back();

    // The block grid holds exactly what the heroes' cells put there: each hero's standing
    // pattern where it stands now (the dead one has not left yet), and the attack placement of
    // a ranged hero that stays to shoot. Any drift would show a move that left a cell uncounted.
    MapBlockGrid expected;
    for (CServerBaseCharacter* unit : battle.hero) {
        expected.AddMapBlock(unit->GetSide(), false, unit->GetRealBlockX(), unit->GetRealBlockY(), 1, false);
        if (unit->IsStayAttacked())
            expected.AddMapBlock(unit->GetSide(), false, unit->GetRealBlockX(), unit->GetRealBlockY(), 1, true);
    }
    for (int column = 0; column < InterfaceGameMap::kBlockColumns; ++column)
        for (int row = 0; row < InterfaceGameMap::kBlockRows; ++row)
            for (int counter = 0; counter < InterfaceGameMap::kBlockCounters; ++counter)
                ASSERT_EQ(battle.map.GetBlockCounter(column, row, counter), expected.GetCounter(column, row, counter))
                    << column << "," << row << " counter " << counter;
}

TEST_P(BattleIntegrationTest, SameSeedSameBattleFrameByFrame)
{
    Battle first(GetParam());
    Battle second(GetParam());
    ASSERT_TRUE(RunBattle(first, "20240611"));
    ASSERT_TRUE(RunBattle(second, "20240611"));
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i)
        ASSERT_EQ(first.frames[i], second.frames[i]) << "first difference at frame " << i;
    EXPECT_GT(first.map.GetRandomDrawCount(), 2u);
    EXPECT_EQ(first.map.GetRandomDrawCount(), second.map.GetRandomDrawCount());

    Battle other(GetParam());
    ASSERT_TRUE(RunBattle(other, "99"));
    EXPECT_NE(first.frames, other.frames);
}

// The camera clamps with the scale the map loader computed for the loaded map (1 for the plain
// at the design window), not with the file's GAMESCENELAYERSCALE (0.8 in the sample constants),
// which the loader leaves as it is.
TEST_F(BattleIntegrationCameraTest, ClampsWithTheLoadedMapsScale)
{
    CServerGameMap unloaded;
    EXPECT_FLOAT_EQ(unloaded.GetFitCamera()->GetSceneScale(), GCONST.GAMESCENELAYERSCALE);

    CServerGameMap map;
    HeadlessBattle runner(map);
    ASSERT_TRUE(runner.PrepareCopy(1, kCopy, 30));
    ASSERT_NE(GCONST.GAMESCENELAYERSCALE, map.GetMapTmxData().sceneScale);
    EXPECT_FLOAT_EQ(map.GetFitCamera()->GetSceneScale(), map.GetMapTmxData().sceneScale);
    // Camera area 0 to 640 high and a view of 640 / 1: the only centre is y 320.
    int32_t x = 0;
    int32_t y = 0;
    map.GetFitCamera()->GetCameraRightPos(700, 306, x, y);
    EXPECT_EQ(x, 700);
    EXPECT_EQ(y, 320);
}

INSTANTIATE_TEST_SUITE_P(SampleHeroes, BattleIntegrationTest, ::testing::ValuesIn(kMatchups),
                         [](const ::testing::TestParamInfo<Matchup>& info) { return info.param.name; });

} // namespace
