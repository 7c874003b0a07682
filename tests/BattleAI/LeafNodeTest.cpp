#include "Behavior.h"
#include "CompositeNode_Sequence.h"
#include "LeafNode.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace PX {
namespace AI {
namespace BehaviorTree {
// A word of the test's own, declared the way the vocabulary declares its words.
PX_BT_DECLARE_LEAF(Probe)
} // namespace BehaviorTree
} // namespace AI
} // namespace PX

using namespace PX::AI::BehaviorTree;

namespace {

InterfaceBaseCharacter* g_seenUnit = nullptr;
bool g_answer = false;
int g_calls = 0;

} // namespace

// The test never looks inside the unit; it only checks which one the leaf reached.
int PX::AI::BehaviorTree::Word_Probe::Run(InterfaceBaseCharacter& unit)
{
    g_seenUnit = &unit;
    ++g_calls;
    return ResultOf(g_answer);
}

namespace {

class LeafNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seenUnit = nullptr;
        g_calls = 0;
        m_self = reinterpret_cast<InterfaceBaseCharacter*>(m_unitStorage);
    }

    alignas(std::max_align_t) unsigned char m_unitStorage[64] = {};
    InterfaceBaseCharacter* m_self = nullptr;
    void* m_other = nullptr;
    PX::AnyData m_input{&m_self};
    PX::AnyData m_output{&m_other};
};

} // namespace

TEST_F(LeafNodeTest, AsksTheUnitOfTheSelfSlotAndMapsItsAnswer)
{
    BTNode_Probe leaf("arg");
    EXPECT_EQ(leaf.GetName(), "arg");
    EXPECT_STREQ(BTNode_Probe::GetWord(), "Probe");
    Behavior behavior;
    behavior.Install(&leaf);

    g_answer = true;
    EXPECT_EQ(behavior.Update(m_input, m_output), kSuccess);
    EXPECT_EQ(g_seenUnit, m_self);
    g_answer = false;
    EXPECT_EQ(behavior.Update(m_input, m_output), kFailure);
    EXPECT_EQ(g_calls, 2);

    // The task is made once and is of the word's own class.
    Task* task = leaf.CreateTask();
    EXPECT_EQ(behavior.GetTask(), task);
    auto* typed = dynamic_cast<TASK_Probe*>(task);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetNode(), &leaf);
}

TEST_F(LeafNodeTest, WithoutAUnitFailsWithoutCallingTheWord)
{
    platform::ScopedLogCapture capture;
    BTNode_Probe leaf("");
    Behavior behavior;
    behavior.Install(&leaf);

    InterfaceBaseCharacter* noUnit = nullptr;
    PX::AnyData emptySlot(&noUnit);
    EXPECT_EQ(behavior.Update(emptySlot, m_output), kFailure);
    PX::AnyData noSlot;
    EXPECT_EQ(behavior.Update(noSlot, m_output), kFailure);
    EXPECT_EQ(g_calls, 0);
    EXPECT_TRUE(capture.contains("Probe"));
}

TEST_F(LeafNodeTest, BuilderMakesLeavesThroughTheFactory)
{
    LeafFactory make = &MakeLeaf<BTNode_Probe>;
    CompositeNode_Sequence root;
    root.AddChild(make("first"));
    root.AddChild(make(""));
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChild(0)->GetName(), "first");
    EXPECT_NE(dynamic_cast<BTNode_Probe*>(root.GetChild(1)), nullptr);

    g_answer = true;
    Behavior behavior;
    behavior.Install(&root);
    EXPECT_EQ(behavior.Update(m_input, m_output), kSuccess);
    EXPECT_EQ(g_calls, 2);
}
