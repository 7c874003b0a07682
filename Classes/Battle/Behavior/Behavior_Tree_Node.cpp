#include "Behavior_Tree_Node.h"

#include <vector>

namespace {

struct ClassKind {
    const char* className;
    int kind;
};

constexpr ClassKind kClassKinds[] = {
    {"Behaviac.Design.Nodes.Behavior", BTKIND_BEHAVIOR},
    {"PluginBehaviac.Nodes.Selector", BTKIND_SELECTOR},
    {"PluginBehaviac.Nodes.Sequence", BTKIND_SEQUENCE},
    {"PluginBehaviac.Nodes.Parallel", BTKIND_PARALLEL},
    {"PluginBehaviac.Nodes.DecoratorNot", BTKIND_NOT},
    {"PluginBehaviac.Nodes.Action", BTKIND_ACTION},
    {"Behaviac.Design.Nodes.ReferencedBehavior", BTKIND_REFERENCE},
};

} // namespace

Behavior_Tree_Node::~Behavior_Tree_Node()
{
    std::vector<std::unique_ptr<Behavior_Tree_Node>> pending;
    if (m_pFirstChild)
        pending.push_back(std::move(m_pFirstChild));
    if (m_pNextSibling)
        pending.push_back(std::move(m_pNextSibling));
    while (!pending.empty()) {
        std::unique_ptr<Behavior_Tree_Node> node = std::move(pending.back());
        pending.pop_back();
        if (node->m_pFirstChild)
            pending.push_back(std::move(node->m_pFirstChild));
        if (node->m_pNextSibling)
            pending.push_back(std::move(node->m_pNextSibling));
        // node goes here with both chains already taken away
    }
}

int Behavior_Tree_Node::KindOfClass(const std::string& className)
{
    for (const ClassKind& entry : kClassKinds)
        if (className == entry.className)
            return entry.kind;
    return BTKIND_NONE;
}

Behavior_Tree_Node* Behavior_Tree_Node::SetFirstChild(std::unique_ptr<Behavior_Tree_Node> child)
{
    m_pFirstChild = std::move(child);
    if (m_pFirstChild)
        m_pFirstChild->m_pParent = this;
    return m_pFirstChild.get();
}

Behavior_Tree_Node* Behavior_Tree_Node::SetNextSibling(std::unique_ptr<Behavior_Tree_Node> sibling)
{
    m_pNextSibling = std::move(sibling);
    if (m_pNextSibling)
        m_pNextSibling->m_pParent = m_pParent;
    return m_pNextSibling.get();
}
