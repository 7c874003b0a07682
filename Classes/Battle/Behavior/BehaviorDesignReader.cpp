#include "BehaviorDesignReader.h"

#include "Behavior_Tree_Node.h"
#include "Behavior_Tree_Root.h"
#include "Log.h"
#include "XmlLoader.h"

#include <cstring>
#include <memory>

namespace {

// What a node element is called and where its fields and children stand.
constexpr const char* kNodeElement = "Node";
constexpr const char* kConnectorElement = "Connector";
constexpr const char* kClassAttribute = "Class";
constexpr const char* kMethodAttribute = "Method";
constexpr const char* kReferenceAttribute = "ReferenceFilename";
constexpr const char* kAgentTypeAttribute = "AgentType";
// The method name of a node that names neither a word nor a design.
constexpr const char* kNoMethod = "NoneAction";

void ReadFields(XmlElement element, Behavior_Tree_Node& node, const std::string& what)
{
    node.SetKind(Behavior_Tree_Node::KindOfClass(element.Attribute(kClassAttribute, "")));
    for (XmlAttribute attribute : element.Attributes()) {
        if (std::strcmp(attribute.Name(), kMethodAttribute) == 0) {
            std::string name;
            std::string argument;
            if (!BehaviorDesignReader::ParseMethod(attribute.Value(), name, argument))
                platform::log("behaviour design %s: Method \"%s\" is not of the form name(arguments), skipped\n",
                              what.c_str(), attribute.Value());
            node.SetMethodName(name);
            node.SetArgument(argument);
            return;
        }
        if (std::strcmp(attribute.Name(), kReferenceAttribute) == 0) {
            node.SetMethodName(attribute.Value());
            return;
        }
    }
    node.SetMethodName(kNoMethod);
}

} // namespace

bool BehaviorDesignReader::ParseMethod(const std::string& value, std::string& name, std::string& argument)
{
    name.clear();
    argument.clear();
    const size_t scope = value.find("::");
    // Without "::" the first character is taken for the separator's place: designs that wrote
    // "Attack()" have always got "ttack", which is no word.
    const size_t start = scope != std::string::npos ? scope + 2 : 1;
    const size_t open = value.find('(', start);
    if (open == std::string::npos)
        return false;
    const size_t close = value.rfind(')');
    if (close == std::string::npos || close < open)
        return false;
    name = value.substr(start, open - start);
    const size_t inside = close - open - 1;
    if (inside > 2)
        argument = value.substr(open + 2, inside - 2);
    return true;
}

std::unique_ptr<Behavior_Tree_Root> BehaviorDesignReader::ReadBehavior(XmlElement element, const std::string& name,
                                                                      const std::string& what)
{
    if (!element.IsNamed(kNodeElement) ||
        Behavior_Tree_Node::KindOfClass(element.Attribute(kClassAttribute, "")) != BTKIND_BEHAVIOR)
        return nullptr;
    std::unique_ptr<Behavior_Tree_Root> root(new Behavior_Tree_Root(name, element.Attribute(kAgentTypeAttribute, "")));
    ReadXmlNode(element.FirstChild(), *root->GetRoot(), true, what);
    return root;
}

void BehaviorDesignReader::ReadXmlNode(XmlElement element, Behavior_Tree_Node& parent, bool connector,
                                       const std::string& what)
{
    if (connector) {
        while (element && !element.IsNamed(kConnectorElement))
            element = element.NextSibling();
        element = element.FirstChild();
    }
    // Depth is bounded by the loader's nesting limit; siblings are a loop.
    Behavior_Tree_Node* last = nullptr;
    for (; element; element = element.NextSibling()) {
        if (!element.IsNamed(kNodeElement))
            continue;
        std::unique_ptr<Behavior_Tree_Node> node(new Behavior_Tree_Node());
        ReadFields(element, *node, what);
        Behavior_Tree_Node* read = last != nullptr ? last->SetNextSibling(std::move(node))
                                                   : parent.SetFirstChild(std::move(node));
        ReadXmlNode(element.FirstChild(), *read, true, what);
        last = read;
    }
}
