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

BTNode* CompositeNode::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[size_t(index)].get();
}

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
