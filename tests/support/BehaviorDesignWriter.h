#pragma once
// Behaviour designs described by readable values, and the editor's XML export of them, for the
// suites of the design reader and the tree builder and for the fuzz seeds. A node is named by
// its editor class, so the same description also becomes a loaded design record
// (BehaviorDesigns.h) by the reader's own class table.

#include <string>
#include <vector>

#include "XmlElementWriter.h"

namespace testsupport {

struct DesignNode {
    std::string className;  // the "Class" attribute
    std::string method;     // leaf word or referenced design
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

// A "Node" element per node with its "Class"; actions carry Method="Self.CharAgent::word(...)"
// (a non-empty argument quoted), references "ReferenceFilename"; children stand in one
// "Connector".
XmlElementWriter DesignElement(const DesignNode& node);
// A whole design file whose behaviour node has these top-level nodes.
std::string DesignFile(const std::vector<DesignNode>& top, const std::string& agentType = "CharAgent");
// "AIBehavior/filelist.xml" with one "behaviorfile" group holding these entries.
std::string DesignList(const std::vector<std::string>& entries);

} // namespace testsupport
