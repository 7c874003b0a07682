#pragma once
// Sequence: runs its children in order until one does not succeed. A running child is resumed
// on the next update; after the sequence ends, the next activation starts at the first child.

#include "Behavior.h"
#include "CompositeNode.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

class CompositeNode_Sequence : public CompositeNode {
public:
    using CompositeNode::CompositeNode;
    Task* CreateTask() override;
    void DestroyTask(Task* task) override { DeleteTask(task); }
};

class SequenceTask : public Task {
public:
    // OnInit is empty and final: the behaviour skips it.
    explicit SequenceTask(CompositeNode* node) : Task(false, true), m_node(node) {}

    void OnInit(const AnyData& input) final;
    // No children: failure. Otherwise the installed child (child 0 when none is) is updated;
    // running or failure is the answer, success moves on to the next child in the same call,
    // and success of the last child is the sequence's success.
    int OnUpdate(const AnyData& input, AnyData& output) override;
    // Lets go of the current child, so the next activation starts again at child 0.
    void OnTerminate(const AnyData& input) override;
    void Reset() override;
    virtual CompositeNode* GetCompositeNode() const { return m_node; }

private:
    CompositeNode* m_node;
    int m_index = 0;
    Behavior m_behavior; // holds the current child
};

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
