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

namespace {

const char* ClassOf(int kind)
{
    switch (kind) {
    case BTKIND_BEHAVIOR: return "Behaviac.Design.Nodes.Behavior";
    case BTKIND_SELECTOR: return "PluginBehaviac.Nodes.Selector";
    case BTKIND_SEQUENCE: return "PluginBehaviac.Nodes.Sequence";
    case BTKIND_PARALLEL: return "PluginBehaviac.Nodes.Parallel";
    case BTKIND_NOT: return "PluginBehaviac.Nodes.DecoratorNot";
    case BTKIND_ACTION: return "PluginBehaviac.Nodes.Action";
    case BTKIND_REFERENCE: return "Behaviac.Design.Nodes.ReferencedBehavior";
    default: return "PluginBehaviac.Nodes.WaitFrames";
    }
}

XmlElementWriter Connector(const std::vector<DesignNode>& children)
{
    XmlElementWriter connector("Connector");
    connector.attr("Identifier", "GenericChildren");
    for (const DesignNode& child : children)
        connector.add(DesignElement(child));
    return connector;
}

} // namespace

XmlElementWriter DesignElement(const DesignNode& node)
{
    XmlElementWriter element("Node");
    element.attr("Class", ClassOf(node.kind));
    if (node.kind == BTKIND_ACTION) {
        const std::string argument = node.argument.empty() ? "" : "\"" + node.argument + "\"";
        element.attr("Method", "Self.CharAgent::" + node.method + "(" + argument + ")");
    } else if (node.kind == BTKIND_REFERENCE) {
        element.attr("ReferenceFilename", node.method);
    }
    if (!node.children.empty())
        element.add(Connector(node.children));
    return element;
}

std::string DesignFile(const std::vector<DesignNode>& top, const std::string& agentType)
{
    XmlElementWriter behavior("Node");
    behavior.attr("Class", ClassOf(BTKIND_BEHAVIOR)).attr("AgentType", agentType);
    behavior.add(Connector(top));
    XmlElementWriter file("Behavior");
    file.attr("Version", 5).add(behavior);
    return file.document();
}

std::string DesignList(const std::vector<std::string>& entries)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<filelist>\n  <behaviorfile>\n";
    for (const std::string& entry : entries)
        text += "    <file>" + entry + "</file>\n";
    return text + "  </behaviorfile>\n</filelist>\n";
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
