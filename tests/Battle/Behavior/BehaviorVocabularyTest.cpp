// The leaf words of the behaviour designs: each word reaches the unit through its operation of
// the same name, and the four words with their own rules drive the unit's actions.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "BehaviorVocabulary.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeCharacterWorld.h"

using namespace PX::AI::BehaviorTree;
using namespace testsupport;

namespace {

// The unit's vocabulary operations as this suite knows them, written out independently of the
// vocabulary's own list so that a word wired to the wrong operation shows.
#define RECORDED_SLOTS(X)                                                                         \
    X(DealMoveTo) X(FindPath) X(FindTarget) X(IsRunning) X(IsIdleing) X(HasFightingEnemy)          \
    X(OfflineFindEnemy) X(CanDoAttack) X(CanDoMove) X(InsideBattle) X(IsInRange) X(IsCDing)       \
    X(IsAttacking) X(HasOnClickSkill) X(DoSkill) X(IsXuanYun) X(OutsideBattle) X(LevelSuccess)    \
    X(DoSuccess) X(CanUseSuper) X(DoSuper) X(IsKongJu) X(DoKongJu) X(IsAllIdleOnBeginning)        \
    X(IsMaskByHeiPing) X(IsComboDead) X(AllMemberKilled) X(WaitHeaderCommand) X(IsHited)          \
    X(DoHited) X(IsHiteding) X(IsHitedByFloating) X(DoFloating) X(IsFloating) X(UnAttacking)      \
    X(IsHitedByRepeling) X(DoRepeling) X(IsRepeling) X(CheckGroupPosition) X(IsOnRoute)           \
    X(MoveRoute) X(IsChaos) X(DoChaos) X(FindMoreHostility) X(IsDisordering) X(IsChaoFeng)        \
    X(OnlyQuorHideEnemy) X(IsBingDong) X(CanUseSuperByAi)

// Every vocabulary operation records its name and answers what the test scripted (false when
// nothing was scripted); DoAction records its arguments and answers `doActionAnswer`.
class RecordingUnit : public InterfaceBaseCharacter {
public:
    InterfaceGameMap* GetFitGameMap() override { return nullptr; }

#define RECORDING_SLOT(slot)            \
    bool slot() override                \
    {                                   \
        calls.push_back(#slot);         \
        return answers[#slot];          \
    }
    RECORDED_SLOTS(RECORDING_SLOT)
#undef RECORDING_SLOT

    int32_t DoAction(int32_t action, bool flag, bool force) override
    {
        calls.push_back("DoAction(" + std::to_string(action) + "," + std::to_string(flag) + "," +
                        std::to_string(force) + ")");
        return doActionAnswer;
    }

    std::map<std::string, bool> answers;
    int32_t doActionAnswer = 1;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class BehaviorVocabularyTest : public ::testing::Test {
protected:
    // Builds the word's leaf, installs it and updates it once for the unit.
    int Run(const std::string& word, InterfaceBaseCharacter& unit)
    {
        std::unique_ptr<BTNode> leaf = BehaviorVocabulary::CreateLeaf(word, "");
        EXPECT_NE(leaf, nullptr) << word;
        if (!leaf)
            return -1;
        InterfaceBaseCharacter* self = &unit;
        InterfaceBaseCharacter* other = nullptr;
        PX::AnyData input(&self);
        PX::AnyData output(&other);
        Behavior behavior;
        behavior.Install(leaf.get());
        return behavior.Update(input, output);
    }

    RecordingUnit unit;
};

TEST_F(BehaviorVocabularyTest, EveryPlainWordAsksItsOwnOperationAndMapsTheAnswer)
{
    // Word -> the one operation it asks; empty for the words with rules of their own.
    const std::map<std::string, std::string> table = {
        {"Idle", ""}, {"MoveTo", ""}, {"Attack", ""}, {"MoveRoute", ""},
        {"DebugOutput", "IsAttacking"},
        {"FindTarget", "FindTarget"}, {"FindPath", "FindPath"},
        {"HasFightingEnemy", "HasFightingEnemy"}, {"OfflineFindEnemy", "OfflineFindEnemy"},
        {"CanDoAttack", "CanDoAttack"}, {"CanDoMove", "CanDoMove"},
        {"InsideBattle", "InsideBattle"}, {"IsInRange", "IsInRange"}, {"IsCDing", "IsCDing"},
        {"IsAttacking", "IsAttacking"}, {"HasOnClickSkill", "HasOnClickSkill"},
        {"DoSkill", "DoSkill"}, {"IsComboDead", "IsComboDead"}, {"IsXuanYun", "IsXuanYun"},
        {"OutsideBattle", "OutsideBattle"}, {"LevelSuccess", "LevelSuccess"},
        {"DoSuccess", "DoSuccess"}, {"CanUseSuper", "CanUseSuper"}, {"DoSuper", "DoSuper"},
        {"IsKongJu", "IsKongJu"}, {"DoKongJu", "DoKongJu"},
        {"IsAllIdleOnBeginning", "IsAllIdleOnBeginning"}, {"IsMaskByHeiPing", "IsMaskByHeiPing"},
        {"AllMemberKilled", "AllMemberKilled"}, {"WaitHeaderCommand", "WaitHeaderCommand"},
        {"IsHited", "IsHited"}, {"DoHited", "DoHited"}, {"IsHiteding", "IsHiteding"},
        {"IsHitedByFloating", "IsHitedByFloating"}, {"DoFloating", "DoFloating"},
        {"IsFloating", "IsFloating"}, {"UnAttacking", "UnAttacking"},
        {"IsHitedByRepeling", "IsHitedByRepeling"}, {"DoRepeling", "DoRepeling"},
        {"IsRepeling", "IsRepeling"}, {"CheckGroupPosition", "CheckGroupPosition"},
        {"IsOnRoute", "IsOnRoute"}, {"IsChaos", "IsChaos"}, {"DoChaos", "DoChaos"},
        {"FindMoreHostility", "FindMoreHostility"}, {"IsDisordering", "IsDisordering"},
        {"IsChaoFeng", "IsChaoFeng"}, {"OnlyQuorHideEnemy", "OnlyQuorHideEnemy"},
        {"IsBingDong", "IsBingDong"}, {"CanUseSuperByAi", "CanUseSuperByAi"},
    };
    ASSERT_EQ(table.size(), 50u);

    // The vocabulary holds exactly the words of the table, each once.
    std::set<std::string> listed;
    for (int i = 0; i < BehaviorVocabulary::kWordCount; ++i) {
        const char* word = BehaviorVocabulary::GetWord(i);
        ASSERT_NE(word, nullptr);
        EXPECT_TRUE(listed.insert(word).second) << word << " listed twice";
        EXPECT_EQ(table.count(word), 1u) << word << " is no word of the designs";
        EXPECT_TRUE(BehaviorVocabulary::IsLeafWord(word));
    }
    EXPECT_EQ(listed.size(), 50u);
    EXPECT_EQ(BehaviorVocabulary::GetWord(-1), nullptr);
    EXPECT_EQ(BehaviorVocabulary::GetWord(50), nullptr);

    for (const auto& row : table) {
        if (row.second.empty())
            continue;
        for (bool answer : {true, false}) {
            unit.calls.clear();
            unit.answers.clear();
            unit.answers[row.second] = answer;
            EXPECT_EQ(Run(row.first, unit), answer ? kSuccess : kFailure) << row.first;
            EXPECT_EQ(unit.calls, Calls{row.second}) << row.first;
        }
    }
}

TEST_F(BehaviorVocabularyTest, LeafIsNamedWithTheArgumentTextAndMakesItsWordsTask)
{
    std::unique_ptr<BTNode> leaf = BehaviorVocabulary::CreateLeaf("FindTarget", "abc");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetName(), "abc");
    EXPECT_NE(dynamic_cast<BTNode_FindTarget*>(leaf.get()), nullptr);
    EXPECT_NE(dynamic_cast<TASK_FindTarget*>(leaf->CreateTask()), nullptr);
}

TEST_F(BehaviorVocabularyTest, OnlyTheExactWordsMakeLeaves)
{
    for (const char* text : {"", "findtarget", "FindTarget ", "DealMoveTo", "DoAction", "IsRunning",
                             "IsIdleing", "ttack", "NoneAction"}) {
        EXPECT_FALSE(BehaviorVocabulary::IsLeafWord(text)) << text;
        EXPECT_EQ(BehaviorVocabulary::CreateLeaf(text, ""), nullptr) << text;
    }
}

TEST_F(BehaviorVocabularyTest, WordsWithTheirOwnRules)
{
    struct Case {
        const char* word;
        std::map<std::string, bool> answers;
        int32_t doActionAnswer;
        int result;
        Calls calls;
    };
    const Case cases[] = {
        // Idle: already idle is enough; otherwise idle is forced and must start.
        {"Idle", {{"IsIdleing", true}}, 1, kSuccess, {"IsIdleing"}},
        {"Idle", {}, 1, kSuccess, {"IsIdleing", "DoAction(1,0,1)"}},
        {"Idle", {}, 0, kFailure, {"IsIdleing", "DoAction(1,0,1)"}},
        // MoveTo: always success, even when the move was refused and the step went nowhere.
        {"MoveTo", {}, 0, kSuccess, {"IsRunning", "DoAction(2,0,0)", "DealMoveTo"}},
        {"MoveTo", {{"IsRunning", true}}, 1, kSuccess, {"IsRunning", "DealMoveTo"}},
        // Attack: under the priority, the answer is whether the attack started.
        {"Attack", {}, 1, kSuccess, {"DoAction(5,0,0)"}},
        {"Attack", {}, 0, kFailure, {"DoAction(5,0,0)"}},
        // MoveRoute: success on the way, failure on arrival.
        {"MoveRoute", {{"MoveRoute", true}}, 1, kSuccess, {"IsRunning", "DoAction(2,0,0)", "MoveRoute"}},
        {"MoveRoute", {{"IsRunning", true}}, 1, kFailure, {"IsRunning", "MoveRoute"}},
    };
    for (const Case& c : cases) {
        unit.calls.clear();
        unit.answers = c.answers;
        unit.doActionAnswer = c.doActionAnswer;
        EXPECT_EQ(Run(c.word, unit), c.result) << c.word;
        EXPECT_EQ(unit.calls, c.calls) << c.word;
    }
}

// The same rules on a unit with its real actions and walking.
class BehaviorVocabularyOnUnitTest : public BehaviorVocabularyTest {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        world.OpenField("3");
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }
    FakeCharacter& Unit()
    {
        FakeCharacter& unit = world.AddUnit(1);
        unit.realActions = true;
        return unit;
    }

    FakeCharacterWorld world;
};

TEST_F(BehaviorVocabularyOnUnitTest, IdleStandsAnAttackingUnitAndLeavesAnIdleOneAlone)
{
    FakeCharacter& unit = Unit();
    unit.SetActionNumber(5);
    ASSERT_FALSE(unit.CanDoAction(1));
    EXPECT_EQ(Run("Idle", unit), kSuccess);
    EXPECT_EQ(unit.GetCurAction().m_wAction, 1);
    ASSERT_EQ(unit.actions.size(), 1u);

    unit.actions.clear();
    EXPECT_EQ(Run("Idle", unit), kSuccess);
    EXPECT_TRUE(unit.actions.empty());
}

TEST_F(BehaviorVocabularyOnUnitTest, AttackIsRefusedDuringTheUltimate)
{
    FakeCharacter& unit = Unit();
    unit.SetActionNumber(11);
    EXPECT_EQ(Run("Attack", unit), kFailure);
    EXPECT_EQ(unit.GetCurAction().m_wAction, 11);
}

TEST_F(BehaviorVocabularyOnUnitTest, MoveRouteFailsOnTheArrivalFrame)
{
    FakeCharacter& unit = Unit();
    unit.SetMoveSpeed(50);
    unit.SetXY(100, 100);
    unit.SetMoveTo(108, 100);
    EXPECT_EQ(Run("MoveRoute", unit), kSuccess);
    EXPECT_TRUE(unit.IsRunning());
    EXPECT_GT(unit.GetX(), 100);
    EXPECT_LT(unit.GetX(), 108);
    EXPECT_EQ(Run("MoveRoute", unit), kFailure);
    EXPECT_EQ(unit.GetX(), 108);
}

TEST_F(BehaviorVocabularyOnUnitTest, MoveToStepsAndSucceedsEvenWhenTheUnitMayNotMove)
{
    FakeCharacter& unit = Unit();
    unit.SetMoveSpeed(50);
    unit.SetXY(100, 100);
    unit.SetMoveTo(300, 100);
    unit.SetEnableMove(false);
    EXPECT_FALSE(unit.CanDoMove());
    EXPECT_EQ(Run("MoveTo", unit), kSuccess);
    EXPECT_TRUE(unit.IsRunning());
    EXPECT_GT(unit.GetX(), 100);
}

} // namespace
