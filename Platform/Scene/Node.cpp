#include "Node.h"

#include "Log.h"

#include <algorithm>

namespace platform {

Node* Node::create()
{
    Node* node = new Node();
    node->autorelease();
    return node;
}

Node::~Node()
{
    std::vector<Node*> children;
    children.swap(m_children);
    for (Node* child : children) {
        child->m_parent = nullptr;
        child->release();
    }
}

void Node::setLocalZOrder(int z)
{
    if (m_parent == nullptr) {
        m_localZOrder = z;
        return;
    }
    Node* parent = m_parent;
    auto& siblings = parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent->insertChild(this, z);
}

Node* Node::addChild(Node* child)
{
    return addChild(child, child != nullptr ? child->m_localZOrder : 0);
}

Node* Node::addChild(Node* child, int localZOrder)
{
    if (child == nullptr || child == this || child->m_parent != nullptr) {
        log("Node::addChild refused: %s",
            child == nullptr ? "null child" : (child == this ? "a node cannot be its own child" : "child already has a parent"));
        return nullptr;
    }
    for (Node* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent) {
        if (ancestor == child) {
            log("Node::addChild refused: the child is an ancestor");
            return nullptr;
        }
    }
    child->retain();
    child->m_parent = this;
    insertChild(child, localZOrder);
    if (m_running)
        child->onEnter();
    return child;
}

Node* Node::addChild(Node* child, int localZOrder, int tag)
{
    Node* added = addChild(child, localZOrder);
    if (added != nullptr)
        added->m_tag = tag;
    return added;
}

Node* Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    Node* added = addChild(child, localZOrder);
    if (added != nullptr)
        added->m_name = name;
    return added;
}

void Node::insertChild(Node* child, int localZOrder)
{
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = m_nextArrival++;
    auto at = std::upper_bound(m_children.begin(), m_children.end(), child, [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder)
            return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_children.insert(at, child);
}

Node* Node::getChildByTag(int tag) const
{
    for (Node* child : m_children) {
        if (child->m_tag == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : m_children) {
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

void Node::detachChild(Node* child, bool cleanup)
{
    if (child->m_running)
        child->onExit();
    if (cleanup)
        child->cleanup();
    // The child may have changed the list from onExit; look it up again.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    m_children.erase(it);
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (child == nullptr)
        return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    while (!m_children.empty())
        detachChild(m_children.back(), cleanup);
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent != nullptr)
        m_parent->removeChild(this, cleanup);
}

void Node::onEnter()
{
    m_running = true;
    // A copy: a child's onEnter may add or remove siblings.
    std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (!child->m_running)
            child->onEnter();
    }
}

void Node::onExit()
{
    m_running = false;
    std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_running)
            child->onExit();
    }
}

void Node::cleanup()
{
    for (Node* child : m_children)
        child->cleanup();
}

std::string Node::getDescription() const
{
    return "<Node | Tag = " + std::to_string(m_tag) + ">";
}

} // namespace platform
