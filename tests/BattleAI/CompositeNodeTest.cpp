#include "Behavior.h"
#include "CompositeNode_Parallel.h"
#include "CompositeNode_Selector.h"
#include "CompositeNode_Sequence.h"
#include "CompositeNode_negative.h"
#include "FakeLeaf.h"

#include <gtest/gtest.h>

#include <memory>

using namespace PX::AI::BehaviorTree;
using fakebt::FakeLeaf;

namespace {

constexpr int R = kRunning;
constexpr int S = kSuccess;
constexpr int F = kFailure;

// A tree under test with its root slot, as a unit holds it.
class TreeTest : public ::testing::Test {
protected:
    template <typename Node>
    Node* MakeRoot()
    {
        Node* node = new Node();
        SetRoot(node);
        return node;
    }
    // The root is installed at the first Tick, once its children are in place (a parallel task
    // makes its behaviours for the children its node has when the task is made).
    void SetRoot(BTNode* node)
    {
        m_behavior.Uninstall();
        m_root.reset(node);
        m_installed = false;
    }
    FakeLeaf* Leaf(CompositeNode* parent, const char* name, std::vector<int> script)
    {
        FakeLeaf* leaf = new FakeLeaf(name, std::move(script), &m_trace);
        parent->AddChild(leaf);
        return leaf;
    }
    int Tick()
    {
        if (!m_installed) {
            m_behavior.Install(m_root.get());
            m_installed = true;
        }
        m_trace.clear();
        return m_behavior.Update(m_input, m_output);
    }
    const std::vector<std::string>& Trace() const { return m_trace; }

    void* m_self = nullptr;
    void* m_other = nullptr;
    PX::AnyData m_input{&m_self};
    PX::AnyData m_output{&m_other};
    std::vector<std::string> m_trace;
    std::unique_ptr<BTNode> m_root;
    bool m_installed = false;
    Behavior m_behavior; // declared after the root: let go of before the tree is destroyed
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(TreeTest, SequenceResumesAtTheRunningChildAndRestartsAfterSuccess)
{
    auto* seq = MakeRoot<CompositeNode_Sequence>();
    FakeLeaf* a = Leaf(seq, "a", {S});
    FakeLeaf* b = Leaf(seq, "b", {R, S});
    Leaf(seq, "c", {S});

    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Trace(), (Names{"a", "b"}));
    EXPECT_EQ(b->log().terminates, 0);

    EXPECT_EQ(Tick(), S);
    EXPECT_EQ(Trace(), (Names{"b", "c"}));
    EXPECT_EQ(b->log().inits, 1); // resumed, not restarted

    EXPECT_EQ(Tick(), S);
    EXPECT_EQ(Trace(), (Names{"a", "b", "c"}));
    EXPECT_EQ(a->log().updates, 2);
}

TEST_F(TreeTest, SequenceStopsAtTheFirstFailureAndStartsOverNextTime)
{
    auto* seq = MakeRoot<CompositeNode_Sequence>();
    Leaf(seq, "a", {S});
    Leaf(seq, "b", {F, S});
    Leaf(seq, "c", {S});
    EXPECT_EQ(Tick(), F);
    EXPECT_EQ(Trace(), (Names{"a", "b"}));
    EXPECT_EQ(Tick(), S);
    EXPECT_EQ(Trace(), (Names{"a", "b", "c"}));
}

TEST_F(TreeTest, SelectorUpdatesTheRunningChildFirst)
{
    auto* sel = MakeRoot<CompositeNode_Selector>();
    FakeLeaf* a = Leaf(sel, "a", {F, S});
    Leaf(sel, "b", {R, R, F});
    Leaf(sel, "c", {S});

    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Trace(), (Names{"a", "b"}));

    // a would now succeed, but the running b goes first.
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Trace(), (Names{"b"}));
    EXPECT_EQ(a->log().updates, 1);

    // b fails: the others get a turn from the first, b skipped.
    EXPECT_EQ(Tick(), S);
    EXPECT_EQ(Trace(), (Names{"b", "a"}));

    // Ended with success: the next activation starts at the first child again.
    EXPECT_EQ(Tick(), S);
    EXPECT_EQ(Trace(), (Names{"a"}));
}

TEST_F(TreeTest, SelectorSkipsTheRememberedChildAndFailsWhenAllFail)
{
    auto* sel = MakeRoot<CompositeNode_Selector>();
    Leaf(sel, "a", {F});
    Leaf(sel, "b", {R, F});
    Leaf(sel, "c", {F});
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Trace(), (Names{"a", "b"}));
    EXPECT_EQ(Tick(), F);
    EXPECT_EQ(Trace(), (Names{"b", "a", "c"}));
    EXPECT_EQ(Tick(), F);
    EXPECT_EQ(Trace(), (Names{"a", "b", "c"}));
}

TEST_F(TreeTest, NegationMapsTheSequenceResult)
{
    struct Case {
        std::vector<int> child;
        int expected;
    };
    const Case cases[] = {{{S}, F}, {{R}, S}, {{F}, S}};
    for (const Case& c : cases) {
        auto* neg = MakeRoot<CompositeNode_negative>();
        Leaf(neg, "x", c.child);
        EXPECT_EQ(Tick(), c.expected) << "child " << c.child[0];
    }

    // Children run as a sequence: a failure stops it before the later ones.
    auto* neg = MakeRoot<CompositeNode_negative>();
    Leaf(neg, "a", {S});
    Leaf(neg, "b", {F});
    Leaf(neg, "c", {S});
    EXPECT_EQ(Tick(), S);
    EXPECT_EQ(Trace(), (Names{"a", "b"}));
}

TEST_F(TreeTest, ParallelStopsAtTheFirstChildThatIsNotRunning)
{
    struct Case {
        std::vector<int> first, second;
        int expected;
        Names trace;
    };
    const Case cases[] = {
        {{R}, {F}, F, {"a", "b"}},
        {{R}, {R}, R, {"a", "b"}},
        {{S}, {F}, S, {"a"}},
        {{F}, {S}, F, {"a"}},
        {{R}, {S}, S, {"a", "b"}},
    };
    for (const Case& c : cases) {
        auto* par = MakeRoot<CompositeNode_Parallel>();
        // The task makes one behaviour per child it has when it is made, so children first.
        Leaf(par, "a", c.first);
        Leaf(par, "b", c.second);
        EXPECT_EQ(Tick(), c.expected) << c.first[0] << "," << c.second[0];
        EXPECT_EQ(Trace(), c.trace);
    }
}

TEST_F(TreeTest, ParallelKeepsItsChildrensStateAcrossActivations)
{
    // Parallel [sequence [a, b, c], d]: the sequence is left running at b when d fails and the
    // parallel ends; the next activation resumes the sequence at b.
    auto* par = new CompositeNode_Parallel();
    auto* seq = new CompositeNode_Sequence();
    FakeLeaf* a = Leaf(seq, "a", {S});
    FakeLeaf* b = Leaf(seq, "b", {R, S});
    Leaf(seq, "c", {S});
    par->AddChild(seq);
    Leaf(par, "d", {F, R});
    SetRoot(par);

    EXPECT_EQ(Tick(), F);
    EXPECT_EQ(Trace(), (Names{"a", "b", "d"}));

    EXPECT_EQ(Tick(), S);
    EXPECT_EQ(Trace(), (Names{"b", "c"}));
    EXPECT_EQ(a->log().updates, 1);
    EXPECT_EQ(b->log().inits, 1);
}

TEST_F(TreeTest, RunningLeafDeepInTheTreeIsResumedInPlace)
{
    // Selector [sequence [a, b], c]: b keeps running; a is not asked again meanwhile.
    auto* sel = MakeRoot<CompositeNode_Selector>();
    auto* seq = new CompositeNode_Sequence();
    Leaf(seq, "a", {S});
    Leaf(seq, "b", {R, R, S, R});
    sel->AddChild(seq);
    Leaf(sel, "c", {S});
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Trace(), (Names{"a", "b"}));
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Trace(), (Names{"b"}));
    EXPECT_EQ(Tick(), S);
    EXPECT_EQ(Trace(), (Names{"b"}));
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Trace(), (Names{"a", "b"}));
}

TEST_F(TreeTest, EmptyCompositesFail)
{
    SetRoot(new CompositeNode_Sequence());
    EXPECT_EQ(Tick(), F);
    SetRoot(new CompositeNode_Selector());
    EXPECT_EQ(Tick(), F);
    SetRoot(new CompositeNode_Parallel());
    EXPECT_EQ(Tick(), F);
    SetRoot(new CompositeNode_negative());
    EXPECT_EQ(Tick(), F);
}
