/*
 * Runs a single Behavior slot over scripted FakeLeaf nodes and checks when a task is started,
 * ended, cached and replaced. Install ties the slot to a node's task, and Update then starts that
 * task if needed, runs it once and returns its result. The leaf's log lives in the node, not in
 * the task, so its counts carry over from one run to the next. The last tests turn to the nodes
 * themselves: their task cache and a composite's ownership of its children.
 */
#include "Behavior.h"
#include "CompositeNode_Sequence.h"
#include "FakeLeaf.h"

#include <gtest/gtest.h>

using namespace PX::AI::BehaviorTree;
using fakebt::FakeLeaf;

namespace {

// The initialisers take the addresses of this object's own members, so a test builds its Slots in
// place. Null pointers are enough because FakeLeafTask ignores its arguments.
struct Slots {
    void* self = nullptr;
    void* other = nullptr;
    PX::AnyData input{&self};
    PX::AnyData output{&other};
};

} // namespace

TEST(BehaviorTest, StartsUpdatesAndEndsTheTask)
{
    Slots s;
    // One result per update: two running, then a success that ends the first run, then a failure
    // that makes up the whole second run.
    FakeLeaf leaf("leaf", {kRunning, kRunning, kSuccess, kFailure});
    Behavior behavior;
    behavior.Install(&leaf);
    EXPECT_EQ(behavior.GetStatus(), Behavior::kNotStarted);

    EXPECT_EQ(behavior.Update(s.input, s.output), kRunning);
    EXPECT_EQ(behavior.GetStatus(), kRunning);
    EXPECT_EQ(behavior.Update(s.input, s.output), kRunning);
    EXPECT_EQ(leaf.log().inits, 1);
    EXPECT_EQ(leaf.log().terminates, 0);

    EXPECT_EQ(behavior.Update(s.input, s.output), kSuccess);
    // The slot is already reset when Update returns, so the final result is seen only in the
    // return value.
    EXPECT_EQ(behavior.GetStatus(), Behavior::kNotStarted);
    EXPECT_EQ(leaf.log().terminates, 1);

    // Ended, so the next update starts the task again.
    EXPECT_EQ(behavior.Update(s.input, s.output), kFailure);
    EXPECT_EQ(leaf.log().inits, 2);
    EXPECT_EQ(leaf.log().terminates, 2);
}

TEST(BehaviorTest, EmptySlotFails)
{
    Slots s;
    Behavior empty;
    EXPECT_EQ(empty.Update(s.input, s.output), kFailure);
    Behavior nullNode;
    nullNode.Install(nullptr);
    EXPECT_EQ(nullNode.Update(s.input, s.output), kFailure);
    EXPECT_EQ(nullNode.GetTask(), nullptr);
}

TEST(BehaviorTest, UninstallKeepsTheCachedTaskWithoutEndingIt)
{
    Slots s;
    FakeLeaf leaf("leaf", {kRunning});
    Behavior behavior;
    behavior.Install(&leaf);
    Task* task = behavior.GetTask();
    ASSERT_NE(task, nullptr);
    // Leaves the task running, so Uninstall is tested in the middle of a run.
    behavior.Update(s.input, s.output);

    behavior.Uninstall();
    EXPECT_EQ(behavior.GetTask(), nullptr);
    EXPECT_EQ(behavior.GetStatus(), Behavior::kNotStarted);
    EXPECT_EQ(leaf.log().terminates, 0);
    EXPECT_EQ(leaf.CreateTask(), task);

    // Installing again restarts the same task.
    behavior.Install(&leaf);
    EXPECT_EQ(behavior.GetTask(), task);
    behavior.Update(s.input, s.output);
    // The second start comes without any terminate in between.
    EXPECT_EQ(leaf.log().inits, 2);
}

TEST(BehaviorTest, NodesCacheTheirTaskUntilItIsDestroyed)
{
    CompositeNode_Sequence sequence;
    EXPECT_EQ(sequence.GetCachedTask(), nullptr);
    Task* first = sequence.CreateTask();
    EXPECT_EQ(sequence.GetCachedTask(), first);
    EXPECT_EQ(sequence.CreateTask(), first);
    sequence.DestroyTask(nullptr);
    EXPECT_EQ(sequence.CreateTask(), first);
    sequence.DestroyTask(first);
    EXPECT_EQ(sequence.GetCachedTask(), nullptr);
    Task* second = sequence.CreateTask();
    // Not compared with first, since the allocator may hand out the same address again.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(sequence.CreateTask(), second);
    EXPECT_EQ(sequence.GetCachedTask(), second);
}

// A slot installed on a node whose task was destroyed takes the node's new task, never the old.
TEST(BehaviorTest, InstallTakesTheTaskANodeMadeAfterItsOldOneWasDestroyed)
{
    Slots s;
    FakeLeaf leaf("leaf", {kSuccess, kSuccess});
    Behavior behavior;
    behavior.Install(&leaf);
    leaf.DestroyTask(behavior.GetTask());
    behavior.Install(&leaf);
    ASSERT_NE(behavior.GetTask(), nullptr);
    EXPECT_EQ(behavior.GetTask(), leaf.GetCachedTask());
    EXPECT_EQ(behavior.Update(s.input, s.output), kSuccess);
    // Counts both tasks, so Install alone starts nothing.
    EXPECT_EQ(leaf.log().inits, 1);
}

TEST(BehaviorTest, CompositeOwnsItsChildrenAndBoundsGetChild)
{
    CompositeNode_Sequence root;
    // Allocated with new because the root deletes its children.
    FakeLeaf* a = new FakeLeaf("a", {});
    FakeLeaf* b = new FakeLeaf("b", {});
    root.AddChild(a);
    // A null child is dropped and takes no index, so b lands at 1.
    root.AddChild(nullptr);
    root.AddChild(b);
    EXPECT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChild(0), a);
    EXPECT_EQ(root.GetChild(1), b);
    EXPECT_EQ(root.GetChild(-1), nullptr);
    EXPECT_EQ(root.GetChild(2), nullptr);
    EXPECT_EQ(a->GetParent(), &root);
    EXPECT_EQ(root.GetParent(), nullptr);
    // The children go with the root; the sanitizer's leak check sees any that do not.
}
