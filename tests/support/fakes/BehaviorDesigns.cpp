#include "BehaviorDesigns.h"

#include "PXBehaviorManager.h"

namespace testsupport {

namespace {

// Hangs `nodes` under parent as its first-child chain, each node's children under it.
void AppendChildren(const std::vector<DesignNode>& nodes, Behavior_Tree_Node& parent)
{
    Behavior_Tree_Node* last = nullptr;
    for (const DesignNode& node : nodes) {
        std::unique_ptr<Behavior_Tree_Node> made(new Behavior_Tree_Node());
        made->SetKind(Behavior_Tree_Node::KindOfClass(node.className));
        made->SetMethodName(node.method);
        made->SetArgument(node.argument);
        Behavior_Tree_Node* raw = last != nullptr ? last->SetNextSibling(std::move(made))
                                                  : parent.SetFirstChild(std::move(made));
        AppendChildren(node.children, *raw);
        last = raw;
    }
}

} // namespace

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

std::string DesignShape(const Behavior_Tree_Node* first)
{
    std::string text;
    for (const Behavior_Tree_Node* node = first; node != nullptr; node = node->GetNextSibling()) {
        if (!text.empty())
            text += ",";
        switch (node->GetKind()) {
        case BTKIND_SELECTOR: text += "Selector"; break;
        case BTKIND_SEQUENCE: text += "Sequence"; break;
        case BTKIND_PARALLEL: text += "Parallel"; break;
        case BTKIND_NOT: text += "Not"; break;
        case BTKIND_ACTION: text += "Action:" + node->GetMethodName(); break;
        case BTKIND_REFERENCE: text += "Reference:" + node->GetMethodName(); break;
        default: text += "Unknown:" + node->GetMethodName(); break;
        }
        if (!node->GetArgument().empty())
            text += "[" + node->GetArgument() + "]";
        if (node->GetFirstChild() != nullptr)
            text += "(" + DesignShape(node->GetFirstChild()) + ")";
    }
    return text;
}

} // namespace testsupport
