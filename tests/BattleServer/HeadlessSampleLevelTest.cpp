// The sample level (copy 101: chapter 1, level 1 on "pingyuan") played on the headless map step
// by step, the way the headless runner drives it, until the level ends. Two heroes of the
// player face one enemy hero and the level's bases, waves, troops and tower; every unit animates by its sample sidecar, so its attacks hit
// on their timelines' events. The same battle played twice in a row on one map, and once on a
// fresh map, must agree frame by frame and in its result.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "BattleResult.h"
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
#include "PXBehaviorManager.h"

using namespace testsupport;

namespace {

constexpr int kCopy = 101;
// The level fails after 180 seconds; a battle that outlives that by far is a fault.
constexpr int kStepLimit = 200 * 30;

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

struct Outcome {
    std::vector<std::string> frames;
    int steps = 0;
    int endCode = 0;
    int result = -1;
    std::string shot;
    std::string figures;
    uint64_t sidecarsCached = 0;
};

std::string FrameRecord(CServerGameMap& map)
{
    std::ostringstream line;
    line << map.GetMapLevelFrames() << ":";
    for (const auto& entry : map.GetFitCharMgr()->GetCharacterMap()) {
        InterfaceBaseCharacter* unit = entry.second;
        line << " " << unit->GetID() << "@" << unit->GetX() << "," << unit->GetY() << " hp" << unit->GetHp() << " a"
             << unit->GetCurAction().m_wAction << " s" << unit->GetState() << " t" << unit->GetTargetID();
    }
    line << " | cam " << map.GetFitCamera()->GetX() << " draw " << map.GetMapRand_0_1();
    return line.str();
}

// Plays the sample level on `map` from its preparation to its end.
bool PlayLevel(CServerGameMap& map, const std::string& seed, Outcome& out)
{
    HeadlessBattle battle(map);
    if (!battle.PrepareCopy(1, kCopy, 30))
        return false;
    PXPlayerData player;
    player.nSide = 0;
    map.GetPlayers().push_back(player);
    map.SetSynWithClient(false);
    map.SetRandomSeedText(seed);
    map.SetLevelStart(true);

    const PXMapTmxData& data = map.GetMapTmxData();
    if (!battle.CreateHero(1001, 0, data.heroFront0.x, data.heroFront0.y, Fighter(9000, 1100, 200), "sanguo_npc") ||
        !battle.CreateHero(1002, 0, data.heroFront0.x - 60, data.heroFront0.y + 40, Fighter(6000, 900, 120),
                           "sanguo_npc") ||
        !battle.CreateHero(1003, 1, data.heroFront1.x, data.heroFront1.y, Fighter(12000, 1000, 180), "sanguo_npc"))
        return false;

    bool ended = false;
    while (!ended && out.steps < kStepLimit) {
        ended = ServerBattleTest::RunStep(map);
        ++out.steps;
        out.frames.push_back(FrameRecord(map));
    }
    out.endCode = map.GetLevelEndCode();
    out.result = map.GetLevelResult();
    BattleResult result;
    out.shot = map.OutputBattleShot(result);
    std::ostringstream figures;
    figures << map.GetCostTime() << " " << map.GetSelfDeadHero() << " " << map.GetEnemyHpLeft() << " "
            << map.GetEnemyKilled() << " " << map.GetSelfDamage() << " " << map.GetSelfHpLeft() << " "
            << map.GetEnemyTotal();
    for (int side = 0; side < 2; ++side)
        for (const auto& entry : map.GetStatistics_HeroDamage(side))
            figures << " d" << side << ":" << entry.first << "=" << entry.second;
    out.figures = figures.str();
    out.sidecarsCached = CServerProxyAnimation::GetMetaDataCount();

    // The level end as the runner does it.
    map.GetServerCharMgr()->OnLevelEnd();
    map.SetLevelStart(false);
    return ended;
}

class HeadlessSampleLevelTest : public testsupport::SampleDataSuite<testsupport::SampleData::kBattleData> {};

TEST_F(HeadlessSampleLevelTest, PlaysToItsEndByItsOwnConditions)
{
    CServerGameMap map;
    Outcome outcome;
    platform::ScopedLogCapture log;
    ASSERT_TRUE(PlayLevel(map, "20240611", outcome)) << log.text() << "\n" << outcome.frames.back();
    // Ended by one of the sample level's conditions (success 0x1, 0x8; failure 0x10, 0x40, 0x80).
    const int levelBits = 0x1 | 0x8 | 0x10 | 0x40 | 0x80;
    EXPECT_NE(outcome.endCode & levelBits, 0) << outcome.endCode;
    EXPECT_EQ(outcome.result, LevelEndCondition::IsSuccess(outcome.endCode) ? 0 : 1);
    // The heroes fought: damage was dealt and recorded per hero.
    EXPECT_NE(outcome.figures.find(" d0:"), std::string::npos) << outcome.figures;
    EXPECT_NE(outcome.figures.find(" d1:"), std::string::npos) << outcome.figures;
    // The level's waves, troops and tower come and fight: enemies fall, and the level ends by
    // its own conditions well before its time limit.
    EXPECT_GE(map.GetEnemyKilled(), 1);
    EXPECT_NE(outcome.endCode, LevelEndCondition::kTimeLimit);
    EXPECT_LT(outcome.steps, 180 * 30);
    // The heroes still on the field are in the shot; every model had its sidecar (no timeline
    // refused or missing).
    EXPECT_GE(std::count(outcome.shot.begin(), outcome.shot.end(), '|'), 1) << outcome.shot;
    EXPECT_EQ(log.text().find("no timeline"), std::string::npos) << log.text();
    EXPECT_GE(outcome.sidecarsCached, 3u);
    // Level end left nothing behind: no unit, no pooled unit.
    uint32_t inUse = 0, peak = 0, bytes = 0;
    map.GetDebugInfo_CServerBaseCharacter(inUse, peak, bytes);
    EXPECT_EQ(inUse, 0u);
    EXPECT_EQ(map.GetServerCharMgr()->GetCreatedCount(), 0);
}

TEST_F(HeadlessSampleLevelTest, TwoBattlesInARowAgreeWithAFreshMap)
{
    CServerGameMap map;
    Outcome first;
    Outcome second;
    ASSERT_TRUE(PlayLevel(map, "20240611", first));
    ASSERT_TRUE(PlayLevel(map, "20240611", second));
    CServerGameMap fresh;
    Outcome third;
    ASSERT_TRUE(PlayLevel(fresh, "20240611", third));
    for (const Outcome* other : {&second, &third}) {
        ASSERT_EQ(first.frames.size(), other->frames.size());
        for (size_t i = 0; i < first.frames.size(); ++i)
            ASSERT_EQ(first.frames[i], other->frames[i]) << "first difference at step " << i + 1;
        EXPECT_EQ(first.endCode, other->endCode);
        EXPECT_EQ(first.result, other->result);
        EXPECT_EQ(first.shot, other->shot);
        EXPECT_EQ(first.figures, other->figures);
    }

    Outcome otherSeed;
    CServerGameMap another;
    ASSERT_TRUE(PlayLevel(another, "99", otherSeed));
    EXPECT_NE(first.frames, otherSeed.frames);
}

} // namespace
