#pragma once
// One node of a behaviour design as read from its file: what kind of runtime node it makes, the
// word or tree name it names, and its place among its siblings and children. A node owns its
// next sibling and its first child, so destroying the top of a design destroys all of it.

#include <memory>
#include <string>

// Node kinds, from the design element's "Class" attribute.
enum BehaviorNodeKind : int {
    BTKIND_NONE = 0,       // any other class: never built
    BTKIND_BEHAVIOR = 1,   // the design's root, whose children are the top-level nodes
    BTKIND_SELECTOR = 2,
    BTKIND_SEQUENCE = 3,
    BTKIND_PARALLEL = 4,
    BTKIND_NOT = 5,
    BTKIND_ACTION = 6,     // a leaf word
    BTKIND_REFERENCE = 7,  // another design, built in its place
};

class Behavior_Tree_Node {
public:
    Behavior_Tree_Node() = default;
    // Iterative, so that a long sibling chain or a deep design cannot exhaust the stack.
    ~Behavior_Tree_Node();
    Behavior_Tree_Node(const Behavior_Tree_Node&) = delete;
    Behavior_Tree_Node& operator=(const Behavior_Tree_Node&) = delete;

    // The kind for a "Class" value (exact text); BTKIND_NONE for any other text.
    static int KindOfClass(const std::string& className);

    int GetKind() const { return m_nKind; }
    void SetKind(int kind) { m_nKind = kind; }
    // The leaf word, or the referenced design's name.
    const std::string& GetMethodName() const { return m_strMethodName; }
    void SetMethodName(std::string name) { m_strMethodName = std::move(name); }
    // The argument text; the built leaf carries it as its name.
    const std::string& GetArgument() const { return m_strArgument; }
    void SetArgument(std::string argument) { m_strArgument = std::move(argument); }

    Behavior_Tree_Node* GetParent() const { return m_pParent; }
    Behavior_Tree_Node* GetNextSibling() const { return m_pNextSibling.get(); }
    Behavior_Tree_Node* GetFirstChild() const { return m_pFirstChild.get(); }
    // Take the node (destroying the chain held before) and answer it. The first child gets this
    // node as parent; a sibling gets this node's parent.
    Behavior_Tree_Node* SetFirstChild(std::unique_ptr<Behavior_Tree_Node> child);
    Behavior_Tree_Node* SetNextSibling(std::unique_ptr<Behavior_Tree_Node> sibling);

private:
    int m_nKind = BTKIND_NONE;
    std::string m_strMethodName;
    std::string m_strArgument;
    Behavior_Tree_Node* m_pParent = nullptr;
    std::unique_ptr<Behavior_Tree_Node> m_pNextSibling;
    std::unique_ptr<Behavior_Tree_Node> m_pFirstChild;
};
