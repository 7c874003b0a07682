#pragma once
// Selector: the first child that does not fail decides. The child that last succeeded or kept
// running is remembered and updated first on the next call, even if an earlier child could now
// succeed; only when it fails do the others get a turn, from the first.

#include "Behavior.h"
#include "CompositeNode.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

class CompositeNode_Selector : public CompositeNode {
public:
    using CompositeNode::CompositeNode;
    Task* CreateTask() override;
    void DestroyTask(Task* task) override { DeleteTask(task); }
};

class SelectorTask : public Task {
public:
    // OnInit is empty and final: the behaviour skips it.
    explicit SelectorTask(CompositeNode* node) : Task(false, true), m_node(node) {}

    void OnInit(const AnyData& input) final;
    int OnUpdate(const AnyData& input, AnyData& output) override;
    // Forgets the remembered child and lets go of it.
    void OnTerminate(const AnyData& input) override;
    void Reset() override;

private:
    CompositeNode* m_node;
    int m_index = -1; // the remembered child; -1 when none
    Behavior m_behavior;
};

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
