// A tree that has run, been let go of in the middle of a run and had its tasks reset runs
// exactly as a tree built fresh: what a kept tree given to a new unit must do.

#include "Behavior.h"
#include "CompositeNode_Parallel.h"
#include "CompositeNode_Selector.h"
#include "CompositeNode_Sequence.h"
#include "CompositeNode_negative.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace PX::AI::BehaviorTree;

namespace {

constexpr int R = kRunning;
constexpr int S = kSuccess;
constexpr int F = kFailure;

// What every leaf answers at each frame, by leaf name, and the names updated in a frame. The
// answer depends on the frame only, never on the leaf's own history, so two trees given the
// same frames see the same answers.
struct Clock {
    std::map<std::string, std::vector<int>> script;
    size_t frame = 0;
    std::vector<std::string> trace;
};

class ClockTask : public Task {
public:
    ClockTask(Clock& clock, const std::string& name) : m_clock(clock), m_name(name) {}
    void OnInit(const PX::AnyData&) override {}
    int OnUpdate(const PX::AnyData&, PX::AnyData&) override
    {
        m_clock.trace.push_back(m_name);
        const std::vector<int>& answers = m_clock.script[m_name];
        return answers[m_clock.frame % answers.size()];
    }
    void OnTerminate(const PX::AnyData&) override {}
    void Reset() override {}

private:
    Clock& m_clock;
    std::string m_name;
};

class ClockLeaf : public BTNode {
public:
    ClockLeaf(Clock& clock, std::string name) : BTNode(std::move(name)), m_clock(clock) {}
    Task* CreateTask() override
    {
        return CachedTask([this] { return new ClockTask(m_clock, GetName()); });
    }
    void DestroyTask(Task* task) override { DeleteTask(task); }

private:
    Clock& m_clock;
};

using Build = std::function<std::unique_ptr<BTNode>(Clock&)>;

template <typename Node>
std::unique_ptr<BTNode> Composite(std::vector<std::unique_ptr<BTNode>> children)
{
    auto node = std::make_unique<Node>();
    for (std::unique_ptr<BTNode>& child : children)
        node->AddChild(child.release());
    return node;
}

std::vector<std::unique_ptr<BTNode>> Leaves(Clock& clock, std::initializer_list<const char*> names)
{
    std::vector<std::unique_ptr<BTNode>> leaves;
    for (const char* name : names)
        leaves.push_back(std::make_unique<ClockLeaf>(clock, name));
    return leaves;
}

// Each frame: the root's result, then the leaves it updated.
using Frames = std::vector<std::string>;

std::string Frame(const Clock& clock, int result)
{
    std::string text = std::to_string(result) + ":";
    for (const std::string& name : clock.trace)
        text += name + ",";
    return text;
}

Frames RunFrames(Clock& clock, Behavior& behavior, size_t frames)
{
    Frames run;
    void* self = nullptr;
    void* other = nullptr;
    PX::AnyData input(&self);
    PX::AnyData output(&other);
    for (clock.frame = 0; clock.frame < frames; ++clock.frame) {
        clock.trace.clear();
        const int result = behavior.Update(input, output);
        run.push_back(Frame(clock, result));
    }
    return run;
}

struct ResetCase {
    const char* name;
    std::map<std::string, std::vector<int>> script;
    Build build;
    size_t framesBeforeRelease; // the first run stops here, with tasks still running
};

class TreeResetTest : public ::testing::TestWithParam<ResetCase> {};

} // namespace

TEST_P(TreeResetTest, ResetTreeRunsAsAFreshOne)
{
    const ResetCase& c = GetParam();
    constexpr size_t kFrames = 12;

    Clock freshClock{c.script, 0, {}};
    std::unique_ptr<BTNode> fresh = c.build(freshClock);
    Behavior freshBehavior;
    freshBehavior.Install(fresh.get());
    const Frames expected = RunFrames(freshClock, freshBehavior, kFrames);

    Clock clock{c.script, 0, {}};
    std::unique_ptr<BTNode> kept = c.build(clock);
    {
        Behavior first;
        first.Install(kept.get());
        RunFrames(clock, first, c.framesBeforeRelease);
        first.Uninstall(); // the unit lets the tree go in the middle of a run
    }
    // The case leaves state behind: run on as it is, the kept tree would not replay the fresh
    // run (checked on a copy so that the kept tree itself is reset untouched).
    {
        Clock copyClock{c.script, 0, {}};
        std::unique_ptr<BTNode> copy = c.build(copyClock);
        Behavior first;
        first.Install(copy.get());
        RunFrames(copyClock, first, c.framesBeforeRelease);
        first.Uninstall();
        Behavior second;
        second.Install(copy.get());
        EXPECT_NE(RunFrames(copyClock, second, kFrames), expected) << "the case leaves no state to reset";
    }

    kept->ResetTasks();
    Behavior again;
    again.Install(kept.get());
    EXPECT_EQ(RunFrames(clock, again, kFrames), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCompositeKind, TreeResetTest,
    ::testing::Values(
        // Released while "b" runs: a kept sequence would resume at "b".
        ResetCase{"Sequence",
                  {{"a", {S}}, {"b", {R, R, S}}, {"c", {S, F}}},
                  [](Clock& k) { return Composite<CompositeNode_Sequence>(Leaves(k, {"a", "b", "c"})); },
                  2},
        // Released remembering "b": a kept selector would ask "b" first.
        ResetCase{"Selector",
                  {{"a", {F, F, S}}, {"b", {R, R, F}}, {"c", {S}}},
                  [](Clock& k) { return Composite<CompositeNode_Selector>(Leaves(k, {"a", "b", "c"})); },
                  2},
        // Released with "a" and the sequence under "b" running.
        ResetCase{"Parallel",
                  {{"a", {R, R, S}}, {"x", {S, S, F}}, {"y", {R, S, S}}},
                  [](Clock& k) {
                      std::vector<std::unique_ptr<BTNode>> children = Leaves(k, {"a"});
                      children.push_back(Composite<CompositeNode_Sequence>(Leaves(k, {"x", "y"})));
                      return Composite<CompositeNode_Parallel>(std::move(children));
                  },
                  1},
        // A negation always ends, but the selector under it is let go of while running "b":
        // kept, it would ask "b" first.
        ResetCase{"Negation",
                  {{"a", {F, S, F}}, {"b", {R, S, S}}},
                  [](Clock& k) {
                      std::vector<std::unique_ptr<BTNode>> children;
                      children.push_back(Composite<CompositeNode_Selector>(Leaves(k, {"a", "b"})));
                      return Composite<CompositeNode_negative>(std::move(children));
                  },
                  1},
        // Every kind nested, released with the selector on the parallel and the sequence
        // under it running "e": the reset reaches the deepest kept task.
        ResetCase{"Nested",
                  {{"a", {S, F, S}}, {"b", {S, R}}, {"c", {R, R, S}}, {"d", {S, F}}, {"e", {R, S, S}}},
                  [](Clock& k) {
                      std::vector<std::unique_ptr<BTNode>> first;
                      first.push_back(Composite<CompositeNode_negative>(Leaves(k, {"a"})));
                      first.push_back(std::make_unique<ClockLeaf>(k, "b"));
                      std::vector<std::unique_ptr<BTNode>> parallel = Leaves(k, {"c"});
                      parallel.push_back(Composite<CompositeNode_Sequence>(Leaves(k, {"d", "e"})));
                      std::vector<std::unique_ptr<BTNode>> top;
                      top.push_back(Composite<CompositeNode_Sequence>(std::move(first)));
                      top.push_back(Composite<CompositeNode_Parallel>(std::move(parallel)));
                      return Composite<CompositeNode_Selector>(std::move(top));
                  },
                  1}),
    [](const ::testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });
