// The shipped sample battle records played whole by the headless runner on the sample data:
// each ends the way it was written to (a win, a loss, the time limit), the same record gives the
// same full result in a second run and in a second runner, and another seed gives another battle.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "BattleAsynStruct.h"
#include "ConstConfig.h"
#include "PXLevelData.h"
#include "SampleGameData.h"
#include "ServerBattleTest.h"

namespace {

// Everything a result holds, so two results compare in full.
std::string Describe(const BattleResult& r)
{
    std::string text = "task " + std::to_string(r.taskId) + " result " + std::to_string(r.result) + " end " +
                       std::to_string(r.endCode) + " frames " + std::to_string(r.levelFrames) + " steps " +
                       std::to_string(r.steps) + " text '" + r.text + "'";
    for (int side = 0; side < 2; ++side)
        for (const auto& hero : side == 0 ? r.side0Heroes : r.side1Heroes)
            text += " | " + std::to_string(side) + ":" + std::to_string(hero.first) + " hp " +
                    std::to_string(hero.second.hp) + " anger " + std::to_string(hero.second.anger) + " damage " +
                    std::to_string(hero.second.damage);
    return text;
}

class SampleRecordBattleTest : public testsupport::SampleDataSuite<testsupport::SampleData::kBattleData> {
protected:
    static void TearDownTestSuite()
    {
        ServerBattleTest::DestroyInstance();
        SampleDataSuite::TearDownTestSuite();
    }

    static BattleAsynStruct Read(const std::string& name)
    {
        BattleAsynStruct record;
        EXPECT_TRUE(record.ReadInputToFile(DataDir() + "/battles/" + name)) << name;
        return record;
    }
    // Plays the records one after the other on the runner and answers their results in order.
    static std::vector<BattleResult> Play(const std::vector<BattleAsynStruct>& records)
    {
        std::vector<BattleResult> results;
        ServerBattleTest* runner = ServerBattleTest::GetInstance();
        for (const BattleAsynStruct& record : records) {
            auto task = std::make_unique<BattleAsynStruct>(record);
            task->_callback = [&results](const BattleResult& result, const std::string&) {
                results.push_back(result);
            };
            runner->PushSingleTask(std::move(task));
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (results.size() < records.size() && std::chrono::steady_clock::now() < deadline)
            if (runner->GetResult() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return results;
    }
};

TEST_F(SampleRecordBattleTest, EachRecordEndsAsWrittenAndReplaysToTheSameResult)
{
    const int fps = GCONST.CURRENTFRAMEPERSECOND;
    struct Case {
        const char* record;
        int32_t result;
        int32_t endCode;
    };
    const Case cases[] = {
        {"win.xml", BattleResult::kWon, LevelEndCondition::kEnemyHeroesDead},
        {"loss.xml", BattleResult::kLost, LevelEndCondition::kOwnHeroesDead},
        {"timeout.xml", BattleResult::kLost, LevelEndCondition::kTimeLimit},
    };
    std::vector<BattleAsynStruct> records;
    for (const Case& c : cases)
        records.push_back(Read(c.record));

    const std::vector<BattleResult> first = Play(records);
    const std::vector<BattleResult> second = Play(records);
    // A new runner (the map and its pools carried over from the first one's battles).
    ServerBattleTest::DestroyInstance();
    const std::vector<BattleResult> third = Play(records);
    ASSERT_EQ(first.size(), records.size());
    ASSERT_EQ(second.size(), records.size());
    ASSERT_EQ(third.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].record);
        EXPECT_EQ(first[i].taskId, records[i]._taskID);
        EXPECT_EQ(first[i].result, cases[i].result) << Describe(first[i]);
        EXPECT_EQ(first[i].endCode, cases[i].endCode) << Describe(first[i]);
        EXPECT_FALSE(first[i].side0Heroes.empty());
        EXPECT_FALSE(first[i].side1Heroes.empty());
        EXPECT_EQ(Describe(second[i]), Describe(first[i]));
        EXPECT_EQ(Describe(third[i]), Describe(first[i]));
    }
    // The time limit is the level's 180 seconds of level frames.
    EXPECT_EQ(first[2].levelFrames, uint32_t(180 * fps));
    // The winners dealt damage, and it reached the result.
    EXPECT_GT(first[0].side0Heroes.begin()->second.damage, 0);
    EXPECT_GT(first[1].side1Heroes.begin()->second.damage, 0);
}

TEST_F(SampleRecordBattleTest, TheRecordsSeedDecidesTheBattle)
{
    BattleAsynStruct one = Read("win.xml");
    BattleAsynStruct two = one;
    one._randomSeed = "[1]";
    two._randomSeed = "[2]";
    const std::vector<BattleResult> results = Play({one, two, one});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_NE(Describe(results[0]), Describe(results[1]));
    EXPECT_EQ(Describe(results[0]), Describe(results[2]));
}

} // namespace
