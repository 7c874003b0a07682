#include "Node.h"

namespace platform {

Node* Node::addChild(std::unique_ptr<Node> child)
{
    if (!child)
        return nullptr;
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

} // namespace platform
