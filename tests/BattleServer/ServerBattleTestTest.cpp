// The headless runner: its queues and their order, the worker's start and stop (also inside a
// battle that cannot end), the results and their task ids, the seed's way into the map, the
// step cap, the refusal of reloads while a battle runs, and the continuation of a loaded battle.
// Battles run on a copy of the sample data whose level file each case rewrites.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "BattleRandom.h"
#include "CServerGameMap.h"
#include "ConfigData.h"
#include "ConfigDataEx.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "LevelXmlWriter.h"
#include "Log.h"
#include "PXBehaviorManager.h"
#include "PXLevelData.h"
#include "PXLevelReader.h"
#include "ProcessDataGuard.h"
#include "ServerBattleTest.h"
#include "TempDir.h"
#include "XmlElementWriter.h"

using namespace testsupport;

namespace {

constexpr int kSampleCopy = 101;

class ServerBattleTestTest : public ::testing::Test {
public:
    void SetUp() override
    {
        const char* sample = std::getenv("DAWNPIKE_SAMPLE_DATA");
        if (sample == nullptr)
            GTEST_SKIP() << "DAWNPIKE_SAMPLE_DATA is not set";
        std::error_code ec;
        std::filesystem::copy(sample, data.path(), std::filesystem::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        platform::FileUtils::GetInstance().setSearchPaths({data.path()});
        ASSERT_GT(GCONST.init(), 0);
        g_Config.init();
        ASSERT_NE(g_behaviorMgr.LoadBehaviorFile(), 0);
        ASSERT_NE(g_Config.GetCopyConfigData(kSampleCopy), nullptr);
        const CopyConfigData* copy = g_Config.GetCopyConfigData(kSampleCopy);
        levelPath = data.file(PXLevelReader::GetLevelPath(copy->m_stageValue2, copy->m_stageValue3, copy->m_stageValue1));
    }
    void TearDown() override
    {
        ServerBattleTest::DestroyInstance();
        g_behaviorMgr.Clear();
        g_Config.Reset();
        GCONST.Reset();
        platform::FileUtils::GetInstance().setSearchPaths({});
    }

    // The sample level with these end conditions and time limit, and no waves.
    void WriteLevel(int successBits, int failureBits, int failTime)
    {
        LevelXmlWriter level;
        level.level("selfbuild", "0").level("targetbuild", "0");
        level.level("successcondition", std::to_string(successBits));
        level.level("failedcondition", std::to_string(failureBits));
        level.level("failtime", std::to_string(failTime));
        level.level("heroborntype", "0").level("heroborn_delaytime", "0");
        ASSERT_TRUE(level.write(levelPath));
    }

    static std::unique_ptr<BattleAsynStruct> Record(int taskId, int copyId, const std::string& seed = "[1]")
    {
        auto task = std::make_unique<BattleAsynStruct>();
        task->_taskID = taskId;
        task->_battleType = 1;
        task->_copyId = copyId;
        task->_randomSeed = seed;
        PXPlayerData side0;
        side0.nSide = 0;
        PXPlayAttr hero;
        hero._HeroId = 1001;
        side0.vHero.push_back(hero);
        task->_playerData.push_back(side0);
        return task;
    }

    // Collects every result until `count` have come (or the time is up).
    std::vector<BattleResult> Collect(size_t count)
    {
        std::vector<BattleResult> results;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (collected.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (ServerBattleTest::GetInstance()->GetResult() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        results.swap(collected);
        return results;
    }
    // A record whose result lands in `collected`.
    std::unique_ptr<BattleAsynStruct> Collected(int taskId, int copyId, const std::string& seed = "[1]")
    {
        auto task = Record(taskId, copyId, seed);
        task->_callback = [this](const BattleResult& result, const std::string& text) {
            collected.push_back(result);
            EXPECT_TRUE(text.empty());
        };
        return task;
    }

    TempDir data;
    std::string levelPath;
    std::vector<BattleResult> collected;
};

TEST_F(ServerBattleTestTest, RecordsThatCannotBeSetUpGiveCodeTwoWithTheirTaskIds)
{
    WriteLevel(0, LevelEndCondition::kTimeLimit, 1);
    struct Case {
        const char* name;
        int copyId;
        bool removeLevel;
    };
    const Case cases[] = {
        {"unknown copy", 999999, false},
        {"no level file", kSampleCopy, true},
    };
    int taskId = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeLevel)
            std::filesystem::remove(levelPath);
        int calls = 0;
        std::thread::id caller;
        auto task = Record(++taskId, c.copyId);
        task->_callback = [&](const BattleResult& result, const std::string&) {
            ++calls;
            caller = std::this_thread::get_id();
            collected.push_back(result);
        };
        ASSERT_EQ(ServerBattleTest::GetInstance()->PushSingleTask(std::move(task)), ServerBattleTest::kTaskQueued);
        const auto results = Collect(1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(caller, std::this_thread::get_id());
        EXPECT_EQ(results[0].taskId, taskId);
        EXPECT_EQ(results[0].result, BattleResult::kNotSetUp);
        EXPECT_FALSE(results[0].text.empty());
        EXPECT_TRUE(results[0].side0Heroes.empty());
        EXPECT_TRUE(results[0].side1Heroes.empty());
    }
    EXPECT_EQ(ServerBattleTest::GetInstance()->PushSingleTask(nullptr), 0);
}

TEST_F(ServerBattleTestTest, ResultsComeInQueueOrderAndAnEmptyQueueCallsNothing)
{
    WriteLevel(0, LevelEndCondition::kTimeLimit, 1);
    ServerBattleTest* runner = ServerBattleTest::GetInstance();
    EXPECT_EQ(runner->GetResult(), 0);
    runner->PushSingleTask(Collected(7, kSampleCopy));
    runner->PushSingleTask(Collected(-3, 999999));
    runner->PushSingleTask(Collected(9, kSampleCopy));
    const auto results = Collect(3);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].taskId, 7);
    EXPECT_EQ(results[1].taskId, -3); // sign-extended
    EXPECT_EQ(results[2].taskId, 9);
    EXPECT_EQ(results[0].result, BattleResult::kLost);
    EXPECT_EQ(results[1].result, BattleResult::kNotSetUp);
    EXPECT_EQ(results[2].result, BattleResult::kLost);
    EXPECT_EQ(runner->GetResult(), 0);
    EXPECT_TRUE(collected.empty());
}

TEST_F(ServerBattleTestTest, NewTasksCountTheirIdsAndAnswerTheNextValue)
{
    WriteLevel(0, LevelEndCondition::kTimeLimit, 1);
    ServerBattleTest* runner = ServerBattleTest::GetInstance();
    std::vector<int> answers;
    for (int i = 0; i < 3; ++i) {
        std::string seed = "[ignored]";
        PXPlayerData side0;
        side0.vHero.push_back(PXPlayAttr());
        answers.push_back(runner->PushNewTask(1, kSampleCopy, 30, 0, 0, 0, 0, 0, {side0}, {}, 0, 0, seed, {}, {}, {},
                                              {}, [this](const BattleResult& r, const std::string&) {
                                                  collected.push_back(r);
                                              }));
        // The record's full constructor takes the headless map's seed, never the caller's.
        EXPECT_EQ(seed.front(), '[');
        EXPECT_NE(seed, "[ignored]");
    }
    const auto results = Collect(3);
    ASSERT_EQ(results.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(answers[i], answers[0] + i);
        // The result carries the task's id, which is the answer less one.
        EXPECT_EQ(results[i].taskId, answers[i] - 1);
    }
}

TEST_F(ServerBattleTestTest, TheRecordsSeedReachesTheMapBeforeTheLevelStarts)
{
    WriteLevel(0, LevelEndCondition::kTimeLimit, 1);
    ServerBattleTest* runner = ServerBattleTest::GetInstance();
    for (const char* seed : {"[1]", "[2,3]", "[]"}) {
        SCOPED_TRACE(seed);
        runner->PushSingleTask(Collected(1, kSampleCopy, seed));
        ASSERT_EQ(Collect(1).size(), 1u);
        // The worker is idle now; the stream it ran was seeded from the record's text.
        EXPECT_EQ(g_ServerGameMap.GetMapRandom().GetSeed(), BattleRandom::StringToVector(seed));
    }
}

TEST_F(ServerBattleTestTest, ALevelEndsByItsTimeLimitOrByTheStepCap)
{
    const int fps = GCONST.CURRENTFRAMEPERSECOND;
    struct Case {
        const char* name;
        int failureBits;
        int failTime;
        int32_t result;
        int32_t endCode;
        uint32_t steps; // 0: not checked
    };
    const Case cases[] = {
        {"time limit of 2 s", LevelEndCondition::kTimeLimit, 2, BattleResult::kLost, LevelEndCondition::kTimeLimit, 0},
        {"no end condition, a fail time", 0, 2, BattleResult::kStepCapReached, 0, uint32_t(4 * fps)},
        {"no end condition at all", 0, 0, BattleResult::kStepCapReached, 0,
         uint32_t(ServerBattleTest::kMaxBattleSeconds * fps)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLevel(0, c.failureBits, c.failTime);
        ServerBattleTest::GetInstance()->PushSingleTask(Collected(5, kSampleCopy));
        const auto results = Collect(1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].result, c.result);
        EXPECT_EQ(results[0].endCode, c.endCode);
        if (c.result == BattleResult::kLost) {
            EXPECT_EQ(results[0].levelFrames, uint32_t(c.failTime * fps));
        }
        if (c.steps != 0) {
            EXPECT_EQ(results[0].steps, c.steps);
        }
    }
}

TEST_F(ServerBattleTestTest, DestroyingStopsAnEndlessBattleAndASecondDestroyDoesNothing)
{
    // No end condition and a cap far beyond any test: only the quit check inside the loop ends it.
    WriteLevel(0, 0, 100000000);
    ServerBattleTest::GetInstance()->PushSingleTask(Record(1, kSampleCopy));
    while (!ProcessDataGuard::IsBattleRunning())
        std::this_thread::yield();
    auto done = std::async(std::launch::async, [] { ServerBattleTest::DestroyInstance(); });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ServerBattleTest::DestroyInstance();
    EXPECT_FALSE(ProcessDataGuard::IsBattleRunning());
}

TEST_F(ServerBattleTestTest, ManyCreateAndDestroyCyclesLoseNoWakeUp)
{
    WriteLevel(0, LevelEndCondition::kTimeLimit, 1);
    auto cycles = std::async(std::launch::async, [] {
        for (int i = 0; i < 200; ++i) {
            ServerBattleTest* runner = ServerBattleTest::GetInstance();
            // An idle worker (a null task starts none; an unknown copy is over at once).
            if (i % 2 == 0)
                runner->PushSingleTask(Record(i, 999999));
            ServerBattleTest::DestroyInstance();
        }
    });
    ASSERT_EQ(cycles.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

TEST_F(ServerBattleTestTest, ReloadsAreRefusedWhileABattleRuns)
{
    WriteLevel(0, 0, 100000000);
    const int before = GCONST.CURRENTFRAMEPERSECOND;
    ServerBattleTest::GetInstance()->PushSingleTask(Record(1, kSampleCopy));
    while (!ProcessDataGuard::IsBattleRunning())
        std::this_thread::yield();
    {
        platform::ScopedLogCapture log;
        EXPECT_EQ(GCONST.init(), -1);
        EXPECT_FALSE(CConfigDataEx::getInstance()->init());
        g_Config.init();
        EXPECT_TRUE(log.contains("CConstConfig init refused"));
        EXPECT_TRUE(log.contains("CConfigData init refused"));
        EXPECT_TRUE(log.contains("CConfigDataEx init refused"));
    }
    EXPECT_NE(g_Config.GetCopyConfigData(kSampleCopy), nullptr);
    EXPECT_EQ(GCONST.CURRENTFRAMEPERSECOND, before);
    ServerBattleTest::DestroyInstance();
    // With no battle running a reload is granted again.
    EXPECT_GT(GCONST.init(), 0);
}

TEST_F(ServerBattleTestTest, AContinuedBattleEndsWithTaskIdZeroAndTheWorkerThenTakesTasks)
{
    WriteLevel(0, LevelEndCondition::kTimeLimit, 1);
    CServerGameMap& map = g_ServerGameMap;
    ASSERT_TRUE(map.SetInLevel(1, kSampleCopy, 30, 0, 0));
    ASSERT_TRUE(map.StartPrepare());
    map.GetPlayers() = Record(0, kSampleCopy)->_playerData;
    map.SetLevelStart(true);
    ServerBattleTest* runner = ServerBattleTest::GetInstance();
    ASSERT_TRUE(runner->AsynContinueBattle());
    EXPECT_FALSE(runner->AsynContinueBattle());
    // The continued battle's result has no callback: count the calls.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int taken = 0;
    while (taken < 1 && std::chrono::steady_clock::now() < deadline)
        taken += runner->GetResult();
    ASSERT_EQ(taken, 1);
    EXPECT_TRUE(collected.empty());
    // The continued battle is left on the map as it ended until a record comes.
    EXPECT_TRUE(map.IsLevelStart());

    // The record after it plays as the same record after an ordinary battle does.
    runner->PushSingleTask(Collected(12, kSampleCopy));
    runner->PushSingleTask(Collected(13, kSampleCopy));
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (taken < 3 && std::chrono::steady_clock::now() < deadline)
        taken += runner->GetResult();
    ASSERT_EQ(taken, 3);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0].taskId, 12);
    EXPECT_EQ(collected[0].result, BattleResult::kLost);
    EXPECT_EQ(collected[1].taskId, 13);
    EXPECT_EQ(collected[0].endCode, collected[1].endCode);
    EXPECT_EQ(collected[0].levelFrames, collected[1].levelFrames);
    EXPECT_EQ(collected[0].steps, collected[1].steps);
    ASSERT_EQ(collected[0].side0Heroes.size(), collected[1].side0Heroes.size());
    for (const auto& hero : collected[0].side0Heroes) {
        const auto other = collected[1].side0Heroes.find(hero.first);
        ASSERT_NE(other, collected[1].side0Heroes.end());
        EXPECT_EQ(hero.second.hp, other->second.hp);
        EXPECT_EQ(hero.second.anger, other->second.anger);
        EXPECT_EQ(hero.second.damage, other->second.damage);
    }
}

TEST_F(ServerBattleTestTest, FormationWavesFightUnderTheirGroupLeadersToTheEnd)
{
    // Two rounds of five spearmen in formation 1 under a group leader, against one strong hero.
    LevelXmlWriter level;
    level.level("selfbuild", "0").level("targetbuild", "0");
    level.level("successcondition", std::to_string(LevelEndCondition::kEnemyUnitsDead));
    level.level("failedcondition", std::to_string(LevelEndCondition::kTimeLimit | LevelEndCondition::kOwnHeroesDead));
    level.level("failtime", "120").level("heroborntype", "0").level("heroborn_delaytime", "0");
    level.npcWave(XmlElementWriter("NpcWave")
                      .attr("index", 1)
                      .attr("delaytime", 1)
                      .attr("intertime", 5)
                      .attr("roundnum", 2)
                      .attr("npctype", "2001")
                      .attr("zhenxing", "1")
                      .attr("bornpos", "2")
                      .attr("nextindex", ""));
    ASSERT_TRUE(level.write(levelPath));
    auto record = [] {
        auto task = Record(3, kSampleCopy, "[5,6]");
        AttrDetail& attr = task->_playerData[0].vHero[0]._AttrDetail;
        attr._xLife = attr._xCurLife = 5000000;
        attr.nAttack = 30000;
        attr.nDefense = 3000;
        return task;
    };
    ServerBattleTest* runner = ServerBattleTest::GetInstance();
    auto first = record();
    first->_callback = [this](const BattleResult& r, const std::string&) { collected.push_back(r); };
    auto second = record();
    second->_callback = first->_callback;
    runner->PushSingleTask(std::move(first));
    runner->PushSingleTask(std::move(second));
    const auto results = Collect(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].result, BattleResult::kWon) << results[0].text << " hp " << results[0].side0Heroes.at(1001).hp << " dmg " << results[0].side0Heroes.at(1001).damage << " n1 " << results[0].side1Heroes.size() << " frames " << results[0].levelFrames;
    EXPECT_EQ(results[0].endCode, LevelEndCondition::kEnemyUnitsDead);
    EXPECT_EQ(results[1].result, results[0].result);
    EXPECT_EQ(results[1].levelFrames, results[0].levelFrames);
    EXPECT_EQ(results[1].side0Heroes.at(1001).damage, results[0].side0Heroes.at(1001).damage);
    EXPECT_EQ(results[1].side0Heroes.at(1001).hp, results[0].side0Heroes.at(1001).hp);
    // Leaders came from the map's pool and all went back at the level end.
    uint32_t inUse = 0, peak = 0, bytes = 0;
    g_ServerGameMap.GetDebugInfo_CServerGroupHeader(inUse, peak, bytes);
    EXPECT_GE(peak, 1u);
    EXPECT_EQ(inUse, 0u);
}

} // namespace
