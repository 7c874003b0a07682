#pragma once
// Loaded design records made from the readable descriptions of BehaviorDesignWriter.h, and the
// records written back as text, for the suites of the tree builder and the units.

#include <memory>
#include <string>
#include <vector>

#include "BehaviorDesignWriter.h"
#include "Behavior_Tree_Node.h"
#include "Behavior_Tree_Root.h"

class PXBehaviorManager;

namespace testsupport {

// The record the file reader makes of a design with these top-level nodes.
std::unique_ptr<Behavior_Tree_Root> MakeDesign(const std::string& name, const std::vector<DesignNode>& top);
void AddDesign(PXBehaviorManager& designs, const std::string& name, const std::vector<DesignNode>& top);

// The record as text, kind by kind: Selector(...), Sequence(...), Parallel(...), Not(...),
// Action:word[argument], Reference:name, Unknown:method(...).
std::string DesignShape(const Behavior_Tree_Node* first);

} // namespace testsupport
