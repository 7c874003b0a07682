// The unit's per-frame entry points: the animation and motion step, the behaviour step with its
// decision schedule, floats, hidden units and the black-screen animation.

#include <gtest/gtest.h>

#include "BehaviorTreePool.h"

#include <utility>
#include <vector>

#include "BehaviorDesigns.h"
#include "ConstConfig.h"
#include "FakeCharacterWorld.h"
#include "LeafNode.h"
#include "PXBehaviorManager.h"

using namespace testsupport;
using PX::AI::BehaviorTree::BTNode;
using PX::AI::BehaviorTree::Task;

namespace {

// A leaf that records which unit ticked it on which level frame.
class CountingLeaf : public BTNode {
public:
    // Only a reference to the map is kept, so the map has to outlive the leaf. The fixture's world
    // owns the map and the units that hold the leaves.
    explicit CountingLeaf(const InterfaceGameMap& map) : m_map(map) {}
    Task* CreateTask() override
    {
        // The new task gets a reference to this leaf and writes its ticks through it, so the leaf
        // must stay alive as long as the task does.
        return CachedTask([this] { return new CountingTask(*this); });
    }
    void DestroyTask(Task* task) override { DeleteTask(task); }

    // Kept on the leaf and not in the task, so a test can read it through the raw pointer from
    // GiveCountingTree. Entries are in tick order, one for each decision that reached the tree.
    std::vector<std::pair<uint32_t, uint32_t>> ticks;  // (unit id, level frame)

private:
    class CountingTask : public Task {
    public:
        explicit CountingTask(CountingLeaf& leaf) : m_leaf(leaf) {}
        void OnInit(const PX::AnyData&) override {}
        int OnUpdate(const PX::AnyData& input, PX::AnyData&) override
        {
            // The unit is read from the tree's input on every tick, not remembered at creation. A
            // missing unit is recorded as id 0 instead of being dereferenced.
            InterfaceBaseCharacter* unit = PX::AI::BehaviorTree::UnitOf(input);
            m_leaf.ticks.emplace_back(unit ? unit->GetID() : 0u, m_leaf.m_map.GetMapLevelFrames());
            // Success on the first update ends the leaf at once, so one decision adds one entry
            // and nothing is left running for the next.
            return PX::AI::BehaviorTree::kSuccess;
        }
        void OnTerminate(const PX::AnyData&) override {}
        void Reset() override {}

    private:
        CountingLeaf& m_leaf;
    };

    const InterfaceGameMap& m_map;
};

// Each test gets a fresh world, because gtest builds a new fixture object per test. GCONST and
// g_behaviorMgr are globals that outlive it, so they are reset both before and after; otherwise a
// sink speed or a design set by one test would leak into the next.
class CharacterUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        // Past frame 0, where the map would report its type-2 black screen.
        world.map.State().m_superFrames = 1;
        world.map.State().m_logicFrames = 1;
        g_behaviorMgr.Clear();
    }
    void TearDown() override
    {
        // The world member is destroyed after TearDown returns, so units and their trees are still
        // alive while the designs are cleared here.
        g_behaviorMgr.Clear();
        GCONST.Reset();
    }

    // Puts a counting leaf into the unit's normal tree slot and returns a pointer for reading its
    // ticks. The unit owns the leaf, so the pointer is good only while that tree stays in the
    // slot.
    CountingLeaf* GiveCountingTree(FakeCharacter& unit)
    {
        auto leaf = std::make_unique<CountingLeaf>(world.map);
        // Taken before the move, since the unique_ptr is null afterwards.
        CountingLeaf* raw = leaf.get();
        unit.SetBehaviorTree(std::move(leaf));
        return raw;
    }

    // Moves the three frame counters together. Logic and super frames run one ahead of the level
    // frame, so even level frame 0 has a super frame of 1 and stays clear of the frame-0 black
    // screen.
    void SetLevelFrame(uint32_t frame)
    {
        world.map.State().m_levelFrames = frame;
        world.map.State().m_logicFrames = frame + 1;
        world.map.State().m_superFrames = frame + 1;
    }

    FakeCharacterWorld world;
};

// ---------------------------------------------------------------- animation and motion

TEST_F(CharacterUpdateTest, BlackScreenGatingTable)
{
    // The mark decides whether a unit is exempt from the pause, and which mark counts depends on
    // the black screen type. Each row sets at most one mark, so its effect is seen alone.
    enum Mark { None, OnHeiPing, Highlight, LinkHighlight };
    struct Row {
        int type;  // 0 none, 1-3 black screen types, 9 NPC-birth pause
        Mark mark;
        uint16_t action;
        bool animates;
        bool moves;
    };
    // Animation and motion are gated separately. In type 1 a Highlight unit keeps moving in each
    // tried action but animates in 4 and 15, not in 2; in type 2 LinkHighlight takes that role.
    // OnHeiPing lets the unit through in type 1, but not in types 2, 3 or 9.
    const Row rows[] = {
        {0, None, 2, true, true},
        {1, OnHeiPing, 2, true, true},
        {1, Highlight, 4, true, true},
        {1, Highlight, 15, true, true},
        {1, Highlight, 2, false, true},
        {1, LinkHighlight, 4, false, false},
        {1, None, 2, false, false},
        {2, LinkHighlight, 4, true, true},
        {2, LinkHighlight, 2, false, true},
        {2, OnHeiPing, 2, false, false},
        {2, Highlight, 4, false, false},
        {3, OnHeiPing, 2, false, false},
        {9, None, 2, false, false},
        {9, OnHeiPing, 2, false, false},
    };
    uint32_t id = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " mark " << row.mark
                                        << " action " << row.action);
        // A new world for each row keeps the black screen frames and the pause flag of one row out
        // of the next.
        FakeCharacterWorld local;
        // Frame 5 lies before the 10 written to m_heiPingFrame below, so the chosen black screen
        // is still on when the unit updates. For types 0 and 9 no frame is written.
        local.map.State().m_superFrames = 5;
        local.map.State().m_logicFrames = 5;
        if (row.type == 2)
            local.map.State().m_heiPingFrame[2] = 10;
        else if (row.type == 1 || row.type == 3)
            local.map.State().m_heiPingFrame[row.type] = 10;
        local.map.npcBornPause = row.type == 9;
        FakeCharacter& unit = local.AddUnit(id++);
        unit.SetActionNumber(row.action);
        unit.SetHeiPingFlag(row.mark == OnHeiPing);
        unit.SetHighlightFlag(row.mark == Highlight);
        unit.SetHighLightByLinkSkillFlag(row.mark == LinkHighlight);
        unit.SetX(100);
        // The blink moves 3 pixels a step, so one update takes x from 100 to 103 if motion ran and
        // leaves it at 100 if it was held.
        unit.StartShunYi(NPoint(3, 0), 5, 200);

        unit.UpdateActionRunning();
        EXPECT_EQ(local.AnimatorOf(unit).steps.size(), row.animates ? 1u : 0u);
        EXPECT_EQ(unit.GetX(), row.moves ? 103 : 100);
        EXPECT_EQ(unit.IsAnimateThisFrame(), row.animates);
    }
}

// An idle unit is thinned: the animator is still called every frame, but on skipped frames with
// the skip mark, and the next played step makes up for what was left out.
TEST_F(CharacterUpdateTest, IdleHeroAnimatesEverySecondFrameAndCatchesUp)
{
    FakeCharacter& hero = world.AddUnit(0);
    hero.SetBeHero(true);
    for (uint32_t frame = 0; frame < 6; ++frame) {
        SetLevelFrame(frame);
        hero.UpdateActionRunning();
    }
    const auto& steps = world.AnimatorOf(hero).steps;
    ASSERT_EQ(steps.size(), 6u);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.levelFrame);
        const bool odd = step.levelFrame % 2 == 1;
        EXPECT_EQ(step.skip, odd);
        // Frame 0 has nothing to catch up and plays 1. Frame 1 is skipped, so frame 2 plays 2: the
        // skipped frame and its own.
        EXPECT_EQ(step.frames, odd ? 1 : (step.levelFrame == 0 ? 1 : 2));
    }
}

// An idle unit that is no hero plays one frame in four, and its id shifts which one, so a crowd
// does not animate all on the same frame.
TEST_F(CharacterUpdateTest, IdleNpcAnimatesEveryFourthFrameStaggeredById)
{
    FakeCharacter& npc = world.AddUnit(1);
    for (uint32_t frame = 0; frame < 10; ++frame) {
        SetLevelFrame(frame);
        npc.UpdateActionRunning();
    }
    std::vector<std::pair<uint32_t, int32_t>> animated;  // (level frame, frames)
    for (const auto& step : world.AnimatorOf(npc).steps)
        if (!step.skip)
            animated.emplace_back(step.levelFrame, step.frames);
    // Id 1 plays on frames with remainder 1 modulo 4. Frame 1 covers frames 0 and 1, hence 2;
    // frame 5 covers 2 to 5, hence 4; frame 9 covers 6 to 9.
    const std::vector<std::pair<uint32_t, int32_t>> expected = {{1, 2}, {5, 4}, {9, 4}};
    EXPECT_EQ(animated, expected);
}

TEST_F(CharacterUpdateTest, BusyUnitAnimatesEveryFrame)
{
    FakeCharacter& npc = world.AddUnit(1);
    // Action 5 is an attack. Thinning applies to idle units, so the same id 1 that skips three
    // frames in four when idle plays each of these four.
    npc.SetActionNumber(5);
    for (uint32_t frame = 0; frame < 4; ++frame) {
        SetLevelFrame(frame);
        npc.UpdateActionRunning();
    }
    for (const auto& step : world.AnimatorOf(npc).steps) {
        EXPECT_FALSE(step.skip);
        EXPECT_EQ(step.frames, 1);
    }
    // The loop above would also pass on an empty list, so the count is checked as well.
    EXPECT_EQ(world.AnimatorOf(npc).steps.size(), 4u);
}

// An ordinary pending action lets the animation run on, while a forced one holds it. A dead unit
// is held unless it is a building or has a death action to play.
TEST_F(CharacterUpdateTest, AnimationHeldByForcedPendingActionFrozenOrDeath)
{
    struct Row {
        const char* what;
        bool animates;
    };
    const Row rows[] = {
        {"forced pending", false}, {"plain pending", true}, {"frozen", false},
        {"dead", false},           {"dead building", true}, {"dead with death action", true},
    };
    uint32_t id = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeCharacter& unit = world.AddUnit(id++);
        unit.SetActionNumber(5);
        // Copied into a std::string so that the comparisons below compare text and not pointers.
        const std::string what = row.what;
        if (what == "forced pending")
            unit.PushNextAction(1, false, true);
        else if (what == "plain pending")
            unit.PushNextAction(1, false, false);
        else if (what == "frozen")
            unit.GetBodyColor().AddColor(16);
        else {
            unit.SetBuild(what == "dead building");
            unit.SetHasDeathAction(what == "dead with death action");
            // The building and death-action flags are set before the unit dies, so they are
            // already in place when the state changes.
            ASSERT_TRUE(unit.ChangeState(CHARSTATE_DEAD));
            unit.PushNextAction(0, false, false);  // not the return to idle holding it
        }
        unit.UpdateActionRunning();
        EXPECT_EQ(world.AnimatorOf(unit).steps.size(), row.animates ? 1u : 0u);
    }
}

// The logic frame is far past a slowdown end of 0, so comparing frames alone would wrongly count
// as a slowdown that has run out. An end frame of 0 means there is none, and the combo speed must
// be left as it is.
TEST_F(CharacterUpdateTest, ComboSpeedSurvivesWithoutSlowdown)
{
    FakeCharacter& hero = world.AddUnit(2);
    hero.SetBeHero(true);
    hero.SetActionNumber(6);
    hero.SetComboSpeedOffset(2500);
    SetLevelFrame(40);  // the black-screen end frame (0) lies long before this frame
    hero.UpdateActionRunning();
    // The second update shows that the first did not clear the offset after using it.
    hero.UpdateActionRunning();
    ASSERT_EQ(world.AnimatorOf(hero).steps.size(), 2u);
    EXPECT_EQ(world.AnimatorOf(hero).steps[0].speed, 2500);
    EXPECT_EQ(world.AnimatorOf(hero).steps[1].speed, 2500);
}

// On each update the offset gives back what is left of it divided by the frames left. The rate is
// worked out afresh each time, so jumping from frame 5 to frame 9 still reaches zero on schedule.
TEST_F(CharacterUpdateTest, UltimateSlowdownRecoversLinearlyThenEnds)
{
    FakeCharacter& hero = world.AddUnit(2);
    hero.SetActionNumber(11);
    // Frame 20 is later than every logic frame used here, so the unit stays in its black screen
    // and the slowdown ends by its own end frame, 10.
    hero.SetHeiPingLogicFrame(20);
    world.map.State().m_logicFrames = 5;
    world.map.State().m_slowSpeed = 300;
    hero.SetSlowDown(10, -5000);

    hero.UpdateActionRunning();  // 5000 / (10 - 5) = 1000 recovered
    EXPECT_EQ(hero.GetAnimSpeedOffset(), -4000);
    // The map's slow speed is taken off for the animator call only: -4000 - 300 = -4300, while the
    // stored offset stays at -4000.
    EXPECT_EQ(world.AnimatorOf(hero).steps.back().speed, -4300);

    world.map.State().m_logicFrames = 9;  // 4000 / 1
    hero.UpdateActionRunning();
    EXPECT_EQ(hero.GetAnimSpeedOffset(), 0);

    // The offset had already reached 0, so a value is put back to make the clearing at the end
    // frame visible. At frame 10 no frames are left to divide by, so the end has to be handled
    // apart from the recovery.
    hero.SetAnimSpeedOffset(-100);
    world.map.State().m_logicFrames = 10;  // reached the end: cleared, and the slowdown is over
    hero.UpdateActionRunning();
    EXPECT_EQ(hero.GetAnimSpeedOffset(), 0);
    EXPECT_EQ(hero.GetSlowDownEndFrame(), 0u);

    hero.SetComboSpeedOffset(1500);  // a later combo keeps its speed
    world.map.State().m_logicFrames = 11;
    hero.UpdateActionRunning();
    EXPECT_EQ(hero.GetAnimSpeedOffset(), 1500);
}

// The unit's own black-screen frame, 4, is already behind logic frame 5. The offset is dropped at
// once, although the slowdown would run to frame 10 and a normal recovery step would leave -4000.
TEST_F(CharacterUpdateTest, SlowdownEndsWhenTheUnitLeftTheBlackScreen)
{
    FakeCharacter& hero = world.AddUnit(2);
    hero.SetActionNumber(11);
    hero.SetHeiPingLogicFrame(4);
    world.map.State().m_logicFrames = 5;
    hero.SetSlowDown(10, -5000);
    hero.UpdateActionRunning();
    EXPECT_EQ(hero.GetAnimSpeedOffset(), 0);
}

TEST_F(CharacterUpdateTest, BlinkMoveStepsThenFacesItsTarget)
{
    FakeCharacter& unit = world.AddUnit(2);
    unit.SetX(100);
    unit.SetY(50);
    unit.StartShunYi(NPoint(10, -2), 3, 50);
    // Two updates more than the three steps: the extra ones must neither move the unit on nor turn
    // it a second time. Three steps of (10, -2) from (100, 50) end at (130, 44).
    for (int i = 0; i < 5; ++i)
        unit.UpdateActionRunning();
    EXPECT_EQ(unit.GetX(), 130);
    EXPECT_EQ(unit.GetY(), 44);
    EXPECT_FALSE(unit.IsShunYiing());
    EXPECT_EQ(unit.GetCurAction().m_byDir, 1);  // the target lies left of the landing point
    EXPECT_EQ(countCalls(world.calls, "SetFlipX(1)"), 1);
}

// ---------------------------------------------------------------- floats

TEST_F(CharacterUpdateTest, FloatRisesAndLandsEvenWithZeroSteps)
{
    // Both the sink speed and the rise step are 0 here. Each is treated as at least one pixel a
    // frame, or the unit would hang in the air for good.
    GCONST.FLOATSINKSPEED = 0;
    FakeCharacter& unit = world.AddUnit(3);
    unit.StartFloat(3, 0);
    int frames = 0;
    // The limit of 50 turns a float that does not end into a failed check instead of an endless
    // loop.
    while (unit.GetState() == CHARSTATE_FLOATING && frames < 50) {
        // One frame is the animation step followed by the behaviour step, in that order, because
        // the float advances in the behaviour step only if the unit animated in the same frame.
        unit.UpdateActionRunning();
        unit.UpdateBehavior();
        ++frames;
    }
    EXPECT_EQ(unit.GetState(), CHARSTATE_NORMAL);
    EXPECT_EQ(frames, 6);  // three frames up, three down, one pixel each
    EXPECT_EQ(unit.GetFloatingPos(), NPoint());
    // Landing queues action 1, idle, so the unit leaves its floating pose on a later update.
    EXPECT_EQ(unit.GetNextAction(), 1);
}

TEST_F(CharacterUpdateTest, FloatRespectsTopAndSinkSpeed)
{
    GCONST.FLOATSINKSPEED = 4;
    FakeCharacter& unit = world.AddUnit(3);
    unit.StartFloat(10, 6);
    std::vector<int32_t> heights;
    // Six turns are allowed but five are used, because landing ends the loop. A late landing would
    // show up as an extra height.
    for (int i = 0; i < 6 && unit.GetState() == CHARSTATE_FLOATING; ++i) {
        unit.UpdateActionRunning();
        unit.UpdateBehavior();
        heights.push_back(unit.GetFloatingPos().y);
    }
    // Up by 6 then the remaining 4; down by 4, 4, then the last 2 (landing resets the offset).
    EXPECT_EQ(heights, (std::vector<int32_t>{6, 10, 6, 2, 0}));
    EXPECT_EQ(unit.GetState(), CHARSTATE_NORMAL);
}

// The pause holds the animation step, so the behaviour step leaves the height at 0 instead of
// raising it by 5.
TEST_F(CharacterUpdateTest, FloatWaitsWhileTheUnitDoesNotAnimate)
{
    FakeCharacter& unit = world.AddUnit(3);
    unit.StartFloat(10, 5);
    world.map.npcBornPause = true;
    unit.UpdateActionRunning();
    unit.UpdateBehavior();
    EXPECT_EQ(unit.GetFloatingPos().y, 0);
}

// Running out of hp in the air does not end the float. The unit rises 5, sinks 5 and lands in the
// normal state, and the update after that finds the hp at zero and kills it.
TEST_F(CharacterUpdateTest, FloatingUnitAtZeroHpLandsFirstThenDies)
{
    GCONST.FLOATSINKSPEED = 5;
    FakeCharacter& unit = world.AddUnit(3);
    unit.StartFloat(5, 5);
    unit.SetHp(0);
    unit.OnHpEmpty();
    EXPECT_EQ(unit.GetState(), CHARSTATE_FLOATING);

    for (int i = 0; i < 2; ++i) {  // up, then down and landed
        unit.UpdateActionRunning();
        unit.UpdateBehavior();
    }
    EXPECT_EQ(unit.GetState(), CHARSTATE_NORMAL);
    EXPECT_FALSE(unit.IsDead());
    unit.UpdateActionRunning();
    unit.UpdateBehavior();
    EXPECT_EQ(unit.GetState(), CHARSTATE_DEAD);
}

TEST_F(CharacterUpdateTest, SecondFloatHitFloatsAgain)
{
    FakeCharacter& unit = world.AddUnit(3);
    unit.StartFloat(10, 5);
    unit.SetHitByFloat(true);
    unit.UpdateActionRunning();
    unit.UpdateBehavior();
    EXPECT_EQ(countCalls(world.calls, "DoFloating(3)"), 1);
    EXPECT_FALSE(unit.IsHitedByFloating());  // the frame's marks are cleared
}

// ---------------------------------------------------------------- behaviour step

TEST_F(CharacterUpdateTest, DecisionsAreStaggeredByIdModTwelve)
{
    std::vector<FakeCharacter*> units;
    std::vector<CountingLeaf*> leaves;
    // Ids 1 and 13 both leave remainder 1 modulo 12 and so share their frames; id 2 comes one
    // frame later.
    for (uint32_t id : {1u, 2u, 13u}) {
        FakeCharacter& unit = world.AddUnit(id);
        // A new unit has a decision waiting and would take it on frame 0. Clearing it leaves the
        // schedule alone to set the ticks.
        unit.SetNeedDealAi(false);
        units.push_back(&unit);
        leaves.push_back(GiveCountingTree(unit));
    }
    FakeCharacter& hero = world.AddUnit(4);
    // Heroes, like units with a clicked skill, do not wait for their turn: both tick on all 26
    // frames from 0 to 25.
    hero.SetBeHero(true);
    CountingLeaf* heroLeaf = GiveCountingTree(hero);
    FakeCharacter& clicked = world.AddUnit(5);
    clicked.SetSkillClicked(true);
    CountingLeaf* clickedLeaf = GiveCountingTree(clicked);

    for (uint32_t frame = 0; frame <= 25; ++frame) {
        SetLevelFrame(frame);
        for (FakeCharacter* unit : units)
            unit->UpdateBehavior();
        hero.UpdateBehavior();
        clicked.UpdateBehavior();
    }
    auto framesOf = [](const CountingLeaf* leaf) {
        std::vector<uint32_t> frames;
        for (const auto& tick : leaf->ticks)
            frames.push_back(tick.second);
        return frames;
    };
    EXPECT_EQ(framesOf(leaves[0]), (std::vector<uint32_t>{1, 13, 25}));
    EXPECT_EQ(framesOf(leaves[1]), (std::vector<uint32_t>{2, 14}));
    EXPECT_EQ(framesOf(leaves[2]), (std::vector<uint32_t>{1, 13, 25}));
    EXPECT_EQ(heroLeaf->ticks.size(), 26u);
    EXPECT_EQ(clickedLeaf->ticks.size(), 26u);
    EXPECT_EQ(leaves[0]->ticks.front().first, 1u);  // the tree's input carries the unit
}

TEST_F(CharacterUpdateTest, FreshUnitDecidesAtOnceThenWaitsForItsFrame)
{
    FakeCharacter& unit = world.AddUnit(7);
    CountingLeaf* leaf = GiveCountingTree(unit);
    // Id 7 has its turn on frame 7, so the tick on frame 3 can come only from the waiting
    // decision. The first update uses it up, and the second on the same frame finds nothing to do.
    SetLevelFrame(3);
    unit.UpdateBehavior();
    unit.UpdateBehavior();
    EXPECT_EQ(leaf->ticks.size(), 1u);
    EXPECT_FALSE(unit.IsNeedDealAi());
}

// While walking, arrival at the target replaces the staggered schedule: frame 7 would be the turn
// of id 7 but brings no tick, and frame 8 does, because the unit now stands on its target.
TEST_F(CharacterUpdateTest, WalkerDecidesOnArrivalAndWalksOtherwise)
{
    FakeCharacter& unit = world.AddUnit(7);
    CountingLeaf* leaf = GiveCountingTree(unit);
    unit.SetNeedDealAi(false);
    unit.SetActionNumber(2);
    unit.SetMoveTo(50, 60);
    SetLevelFrame(7);  // its staggered frame, which a walker does not use
    unit.UpdateBehavior();
    EXPECT_TRUE(leaf->ticks.empty());

    unit.SetXY(50, 60);
    SetLevelFrame(8);
    unit.UpdateBehavior();
    EXPECT_EQ(leaf->ticks.size(), 1u);
}

// A hero would otherwise decide every frame, so the empty tick list comes from the attack. The
// waiting decision is used up all the same and does not run later.
TEST_F(CharacterUpdateTest, AttackingUnitDoesNotRunItsTree)
{
    FakeCharacter& hero = world.AddUnit(7);
    hero.SetBeHero(true);
    hero.SetActionNumber(5);
    CountingLeaf* leaf = GiveCountingTree(hero);
    hero.UpdateBehavior();
    EXPECT_TRUE(leaf->ticks.empty());
    EXPECT_FALSE(hero.IsNeedDealAi());
}

TEST_F(CharacterUpdateTest, AutoFightTreeForPlayerHeroesInAutoFight)
{
    struct Row {
        bool hero;
        int32_t originalSide;
        bool autoFight;
        int battleType;
        bool usesAutoTree;
    };
    // The auto-fight tree needs a hero whose original side is 0, and then either auto-fight
    // switched on or battle type 4. The last two rows each break one of the first two conditions
    // with auto-fight on.
    const Row rows[] = {
        {true, 0, true, 0, true},   {true, 0, false, 0, false}, {true, 0, false, 4, true},
        {true, 1, true, 0, false},  {false, 0, true, 0, false},
    };
    uint32_t id = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(id);
        world.map.State().m_autoFight = row.autoFight;
        world.map.State().m_battleType = row.battleType;
        FakeCharacter& unit = world.AddUnit(id++);
        unit.SetBeHero(row.hero);
        unit.SetOriginalSide(row.originalSide);
        // Both slots are filled, so each row shows that one tree ran and the other did not. A new
        // unit decides at once, so the frame does not matter.
        CountingLeaf* normal = GiveCountingTree(unit);
        auto autoLeaf = std::make_unique<CountingLeaf>(world.map);
        CountingLeaf* autoTree = autoLeaf.get();
        unit.SetBehaviorTree_AutoFight(std::move(autoLeaf));
        unit.UpdateBehavior();
        EXPECT_EQ(autoTree->ticks.size(), row.usesAutoTree ? 1u : 0u);
        EXPECT_EQ(normal->ticks.size(), row.usesAutoTree ? 0u : 1u);
    }
}

TEST_F(CharacterUpdateTest, DecisionRunsTheTreeBuiltFromTheLoadedDesign)
{
    AddDesign(g_behaviorMgr, "sanguo_npc", {Sequence({Action("IsIdleing"), Action("Attack")}), Action("Idle")});
    FakeCharacter& unit = world.AddUnit(7);
    unit.AddBehaviorTree("sanguo_npc");
    ASSERT_TRUE(unit.HasBehaviorTree());
    // Each slot is filled by its own call, so the normal tree does not stand in for the auto-fight
    // one.
    EXPECT_FALSE(unit.HasAutoFightTree());
    unit.UpdateBehavior();
    // IsIdleing is no leaf word, so the sequence holds Attack and Idle.
    ASSERT_EQ(unit.actions.size(), 2u);
    EXPECT_EQ(unit.actions[0].action, 5);
    EXPECT_EQ(unit.actions[1].action, 1);
    EXPECT_TRUE(unit.actions[1].force);
    EXPECT_FALSE(unit.IsNeedDealAi());
}

// An unknown design name leaves the slot empty rather than failing, and an update without a tree
// still clears the waiting decision.
TEST_F(CharacterUpdateTest, UnitWithoutTreeStillConsumesItsDecision)
{
    FakeCharacter& unit = world.AddUnit(7);
    EXPECT_FALSE(unit.HasBehaviorTree());
    unit.AddBehaviorTree("sanguo_npc");  // no design of that name
    EXPECT_FALSE(unit.HasBehaviorTree());
    unit.UpdateBehavior();
    EXPECT_TRUE(unit.actions.empty());
    EXPECT_FALSE(unit.IsNeedDealAi());
}

TEST_F(CharacterUpdateTest, AddingATreeReplacesTheSlotsTree)
{
    AddDesign(g_behaviorMgr, "attack", {Action("Attack")});
    FakeCharacter& unit = world.AddUnit(7);
    unit.AddBehaviorTree_AutoFight("attack");
    EXPECT_TRUE(unit.HasAutoFightTree());
    EXPECT_FALSE(unit.HasBehaviorTree());
    unit.AddBehaviorTree("attack");
    unit.AddBehaviorTree("attack");
    unit.UpdateBehavior();
    EXPECT_EQ(unit.actions.size(), 1u);  // one tree of one leaf, not a leaf under a leaf
    // The old tree leaves the slot even when the new name has no design, so a failed replacement
    // ends with an empty slot and not with the previous tree.
    unit.AddBehaviorTree_AutoFight("nope");
    EXPECT_FALSE(unit.HasAutoFightTree());
}

// The reload puts a different design under the same name, so the action tells which one ran: 5 is
// the old attack, 1 would be the new idle. A built tree does not look its design up again.
TEST_F(CharacterUpdateTest, TreesBuiltBeforeAReloadKeepRunning)
{
    AddDesign(g_behaviorMgr, "attack", {Sequence({Action("Attack")})});
    FakeCharacter& unit = world.AddUnit(7);
    unit.AddBehaviorTree("attack");
    g_behaviorMgr.Clear();
    AddDesign(g_behaviorMgr, "attack", {Action("Idle")});
    unit.UpdateBehavior();
    ASSERT_EQ(unit.actions.size(), 1u);
    EXPECT_EQ(unit.actions[0].action, 5);
}

// The pool counts trees that are waiting, not those in use. A tree enters it when its unit is
// destroyed or its slot is refilled, and leaves it when another unit asks for the same design.
TEST_F(CharacterUpdateTest, TreeOfAUnitThatWentIsKeptAndRunsForTheNextUnitOfItsDesign)
{
    AddDesign(g_behaviorMgr, "attack", {Sequence({Action("Attack")})});
    BehaviorTreePool& pool = world.map.charMgr.GetTreePool();
    world.AddUnit(7).AddBehaviorTree("attack");
    EXPECT_EQ(pool.KeptCount("attack"), 0u);
    world.DestroyUnit(7);
    EXPECT_EQ(pool.KeptCount("attack"), 1u);

    FakeCharacter& next = world.AddUnit(8);
    next.AddBehaviorTree("attack");
    EXPECT_EQ(pool.KeptCount("attack"), 0u);
    // The action must land on the new unit: a reused tree may not hold on to the unit it ran for
    // before.
    next.UpdateBehavior();
    ASSERT_EQ(next.actions.size(), 1u);
    EXPECT_EQ(next.actions[0].action, 5);

    // Replacing a slot's tree gives the old one back too; a reload of the designs drops it.
    next.AddBehaviorTree("nope");
    EXPECT_EQ(pool.KeptCount("attack"), 1u);
    g_behaviorMgr.Clear();
    EXPECT_EQ(pool.KeptCount("attack"), 0u);
}

TEST_F(CharacterUpdateTest, PendingActionIsPerformedOnceWithItsFlags)
{
    FakeCharacter& unit = world.AddUnit(7);
    CountingLeaf* leaf = GiveCountingTree(unit);
    // The second argument comes back as the action's flag and the third as its force. Performing
    // the action resets the pending one to 0, which stands for none.
    unit.PushNextAction(3, true, true);
    unit.UpdateBehavior();
    ASSERT_EQ(unit.actions.size(), 1u);
    EXPECT_EQ(unit.actions[0].action, 3);
    EXPECT_TRUE(unit.actions[0].flag);
    EXPECT_TRUE(unit.actions[0].force);
    EXPECT_EQ(unit.GetNextAction(), 0);
    EXPECT_TRUE(leaf->ticks.empty());  // the pending action took the frame
}

// OnHpEmpty is not called here: the behaviour step checks the hp itself, so a unit whose hp was
// set to 0 directly still dies.
TEST_F(CharacterUpdateTest, ZeroHpDiesOnTheNextUpdateWithoutHpEmpty)
{
    FakeCharacter& unit = world.AddUnit(7);
    unit.SetHp(0);
    unit.UpdateBehavior();
    EXPECT_EQ(unit.GetState(), CHARSTATE_DEAD);
    EXPECT_TRUE(unit.IsDead());
}

// The behaviour step clears the marks and the attacker id, so whatever reacts to a hit has to read
// them before that step ends.
TEST_F(CharacterUpdateTest, HitMarksLastOneFrame)
{
    FakeCharacter& unit = world.AddUnit(7);
    unit.SetHitedMarks(true, 9);
    unit.SetHitByFloat(true);
    unit.SetHitedByRepelMark(true);
    unit.UpdateBehavior();
    EXPECT_FALSE(unit.IsHited());
    EXPECT_FALSE(unit.IsHitedByFloating());
    EXPECT_FALSE(unit.IsHitedByRepeling());
    EXPECT_EQ(unit.GetHitedAttacker(), 0u);
}

TEST_F(CharacterUpdateTest, StunnedUnitReactsInsteadOfDeciding)
{
    FakeCharacter& unit = world.AddUnit(7);
    CountingLeaf* leaf = GiveCountingTree(unit);
    unit.GetBodyColor().AddColor(1);
    // A new unit would run its tree on this update. With the stun colour and a hit mark it plays
    // the hit action instead, and the tree is not ticked.
    unit.SetHitedMarks(true, 9);
    unit.UpdateBehavior();
    ASSERT_EQ(unit.actions.size(), 1u);
    EXPECT_EQ(unit.actions[0].action, 4);  // hit
    EXPECT_TRUE(leaf->ticks.empty());
}

TEST_F(CharacterUpdateTest, HiddenUnitIdlesUntilItsFrameThenShows)
{
    FakeCharacter& unit = world.AddUnit(7);
    unit.doActionAnswer = 0;  // an idle unit refuses a plain idle
    // This is the level frame at which the unit shows again, not a duration: it is still hidden at
    // 9 and visible at 10.
    unit.SetIdleHidFrames(10);
    ASSERT_TRUE(unit.ChangeState(CHARSTATE_HIDDEN));
    SetLevelFrame(9);
    unit.UpdateBehavior();
    EXPECT_EQ(unit.GetState(), CHARSTATE_HIDDEN);
    // One plain idle request is made, and its refusal is accepted: it is not repeated with force
    // in the same frame.
    ASSERT_EQ(unit.actions.size(), 1u);
    EXPECT_EQ(unit.actions[0].action, 1);
    EXPECT_TRUE(unit.actions[0].flag);
    EXPECT_FALSE(unit.actions[0].force);

    SetLevelFrame(10);
    unit.UpdateBehavior();
    EXPECT_EQ(unit.GetState(), CHARSTATE_NORMAL);
    EXPECT_TRUE(unit.IsVisable());
}

TEST_F(CharacterUpdateTest, ComboDeadUnitReactsToHits)
{
    world.AddUnit(1);
    FakeCharacter& victim = world.AddUnit(2);
    // With this combo record from unit 1, running out of hp leads to the combo-dead state instead
    // of plain death.
    victim.AddComboAttackInfo(1, 500, 0, 1, 10);
    victim.SetHp(0);
    victim.OnHpEmpty();
    ASSERT_EQ(victim.GetState(), CHARSTATE_COMBODEAD);
    // The unit refuses the action, yet the pending one is still cleared, so a refused reaction is
    // not tried again on the next update.
    victim.doActionAnswer = 0;
    victim.PushNextAction(15, true, false);
    victim.UpdateBehavior();
    ASSERT_EQ(victim.actions.size(), 1u);
    EXPECT_EQ(victim.actions[0].action, 15);
    EXPECT_TRUE(victim.actions[0].flag);
    EXPECT_EQ(victim.GetNextAction(), 0);
}

// ---------------------------------------------------------------- black screen and log

TEST_F(CharacterUpdateTest, BlackScreenAnimationCatchesUpSkippedFrames)
{
    FakeCharacter& unit = world.AddUnit(1);
    SetLevelFrame(0);  // thinned: one skipped frame counted
    unit.UpdateActionRunning();
    unit.SetAnimSpeedOffset(-2000);
    world.map.State().m_slowSpeed = 100;
    unit.UpdateHeiPing();
    const auto& last = world.AnimatorOf(unit).steps.back();
    // The stored offset and the map's slow speed add up: -2000 - 100 = -2100. The step plays 2
    // frames, the one skipped before and its own.
    EXPECT_EQ(last.speed, -2100);
    EXPECT_FALSE(last.skip);
    EXPECT_EQ(last.frames, 2);
    EXPECT_EQ(unit.GetSkipIdleFrames(), 1);

    FakeCharacter& dead = world.AddUnit(2);
    // A dead unit gets no animator call at all here, not even one marked as skipped.
    ASSERT_TRUE(dead.ChangeState(CHARSTATE_DEAD));
    dead.UpdateHeiPing();
    EXPECT_TRUE(world.AnimatorOf(dead).steps.empty());
}

TEST_F(CharacterUpdateTest, DrawingFollowsPositionFloatAndWindow)
{
    FakeCharacter& unit = world.AddUnit(1);
    world.map.SetWndPos(NPoint(30, 5));
    unit.SetXY(100, 80);
    unit.UpdatePosition();
    // The window position is subtracted from the map position: 100 - 30 = 70 and 80 - 5 = 75.
    EXPECT_EQ(world.AnimatorOf(unit).lastPosition, NPoint(70, 75));
}

TEST_F(CharacterUpdateTest, BlockCellFromPositionIsClampedToTheGrid)
{
    GCONST.MAPBLOCKWIDTH = 40;
    GCONST.MAPBLOCKHEIGHT = 30;
    FakeCharacter& unit = world.AddUnit(1);
    unit.SetXY(130, 95);
    unit.PostResetPosition();
    // Cells come from whole-number division: 130 / 40 = 3 and 95 / 30 = 3.
    EXPECT_EQ(unit.GetRealBlockX(), 3);
    EXPECT_EQ(unit.GetRealBlockY(), 3);
    unit.SetXY(-5, 40 * 300);
    unit.PostResetPosition();
    EXPECT_EQ(unit.GetRealBlockX(), 0);
    // 40 * 300 = 12000, and 12000 / 30 = 400, far below the grid, so the row is held at 39, the
    // last one.
    EXPECT_EQ(unit.GetRealBlockY(), 39);
}

TEST_F(CharacterUpdateTest, SaveToFileGoesToTheMapsBattleLog)
{
    FakeCharacter& unit = world.AddUnit(1);
    unit.SaveToFile("line\r\n");
    // The text arrives as given, with its own line ending and nothing added, so callers have to
    // supply the line break.
    EXPECT_EQ(world.map.battleLog, (std::vector<std::string>{"line\r\n"}));
}

} // namespace
