#include <gtest/gtest.h>

#include <string>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeBattle.h"
#include "FakeCharacterWorld.h"
#include "FileUtils.h"
#include "InterfaceGameMap.h"
#include "Log.h"
#include "TableWriter.h"
#include "TempDir.h"

using testsupport::CallLog;
using testsupport::countCalls;
using testsupport::FakeGameMap;

namespace {

// Every test starts from zeroed constants and leaves them that way.
class GameMapTest : public ::testing::Test {
protected:
    void SetUp() override { GCONST.Reset(); }
    void TearDown() override { GCONST.Reset(); }

    static void advanceLogic(FakeGameMap& map, int n)
    {
        for (int i = 0; i < n; ++i)
            map.AddMapLogicFrames();
    }
    static void advanceSuper(FakeGameMap& map, int n)
    {
        for (int i = 0; i < n; ++i)
            map.AddMapSuperFrames();
    }
};

// ---------------------------------------------------------------- construction and counters

TEST_F(GameMapTest, NewMapIsOutOfLevelAtSpeedOne)
{
    FakeGameMap map;
    EXPECT_EQ(map.GetSpeed(), 1);
    EXPECT_FALSE(map.IsInLevel());
    EXPECT_FALSE(map.IsLevelPause());
    EXPECT_FALSE(map.IsLinkSkillPause());
    EXPECT_EQ(map.GetMapSuperFrames(), 0u);
    EXPECT_EQ(map.GetMapLogicFrames(), 0u);
    EXPECT_EQ(map.GetMapLevelFrames(), 0u);
    EXPECT_FALSE(map.IsLevelEnd());
}

TEST_F(GameMapTest, FrameCountersAdvanceIndependentlyAndResetTogether)
{
    FakeGameMap map;
    map.AddMapSuperFrames();
    map.AddMapSuperFrames();
    map.AddMapLogicFrames();
    map.AddMapLevelFrames();
    map.AddMapLevelFrames();
    map.AddMapLevelFrames();
    EXPECT_EQ(map.GetMapSuperFrames(), 2u);
    EXPECT_EQ(map.GetMapLogicFrames(), 1u);
    EXPECT_EQ(map.GetMapLevelFrames(), 3u);
    map.ResetAllMapFrames();
    EXPECT_EQ(map.GetMapSuperFrames() + map.GetMapLogicFrames() + map.GetMapLevelFrames(), 0u);
}

TEST_F(GameMapTest, PausesNestLikeCounters)
{
    FakeGameMap map;
    map.SetLevelPause(true);
    map.SetLevelPause(true);
    map.SetLevelPause(false);
    EXPECT_TRUE(map.IsLevelPause());
    map.SetLevelPause(false);
    EXPECT_FALSE(map.IsLevelPause());

    map.SetLinkSkillPause(true);
    map.SetLinkSkillPause(true);
    map.SetLinkSkillPause(false);
    EXPECT_TRUE(map.IsLinkSkillPause());
    map.SetLinkSkillPause(false);
    EXPECT_FALSE(map.IsLinkSkillPause());

    // Leaving more often than entering needs as many entries again before it holds.
    map.SetLevelPause(false);
    map.SetLevelPause(true);
    EXPECT_FALSE(map.IsLevelPause());
}

TEST_F(GameMapTest, EveryoneIdleOpeningPhaseCountsOnlyWhenNotStrict)
{
    GCONST.ALLIDLETIME = 10;
    FakeGameMap map;
    for (int i = 0; i < 9; ++i)
        map.AddMapLevelFrames();
    EXPECT_TRUE(map.IsEveryoneIdle(false));
    EXPECT_FALSE(map.IsEveryoneIdle(true));

    map.AddMapLevelFrames(); // level frame 10 is no longer below ALLIDLETIME
    EXPECT_FALSE(map.IsEveryoneIdle(false));

    map.SetEveryoneIdle(true);
    EXPECT_TRUE(map.IsEveryoneIdle(true));
    EXPECT_TRUE(map.IsEveryoneIdle(false));
    map.SetEveryoneIdle(false);
    EXPECT_FALSE(map.IsEveryoneIdle(true));
}

// ---------------------------------------------------------------- black screen

TEST_F(GameMapTest, HeiPingEndFramesOnlyRiseAndEachRequestIsLogged)
{
    FakeGameMap map;
    map.SetHeiPingFrame(1, 50);
    map.SetHeiPingFrame(1, 40);
    EXPECT_EQ(map.GetHeiPingFrame(1), 50u);
    map.SetHeiPingFrame(3, 7);
    map.SetHeiPingFrame(2, 9);
    EXPECT_EQ(map.GetHeiPingFrame(3), 7u);
    EXPECT_EQ(map.GetHeiPingFrame(2), 9u);
    EXPECT_EQ(map.battleLog, (std::vector<std::string>{
                                 "GameMap SetHeiPingFrame nType=1 frames=50\r\n",
                                 "GameMap SetHeiPingFrame nType=1 frames=40\r\n",
                                 "GameMap SetHeiPingFrame nType=3 frames=7\r\n",
                                 "GameMap SetHeiPingFrame nType=2 frames=9\r\n"}));

    // Types outside 1 to 3 are ignored, and read back as 0 outside 0 to 3.
    map.SetHeiPingFrame(5, 100);
    map.SetHeiPingFrame(0, 100);
    EXPECT_EQ(map.battleLog.size(), 4u);
    EXPECT_EQ(map.GetHeiPingFrame(0), 0u);
    EXPECT_EQ(map.GetHeiPingFrame(5), 0u);
    EXPECT_EQ(map.GetHeiPingFrame(7), 0u);
    EXPECT_EQ(map.GetHeiPingFrame(-1), 0u);
}

TEST_F(GameMapTest, HeiPingTypePrefersTypeTwoThenOneThenThree)
{
    struct Case {
        uint32_t super, logic, end1, end2, end3;
        int type;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 2},     // every end frame 0 is "not below" super frame 0
        {1, 1, 0, 0, 0, 0},     // all over
        {10, 5, 0, 10, 0, 2},   // type 2 holds through its end super frame
        {11, 5, 0, 10, 0, 0},
        {11, 5, 5, 10, 9, 1},   // type 1 before type 3
        {11, 6, 5, 10, 9, 3},
        {11, 10, 5, 10, 9, 0},
        {26, 30, 40, 25, 40, 1}, // type 2 is measured in super frames, 1 in logic frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "super " << c.super << " logic " << c.logic
                                          << " ends " << c.end1 << "," << c.end2 << "," << c.end3);
        FakeGameMap map;
        advanceSuper(map, c.super);
        advanceLogic(map, c.logic);
        map.State().m_heiPingFrame[1] = c.end1;
        map.State().m_heiPingFrame[2] = c.end2;
        map.State().m_heiPingFrame[3] = c.end3;
        EXPECT_EQ(map.GetHeiPingType(), c.type);
        EXPECT_EQ(map.IsHeiPing(), c.type != 0);
    }
}

TEST_F(GameMapTest, EscapeHeiPingWaitsForTheForbiddenFramesAndBothLogicEnds)
{
    GCONST.FORBIDDENAFTERHEIPING = 10;
    struct Case {
        uint32_t super, logic, end1, end3;
        bool escape;
    };
    const Case cases[] = {
        {30, 3, 0, 0, false}, // 20 + 10 is not below 30
        {31, 3, 0, 0, true},
        {31, 2, 0, 0, false}, // 0 + 2 is not below logic 2
        {31, 9, 6, 0, true},
        {31, 9, 7, 0, false},
        {31, 9, 0, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "super " << c.super << " logic " << c.logic);
        FakeGameMap map;
        map.State().m_heiPingFrame[2] = 20;
        map.State().m_heiPingFrame[1] = c.end1;
        map.State().m_heiPingFrame[3] = c.end3;
        advanceSuper(map, c.super);
        advanceLogic(map, c.logic);
        EXPECT_EQ(map.IsEscapeHeiPingFrame(), c.escape);
        map.SetForServerLogic(true);
        EXPECT_TRUE(map.IsEscapeHeiPingFrame());
    }
}

// ---------------------------------------------------------------- level time

TEST_F(GameMapTest, LevelLeftTimeCountsDownUnderTheTimeLimit)
{
    GCONST.CURRENTFRAMEPERSECOND = 30;
    struct Case {
        uint32_t levelFrames;
        int left;
    };
    const Case cases[] = {{0, 10}, {150, 5}, {299, 0}, {300, 0}, {400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelFrames);
        FakeGameMap map;
        map.State().m_levelData.failedcondition = 0x40 | 0x10;
        map.State().m_levelData.failtime = 10;
        map.State().m_levelFrames = c.levelFrames;
        EXPECT_EQ(map.GetLevelLeftTime(), c.left);
        map.State().m_levelData.failedcondition = 0x10;
        EXPECT_EQ(map.GetLevelLeftTime(), 0);
    }
}

TEST_F(GameMapTest, LevelLeftTimeIsZeroWithoutAFrameRate)
{
    FakeGameMap map; // CURRENTFRAMEPERSECOND is 0 until the constants are read
    map.State().m_levelData.failedcondition = 0x40;
    map.State().m_levelData.failtime = 10;
    EXPECT_EQ(map.GetLevelLeftTime(), 0);
    map.State().m_levelFrames = 5;
    EXPECT_EQ(map.GetLevelLeftTime(), 0);
}

// ---------------------------------------------------------------- Update

// A map in a running level whose buildings and heroes exist, so the end check runs.
void enterRunningLevel(FakeGameMap& map)
{
    map.SetLevelStart(true);
    // As after the stepper's first advance: at super frame 0 every zero end frame still counts
    // as a black screen running.
    map.AddMapSuperFrames();
    map.AddMapLogicFrames();
    map.State().m_buildCreated = true;
    map.State().m_heroBorn = true;
    map.SetSpeed(3);
    map.calls.clear();
}

TEST_F(GameMapTest, UpdateTurnsEndCodesIntoResults)
{
    struct Case {
        int endCode;
        int copyType;
        bool headless;
        bool weakSide;
        int result;
        bool killsEnemies;
    };
    const Case cases[] = {
        {0x1, 1, true, false, 0, false},
        {0x1, 1, false, false, 0, true},
        {0x2, 1, false, false, 0, true},
        {0x4, 1, true, false, 0, false},
        {0x8, 1, false, false, 0, true},
        {0x100, 1, false, false, 0, true},
        {0x200, 1, false, false, 0, false},
        {0x200, 1, true, false, 0, false},
        {0x40, 96, true, true, 0, false},
        {0x40, 96, false, false, 1, false},
        {0x40, 97, true, true, 0, false},
        {0x40, 1, true, true, 1, false}, // the weak side decides only in copy types 96 and 97
        {0x10, 1, true, false, 1, false},
        {0x20, 96, false, true, 1, false},
        {0x80, 1, false, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << c.endCode << std::dec
                                          << " copy type " << c.copyType << " headless "
                                          << c.headless);
        FakeGameMap map;
        enterRunningLevel(map);
        map.State().m_copyType = c.copyType;
        map.endCodeAnswer = c.endCode;
        map.charMgr.weakSide = c.weakSide;

        map.Update(c.headless);

        EXPECT_EQ(map.GetLevelResult(), c.result);
        EXPECT_EQ(map.GetLevelEndCode(), c.endCode);
        EXPECT_EQ(countCalls(map.calls, "KillAllEnemy(1)"), c.killsEnemies ? 1 : 0);
        EXPECT_EQ(countCalls(map.calls, "CalLevelResultInfo"), 1);
        EXPECT_EQ(countCalls(map.calls, "WhenLevelEnd(" + std::to_string(c.result) + ")"), 1);
        ASSERT_FALSE(map.battleLog.empty());
        EXPECT_EQ(map.battleLog.back(),
                  "----------------------!!!BATTEL END!!!---------------------\r\n");
        EXPECT_EQ(map.calls.back(), "CloseBattleLog");
        EXPECT_TRUE(map.IsLevelEnd());
        EXPECT_TRUE(map.IsLogicLevelEnd());
        EXPECT_EQ(map.GetSpeed(), 1);

        // Once ended, further steps do nothing at all.
        map.calls.clear();
        map.endCodeAnswer = 0;
        for (int i = 0; i < 5; ++i)
            map.Step(c.headless);
        EXPECT_TRUE(map.calls.empty());
        EXPECT_EQ(map.GetLevelResult(), c.result);
    }
}

TEST_F(GameMapTest, UpdateEndCheckOrder)
{
    FakeGameMap map;
    enterRunningLevel(map);
    map.endCodeAnswer = 0x1;
    map.Update(false);
    EXPECT_EQ(map.calls, (CallLog{"OnSlowMotion", "CheckLevelEnd", "CalLevelResultInfo",
                                  "KillAllEnemy(1)", "WhenLevelEnd(0)", "CloseBattleLog"}));
}

TEST_F(GameMapTest, EndCheckWaitsForHeroesAndForTheBlackScreenToEnd)
{
    FakeGameMap map;
    enterRunningLevel(map);
    map.endCodeAnswer = 0x10;

    map.State().m_heroBorn = false;
    map.Step(true);
    EXPECT_EQ(countCalls(map.calls, "CheckLevelEnd"), 0);

    map.State().m_heroBorn = true;
    map.SetHeiPingFrame(1, map.GetMapLogicFrames() + 2);
    map.Step(true);
    EXPECT_EQ(countCalls(map.calls, "CheckLevelEnd"), 0);
    EXPECT_FALSE(map.IsLevelEnd());

    map.Step(true);
    map.Step(true); // logic frame now past the black screen's end
    EXPECT_EQ(countCalls(map.calls, "CheckLevelEnd"), 1);
    EXPECT_TRUE(map.IsLevelEnd());
}

TEST_F(GameMapTest, ClientSlowMotionHoldsTheWholeStep)
{
    FakeGameMap map;
    map.SetLevelStart(true);
    map.calls.clear();
    map.slowMotionAnswer = 1;
    map.endCodeAnswer = 0x1;
    map.AddRegisterData("k", "v");
    map.Update(false);
    EXPECT_EQ(map.calls, CallLog{"OnSlowMotion"});
    EXPECT_FALSE(map.State().m_buildCreated);

    // The headless step never asks.
    map.Update(true);
    EXPECT_EQ(countCalls(map.calls, "OnSlowMotion"), 1);
    EXPECT_TRUE(map.State().m_buildCreated);
}

TEST_F(GameMapTest, EmptyPlayerListNeverEndsTheLevel)
{
    GCONST.CURRENTFRAMEPERSECOND = 30;
    FakeGameMap map;
    map.SetLevelStart(true);
    map.State().m_levelData.heroborntype = 0;
    map.State().m_levelData.heroborn_delaytime = 0;
    map.endCodeAnswer = 0x1;
    for (int i = 0; i < 1000; ++i)
        map.Step(true);
    EXPECT_TRUE(map.State().m_buildCreated);
    EXPECT_FALSE(map.State().m_heroBorn);
    EXPECT_EQ(countCalls(map.calls, "CheckLevelEnd"), 0);
    EXPECT_FALSE(map.IsLevelEnd());
    EXPECT_EQ(countCalls(map.calls, "StartJuQing"), 1000);
}

TEST_F(GameMapTest, StoriesAreNotAskedForInServerLogic)
{
    FakeGameMap map;
    map.SetLevelStart(true);
    map.SetForServerLogic(true);
    map.Step(true);
    EXPECT_EQ(countCalls(map.calls, "StartJuQing"), 0);
}

TEST_F(GameMapTest, BeforeTheLevelStartsOnlyBuildAndStoryRun)
{
    FakeGameMap map;
    map.AddRegisterData("k", "v");
    map.Step(true);
    EXPECT_EQ(map.calls, CallLog{"StartJuQing"});
    EXPECT_TRUE(map.State().m_buildCreated);

    map.SetLevelStart(true);
    map.calls.clear();
    map.State().m_buildCreated = true;
    map.Step(true);
    EXPECT_EQ(map.calls, (CallLog{"StartJuQing", "DealEventData"}));
}

TEST_F(GameMapTest, LuckyAngerIsMarkedOnceEvenOutsidePlayerVersusPlayer)
{
    GCONST.ADDANGERBYLUCKYTIMING = 3;
    GCONST.ADDANGERBYLUCKY = 100;
    FakeGameMap map;
    map.State().m_battleType = 1;
    map.SetLevelStart(true);
    map.State().m_luck.AddLuckyOfSide(0, 150);
    map.State().m_luck.AddLuckyOfSide(1, 100);
    for (int i = 0; i < 3; ++i)
        map.Step(true);
    EXPECT_FALSE(map.State().m_luckyAngerGiven); // level frame 3 does not exceed the timing
    map.Step(true);
    EXPECT_TRUE(map.State().m_luckyAngerGiven);
    EXPECT_EQ(testsupport::countCallsStartingWith(map.calls, "CreateMagic"), 0);
    EXPECT_EQ(testsupport::countCallsStartingWith(map.calls, "ChangerBtHeroAnger"), 0);
}

TEST_F(GameMapTest, LuckyAngerGoesToTheLivingHeroesOfTheLuckierSide)
{
    GCONST.ADDANGERBYLUCKYTIMING = 3;
    GCONST.ADDANGERBYLUCKY = 100;
    struct Case {
        int32_t luck0;
        int32_t luck1;
        int luckier; // -1: neither
    };
    const Case cases[] = {{150, 100, 0}, {100, 150, 1}, {100, 100, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("luck " + std::to_string(c.luck0) + " against " + std::to_string(c.luck1));
        testsupport::FakeCharacterWorld world;
        FakeGameMap& map = world.map;
        map.State().m_battleType = 4;
        map.SetLevelStart(true);
        map.State().m_luck.AddLuckyOfSide(0, c.luck0);
        map.State().m_luck.AddLuckyOfSide(1, c.luck1);
        // Side 0: two living heroes and a dead one; side 1: one living hero.
        struct Hero {
            uint32_t id;
            int side;
            int32_t x, y, button;
            bool dead;
        };
        const Hero heroes[] = {{1, 0, 100, 200, 1, false}, {2, 0, 301, 401, 2, false},
                               {3, 0, 900, 900, 3, true}, {4, 1, 700, 50, 1, false}};
        for (const Hero& h : heroes) {
            testsupport::FakeCharacter& unit = world.AddUnit(h.id);
            unit.SetOriginalSide(h.side);
            unit.SetBeHero(true);
            unit.SetX(h.x);
            unit.SetY(h.y);
            unit.SetHeroBtnIndexValue(h.button);
            unit.SetAnger(10);
            unit.SetDeadFlags(h.dead, false);
            map.charMgr.heroLists[h.side].push_back(h.id);
        }
        map.SetMapRandSeed("[7]");
        for (int i = 0; i < 4; ++i)
            map.Step(true);
        ASSERT_TRUE(map.State().m_luckyAngerGiven);

        for (const Hero& h : heroes) {
            const bool gets = h.side == c.luckier && !h.dead;
            EXPECT_EQ(static_cast<testsupport::FakeCharacter*>(map.charMgr.units[h.id])->GetAnger(),
                      gets ? 110 : 10)
                << "hero " << h.id;
        }
        if (c.luckier == 0) {
            EXPECT_EQ(testsupport::countCalls(map.calls, "ChangerBtHeroAnger(0,1,true)"), 1);
            EXPECT_EQ(testsupport::countCalls(map.calls, "ChangerBtHeroAnger(0,2,true)"), 1);
            EXPECT_EQ(testsupport::countCallsStartingWith(map.calls, "ChangerBtHeroAnger"), 2);
            ASSERT_EQ(map.magicSpriteMgr.points.size(), 1u);
            EXPECT_EQ(map.magicSpriteMgr.points[0].first, NPoint(200, 300)); // (401 + 200) / 2 truncated
        } else if (c.luckier == 1) {
            EXPECT_EQ(testsupport::countCalls(map.calls, "ChangerBtHeroAnger(1,1,true)"), 1);
            EXPECT_EQ(testsupport::countCallsStartingWith(map.calls, "ChangerBtHeroAnger"), 1);
            ASSERT_EQ(map.magicSpriteMgr.points.size(), 1u);
            EXPECT_EQ(map.magicSpriteMgr.points[0].first, NPoint(700, 50));
        } else {
            EXPECT_EQ(testsupport::countCallsStartingWith(map.calls, "ChangerBtHeroAnger"), 0);
            EXPECT_TRUE(map.magicSpriteMgr.points.empty());
        }
        EXPECT_EQ(testsupport::countCallsStartingWith(map.calls, "CreateMagic(219,"), c.luckier < 0 ? 0 : 1);
        // The gift is never doubled by luck, so it draws nothing from the stream.
        EXPECT_EQ(map.State().m_random.GetDrawCount(), 0u);
    }
}

// A map with one player whose heroes wait for the level's birth rule.
void enterLevelWithPlayer(FakeGameMap& map)
{
    map.SetLevelStart(true);
    map.State().m_players.push_back(PXPlayerData{});
    map.calls.clear();
}

TEST_F(GameMapTest, HeroBirthTypeZeroMultipliesTheLevelFramesByTheFrameRate)
{
    // A delay of 300 with 30 frames per second is reached at level frame 10, not 300: the rule
    // the levels are tuned to.
    GCONST.CURRENTFRAMEPERSECOND = 30;
    FakeGameMap map;
    enterLevelWithPlayer(map);
    map.State().m_levelData.heroborntype = 0;
    map.State().m_levelData.heroborn_delaytime = 300;
    for (int i = 0; i < 9; ++i)
        map.Step(true);
    EXPECT_FALSE(map.State().m_heroBorn);
    map.Step(true);
    EXPECT_TRUE(map.State().m_heroBorn);
    EXPECT_EQ(map.GetMapLevelFrames(), 10u);
}

TEST_F(GameMapTest, HeroBirthAfterADiedOutWave)
{
    struct Case {
        int bornType;
        bool npcWave; // which kind of wave dies out
        bool born;
    };
    const Case cases[] = {
        {1, true, true}, {1, false, false}, {3, false, true}, {3, true, false},
        {2, true, false}, {4, false, false}, // decided with the waves due, not here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.bornType << " npc " << c.npcWave);
        GCONST.CURRENTFRAMEPERSECOND = 30;
        FakeGameMap map;
        enterLevelWithPlayer(map);
        map.State().m_levelData.heroborntype = c.bornType;
        map.State().m_levelData.heroborn_npcdead = 4;
        map.State().m_levelData.heroborn_armydead = 4;
        map.State().m_levelData.heroborn_delaytime = 0;
        map.Step(true);
        EXPECT_FALSE(map.State().m_heroBorn);
        if (c.npcWave)
            map.AddDeadUpWave(4);
        else
            map.AddNextWave(4);
        map.Step(true);
        EXPECT_EQ(map.State().m_heroBorn, c.born);
    }
}

TEST_F(GameMapTest, HeroesBornThenTheEndCheckRuns)
{
    GCONST.CURRENTFRAMEPERSECOND = 30;
    FakeGameMap map;
    enterLevelWithPlayer(map);
    map.endCodeAnswer = 0x80;
    map.Step(true); // build, then heroes born (delay 0)
    EXPECT_TRUE(map.State().m_heroBorn);
    EXPECT_EQ(countCalls(map.calls, "CheckLevelEnd"), 0);
    map.Step(true);
    EXPECT_EQ(countCalls(map.calls, "CheckLevelEnd"), 1);
    EXPECT_TRUE(map.IsLevelEnd());
    EXPECT_EQ(map.GetLevelResult(), 1);
}

// ---------------------------------------------------------------- level identity

// Copy and "QianLi" tables in a temporary package, read into g_Config for one test.
class SetInLevelTest : public GameMapTest {
protected:
    void SetUp() override
    {
        GameMapTest::SetUp();
        // Copy row: id, chapter, level, copy type, map name, buff id, second name, luck.
        testsupport::TableWriter copies(2);
        copies.i32(1001).i32(3).i32(7).i32(1).text64("pingyuan").i32(55).text64("second").i32(40);
        copies.i32(2002).i32(1).i32(2).i32(10).text64("qianli_map").i32(0).text64("").i32(0);
        ASSERT_TRUE(copies.writeTo(m_dir.file("dbc/copydata.dbc")));
        // QianLi row: key, value 2, value 1 (the copy), text 1, text 2.
        testsupport::TableWriter qianLi(1);
        qianLi.i32(9).i32(0).i32(2002).text64("").text64("");
        ASSERT_TRUE(qianLi.writeTo(m_dir.file("dbc/qianlidata.dbc")));
        platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()});
        platform::ScopedLogCapture quiet; // the other tables are missing on purpose
        g_Config.init();
    }
    void TearDown() override
    {
        g_Config.Reset();
        platform::FileUtils::GetInstance().reset();
        GameMapTest::TearDown();
    }

    testsupport::TempDir m_dir;
};

TEST_F(SetInLevelTest, KnownCopyGivesTheLevelIdentityAndSideOneLuck)
{
    FakeGameMap map;
    ASSERT_TRUE(map.SetInLevel(1, 1001, 30, 4, 5));
    EXPECT_EQ(map.GetBattleType(), 1);
    EXPECT_EQ(map.GetCopyID(), 1001);
    EXPECT_EQ(map.State().m_mapName, "pingyuan");
    EXPECT_EQ(map.State().m_secondName, "second");
    EXPECT_EQ(map.State().m_chapter, 3);
    EXPECT_EQ(map.State().m_level, 7);
    EXPECT_EQ(map.GetCopyType(), 1);
    EXPECT_EQ(map.State().m_copyBuffId, 55);
    EXPECT_EQ(map.GetCopySideAttr(1).nLucky, 40);
    EXPECT_EQ(map.GetCopySideAttr(1).nLuckyPercent, 0); // no recomputation
    EXPECT_EQ(map.GetCopySideAttr(0).nLucky, 0);
}

TEST_F(SetInLevelTest, QianLiBattleUsesTheCopyItsRowNames)
{
    FakeGameMap map;
    ASSERT_TRUE(map.SetInLevel(2, 9, 30, 0, 0));
    EXPECT_EQ(map.GetCopyID(), 2002);
    EXPECT_EQ(map.State().m_mapName, "qianli_map");
    EXPECT_EQ(map.GetCopyType(), 10);

    // The copy id is a "QianLi" key in battle type 2, and a copy id otherwise.
    platform::ScopedLogCapture capture;
    EXPECT_FALSE(map.SetInLevel(2, 1001, 30, 0, 0));
    EXPECT_TRUE(capture.contains("QianLi"));
    EXPECT_EQ(map.GetCopyID(), 2002);
    EXPECT_FALSE(map.SetInLevel(1, 9, 30, 0, 0));
    EXPECT_EQ(map.GetCopyID(), 2002);
    EXPECT_EQ(map.GetBattleType(), 1);
}


TEST_F(GameMapTest, BattleTypeZeroClearsTheLevelIdentity)
{
    FakeGameMap map;
    map.State().m_mapName = "map01";
    map.State().m_secondName = "second";
    map.State().m_copyId = 7;
    map.State().m_chapter = 2;
    map.State().m_level = 3;
    map.State().m_copyType = 1;
    EXPECT_TRUE(map.SetInLevel(0, 99, 40, 5, 6));
    EXPECT_EQ(map.State().m_mapName, "");
    EXPECT_EQ(map.State().m_secondName, "");
    EXPECT_EQ(map.GetCopyID(), 0);
    EXPECT_EQ(map.State().m_chapter, 0);
    EXPECT_EQ(map.State().m_level, 0);
    EXPECT_EQ(map.GetCopyType(), 0);
    EXPECT_EQ(map.GetPlayerLevel(), 40);
    EXPECT_FALSE(map.IsInLevel());
}

TEST_F(GameMapTest, UnknownCopyKeepsTheIdentityButStoresTheBattleType)
{
    FakeGameMap map;
    map.State().m_mapName = "map01";
    map.State().m_copyId = 7;
    map.State().m_copyType = 1;
    platform::ScopedLogCapture capture;
    EXPECT_FALSE(map.SetInLevel(1, 123456789, 30, 0, 0));
    EXPECT_FALSE(map.SetInLevel(2, 123456789, 30, 0, 0));
    EXPECT_EQ(map.GetBattleType(), 2);
    EXPECT_TRUE(map.IsInLevel());
    EXPECT_EQ(map.State().m_mapName, "map01");
    EXPECT_EQ(map.GetCopyID(), 7);
    EXPECT_EQ(map.GetCopyType(), 1);
    EXPECT_EQ(map.GetPlayerLevel(), 30);
}

TEST_F(GameMapTest, BackToTownLeavesTheLevel)
{
    FakeGameMap map;
    map.State().m_battleType = 3;
    map.State().m_copyId = 4;
    map.SetBackToTown();
    EXPECT_FALSE(map.IsInLevel());
    EXPECT_EQ(map.GetCopyID(), 0);
}

TEST_F(GameMapTest, SpecialBossHitPointsAreSixtyFourBit)
{
    FakeGameMap map;
    map.SetSpecailBossInfo(301, "5000000000", "-12");
    EXPECT_EQ(map.State().m_specialBossHeroId, 301);
    EXPECT_EQ(map.State().m_specialBossHpMax, 5000000000LL);
    EXPECT_EQ(map.State().m_specialBossHp, -12);
    map.SetSpecailBossInfo(302, "", "abc");
    EXPECT_EQ(map.State().m_specialBossHpMax, 0);
    EXPECT_EQ(map.State().m_specialBossHp, 0);
}

TEST_F(GameMapTest, WeatherGoesToTheDamageManager)
{
    FakeGameMap map;
    map.SetWeatherID(12);
    EXPECT_EQ(map.State().m_weatherId, 12);
    EXPECT_EQ(map.calls, CallLog{"ChangerWeather(12)"});

    map.managersPresent = false;
    map.SetWeatherID(13); // no damage manager: stored only
    EXPECT_EQ(map.State().m_weatherId, 13);
}

TEST_F(GameMapTest, PlayerVersusPlayerByBattleTypeOrCopyType)
{
    struct Case {
        int battleType, copyType;
        bool pvp;
    };
    const Case cases[] = {{4, 0, true},    {21, 1, true},   {2101, 0, true}, {2102, 0, true},
                          {2103, 0, true}, {1, 14, true},   {1, 15, true},   {1, 16, true},
                          {1, 1, false},   {2100, 0, false}, {5, 17, false}, {0, 13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.battleType << "/" << c.copyType);
        EXPECT_EQ(InterfaceGameMap::IsPVPBattle(c.battleType, c.copyType), c.pvp);
        FakeGameMap map;
        map.State().m_battleType = c.battleType;
        map.State().m_copyType = c.copyType;
        EXPECT_EQ(map.IsPVPBattle(), c.pvp);
    }
}

// ---------------------------------------------------------------- registered data

TEST_F(GameMapTest, RemovingARegisteredKeyRemovesOnlyItsFirstPair)
{
    FakeGameMap map;
    map.AddRegisterData("k", "a");
    map.AddRegisterData("j", "c");
    map.AddRegisterData("k", "b");
    map.RemoveRegisterData("k");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(map.GetRegisterData(), (Pairs{{"j", "c"}, {"k", "b"}}));
    map.RemoveRegisterData("x");
    EXPECT_EQ(map.GetRegisterData(), (Pairs{{"j", "c"}, {"k", "b"}}));
}

TEST_F(GameMapTest, ClearMapResetsBlackScreensResultsAndWaveBookkeeping)
{
    FakeGameMap map;
    map.SetHeiPingFrame(1, 40);
    map.State().m_result = 1;
    map.AddDeadUpWave(3);
    map.AddNextWave(4);
    map.AddDeadUpWave(0); // waves 0 and below are never recorded
    map.State().m_levelData.npcWaves[1] = PXNpcWaveData{};
    map.ClearMap();
    EXPECT_EQ(map.GetHeiPingFrame(1), 0u);
    EXPECT_EQ(map.GetLevelResult(), 0);
    EXPECT_TRUE(map.State().m_deadNpcWaves.empty());
    EXPECT_TRUE(map.State().m_deadArmyWaves.empty());
    EXPECT_TRUE(map.State().m_levelData.npcWaves.empty());
}

} // namespace
