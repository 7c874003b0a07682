#pragma once
// Parallel: every child has its own behaviour and all are updated in child order each call; the
// first child that does not keep running decides (the later ones are not updated in that call).
// Ending the parallel ends none of its children: a child that was running keeps its inner state
// (a sequence's position, a selector's remembered child) into the next activation.

#include "Behavior.h"
#include "CompositeNode.h"

#include <memory>
#include <vector>

namespace PX {
namespace AI {
namespace BehaviorTree {

class CompositeNode_Parallel : public CompositeNode {
public:
    using CompositeNode::CompositeNode;
    Task* CreateTask() override;
    void DestroyTask(Task* task) override { DeleteTask(task); }
};

class ParallelTask : public Task {
public:
    // One behaviour for each child the node has now.
    explicit ParallelTask(CompositeNode* node);

    // Installs child i into behaviour i.
    void OnInit(const AnyData& input) override;
    // No children: failure. All running: running.
    int OnUpdate(const AnyData& input, AnyData& output) override;
    void OnTerminate(const AnyData& input) final;
    // Every child's behaviour back to empty; the behaviours made for the children stay.
    void Reset() override;

private:
    CompositeNode* m_node;
    std::vector<std::unique_ptr<Behavior>> m_behaviors;
};

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
