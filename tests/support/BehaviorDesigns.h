#pragma once
// Behaviour designs described by readable values, for the suites of the tree builder and the
// units: the same description becomes a loaded design record or the design file's XML.

#include <memory>
#include <string>
#include <vector>

#include "Behavior_Tree_Node.h"
#include "Behavior_Tree_Root.h"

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

} // namespace testsupport
