#pragma once
// Builds a unit's own runtime behaviour tree from a loaded design. Every unit gets fresh nodes,
// so the tree it runs never points into the registry: reloading or clearing the designs leaves
// built trees alone.
//
// Designs are outside input, so building is bounded: a reference to a design that is already
// being built (a cycle, direct or through others) is skipped, nesting stops at kMaxDepth
// levels and a build visits at most kMaxVisits design nodes, each with a log line.

#include "Behavior.h"
#include "BTNode.h"

#include <memory>
#include <string>

class Behavior_Tree_Node;
class PXBehaviorManager;

class BehaviorTreeBuilder {
public:
    // Runtime nesting of a built tree, counting each reference expanded on the way.
    static constexpr int kMaxDepth = 256;
    // Design nodes one build may visit, references expanded; bounds the work a design whose
    // references fan out can cause.
    static constexpr int kMaxVisits = 1 << 16;

    // The design of that name built into a new tree: its first top-level node becomes the
    // root and the top-level nodes after it become the root's children. Null when the name is
    // unknown or nothing in the design can be built.
    static std::unique_ptr<PX::AI::BehaviorTree::BTNode> CreateBehaviorNode(
        const PXBehaviorManager& designs, const std::string& name);
    // CreateBehaviorNode into root (replacing what it held), then behavior installs it (an
    // empty root leaves the behaviour empty). Answers whether a tree was built.
    static bool CreateBehaviorTree(const PXBehaviorManager& designs, const std::string& name,
                                   PX::AI::BehaviorTree::Behavior& behavior,
                                   std::unique_ptr<PX::AI::BehaviorTree::BTNode>& root);
};
