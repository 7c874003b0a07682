#include "CompositeNode.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

void CompositeNode::AddChild(BTNode* child)
{
    if (child == nullptr)
        return;
    child->m_parent = this;
    m_children.emplace_back(child);
}

void CompositeNode::ResetTasks()
{
    BTNode::ResetTasks();
    for (const std::unique_ptr<BTNode>& child : m_children)
        child->ResetTasks();
}

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
