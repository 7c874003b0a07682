#pragma once
// A node with an ordered list of child nodes, which it owns.

#include "BTNode.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace PX {
namespace AI {
namespace BehaviorTree {

class CompositeNode : public BTNode {
public:
    using BTNode::BTNode;

    // Appends the child and becomes its parent; a null node is ignored.
    void AddChild(BTNode* child);
    // Makes room for that many children in all, so that adding them does not grow the list.
    void ReserveChildren(size_t count) { m_children.reserve(count); }
    // The child at index, or null for an index below 0 or past the end. Inline: composites ask
    // for a child on every update.
    BTNode* GetChild(int index) const
    {
        if (index < 0 || index >= GetChildCount())
            return nullptr;
        return m_children[size_t(index)].get();
    }
    int GetChildCount() const { return int(m_children.size()); }
    // Its own task, then every child's subtree.
    void ResetTasks() override;

private:
    std::vector<std::unique_ptr<BTNode>> m_children;
};

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
