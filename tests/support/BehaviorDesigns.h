#pragma once
// Behaviour designs described by readable values, for the suites of the tree builder and the
// units: the same description becomes a loaded design record or the design file's XML.

#include <memory>
#include <string>
#include <vector>

#include "Behavior_Tree_Node.h"
#include "Behavior_Tree_Root.h"
#include "XmlElementWriter.h"

class PXBehaviorManager;

namespace testsupport {

struct DesignNode {
    int kind = BTKIND_NONE;
    std::string method;    // leaf word or referenced design
    std::string argument;
    std::vector<DesignNode> children;
};

DesignNode Selector(std::vector<DesignNode> children);
DesignNode Sequence(std::vector<DesignNode> children);
DesignNode Parallel(std::vector<DesignNode> children);
DesignNode Not(std::vector<DesignNode> children);
DesignNode Action(const std::string& word, const std::string& argument = std::string());
DesignNode Reference(const std::string& design);
// A node of a class the builder does not know, with children of its own.
DesignNode Unknown(std::vector<DesignNode> children = {});

// The record the file reader would make of a design with these top-level nodes.
std::unique_ptr<Behavior_Tree_Root> MakeDesign(const std::string& name, const std::vector<DesignNode>& top);
void AddDesign(PXBehaviorManager& designs, const std::string& name, const std::vector<DesignNode>& top);

// The editor's export of the same description: a "Node" element per node with its "Class",
// actions with Method="Self.CharAgent::word(...)" (a non-empty argument quoted), references
// with "ReferenceFilename", children in one "Connector".
XmlElementWriter DesignElement(const DesignNode& node);
// A whole design file whose behaviour node has these top-level nodes.
std::string DesignFile(const std::vector<DesignNode>& top, const std::string& agentType = "CharAgent");
// "AIBehavior/filelist.xml" with one "behaviorfile" group holding these entries.
std::string DesignList(const std::vector<std::string>& entries);

// The design record as text, kind by kind: Selector(...), Sequence(...), Parallel(...),
// Not(...), Action:word[argument], Reference:name, Unknown:method(...).
std::string DesignShape(const Behavior_Tree_Node* first);

} // namespace testsupport
