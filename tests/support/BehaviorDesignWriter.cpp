#include "BehaviorDesignWriter.h"

namespace testsupport {

namespace {

const char* const kBehaviorClass = "Behaviac.Design.Nodes.Behavior";
const char* const kActionClass = "PluginBehaviac.Nodes.Action";
const char* const kReferenceClass = "Behaviac.Design.Nodes.ReferencedBehavior";

DesignNode Composite(const char* className, std::vector<DesignNode> children)
{
    DesignNode node;
    node.className = className;
    node.children = std::move(children);
    return node;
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

DesignNode Selector(std::vector<DesignNode> children)
{
    return Composite("PluginBehaviac.Nodes.Selector", std::move(children));
}

DesignNode Sequence(std::vector<DesignNode> children)
{
    return Composite("PluginBehaviac.Nodes.Sequence", std::move(children));
}

DesignNode Parallel(std::vector<DesignNode> children)
{
    return Composite("PluginBehaviac.Nodes.Parallel", std::move(children));
}

DesignNode Not(std::vector<DesignNode> children)
{
    return Composite("PluginBehaviac.Nodes.DecoratorNot", std::move(children));
}

DesignNode Unknown(std::vector<DesignNode> children)
{
    return Composite("PluginBehaviac.Nodes.WaitFrames", std::move(children));
}

DesignNode Action(const std::string& word, const std::string& argument)
{
    DesignNode node;
    node.className = kActionClass;
    node.method = word;
    node.argument = argument;
    return node;
}

DesignNode Reference(const std::string& design)
{
    DesignNode node;
    node.className = kReferenceClass;
    node.method = design;
    return node;
}

XmlElementWriter DesignElement(const DesignNode& node)
{
    XmlElementWriter element("Node");
    element.attr("Class", node.className);
    if (node.className == kActionClass) {
        const std::string argument = node.argument.empty() ? "" : "\"" + node.argument + "\"";
        element.attr("Method", "Self.CharAgent::" + node.method + "(" + argument + ")");
    } else if (node.className == kReferenceClass) {
        element.attr("ReferenceFilename", node.method);
    }
    if (!node.children.empty())
        element.add(Connector(node.children));
    return element;
}

std::string DesignFile(const std::vector<DesignNode>& top, const std::string& agentType)
{
    XmlElementWriter behavior("Node");
    behavior.attr("Class", kBehaviorClass).attr("AgentType", agentType);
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

} // namespace testsupport
