#include "BehaviorDesigns.h"

#include "PXBehaviorManager.h"

namespace testsupport {

namespace {

DesignNode Composite(int kind, std::vector<DesignNode> children)
{
    DesignNode node;
    node.kind = kind;
    node.children = std::move(children);
    return node;
}

// Hangs `nodes` under parent as its first-child chain, each node's children under it.
void AppendChildren(const std::vector<DesignNode>& nodes, Behavior_Tree_Node& parent)
{
    Behavior_Tree_Node* last = nullptr;
    for (const DesignNode& node : nodes) {
        std::unique_ptr<Behavior_Tree_Node> made(new Behavior_Tree_Node());
        made->SetKind(node.kind);
        made->SetMethodName(node.method);
        made->SetArgument(node.argument);
        Behavior_Tree_Node* raw = last != nullptr ? last->SetNextSibling(std::move(made))
                                                  : parent.SetFirstChild(std::move(made));
        AppendChildren(node.children, *raw);
        last = raw;
    }
}

} // namespace

DesignNode Selector(std::vector<DesignNode> children) { return Composite(BTKIND_SELECTOR, std::move(children)); }
DesignNode Sequence(std::vector<DesignNode> children) { return Composite(BTKIND_SEQUENCE, std::move(children)); }
DesignNode Parallel(std::vector<DesignNode> children) { return Composite(BTKIND_PARALLEL, std::move(children)); }
DesignNode Not(std::vector<DesignNode> children) { return Composite(BTKIND_NOT, std::move(children)); }
DesignNode Unknown(std::vector<DesignNode> children) { return Composite(BTKIND_NONE, std::move(children)); }

DesignNode Action(const std::string& word, const std::string& argument)
{
    DesignNode node;
    node.kind = BTKIND_ACTION;
    node.method = word;
    node.argument = argument;
    return node;
}

DesignNode Reference(const std::string& design)
{
    DesignNode node;
    node.kind = BTKIND_REFERENCE;
    node.method = design;
    return node;
}

std::unique_ptr<Behavior_Tree_Root> MakeDesign(const std::string& name, const std::vector<DesignNode>& top)
{
    std::unique_ptr<Behavior_Tree_Root> root(new Behavior_Tree_Root(name, "CharAgent"));
    AppendChildren(top, *root->GetRoot());
    return root;
}

void AddDesign(PXBehaviorManager& designs, const std::string& name, const std::vector<DesignNode>& top)
{
    designs.AddRoot(MakeDesign(name, top));
}

} // namespace testsupport
