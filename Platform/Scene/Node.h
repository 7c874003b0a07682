#pragma once
// A node of the stand-in scene graph: a name and an ordered list of children it owns.
// Later scene objects derive from it. Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Node {
public:
    Node() = default;
    explicit Node(std::string name) : m_name(std::move(name)) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    // Appends child after the existing children and takes ownership; returns it (null stays null).
    Node* addChild(std::unique_ptr<Node> child);
    // Children in the order they were added.
    const std::vector<std::unique_ptr<Node>>& getChildren() const { return m_children; }
    Node* getParent() const { return m_parent; }

private:
    std::string m_name;
    std::vector<std::unique_ptr<Node>> m_children;
    Node* m_parent = nullptr;
};

} // namespace platform
