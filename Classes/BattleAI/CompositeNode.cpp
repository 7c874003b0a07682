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

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
