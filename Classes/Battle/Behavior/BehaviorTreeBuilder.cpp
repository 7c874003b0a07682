#include "BehaviorTreeBuilder.h"

#include "BehaviorVocabulary.h"
#include "Behavior_Tree_Node.h"
#include "Behavior_Tree_Root.h"
#include "CompositeNode_Parallel.h"
#include "CompositeNode_Selector.h"
#include "CompositeNode_Sequence.h"
#include "CompositeNode_negative.h"
#include "Log.h"
#include "PXBehaviorManager.h"

#include <algorithm>
#include <vector>

using PX::AI::BehaviorTree::BTNode;
using PX::AI::BehaviorTree::Behavior;
using PX::AI::BehaviorTree::CompositeNode;

namespace {

// Where a built node goes: under the composite `node`, or, while `node` is still null, into
// `content` as the root of the tree.
struct Slot {
    BTNode* node;
    std::unique_ptr<BTNode>* content;
    // `node` as a composite, null while `node` is null or a leaf.
    CompositeNode* composite;
};

class Build {
public:
    Build(const PXBehaviorManager& designs, const std::string& tree) : m_designs(designs), m_tree(tree) {}

    // Builds the design of that name in place into the slot. False when the name is unknown.
    bool Expand(const std::string& name, Slot& slot, int depth)
    {
        const Behavior_Tree_Root* design = m_designs.GetRootByName(name);
        if (design == nullptr) {
            platform::log("behaviour tree %s: no design named %s\n", m_tree.c_str(), name.c_str());
            return false;
        }
        m_building.push_back(&name);
        AddBehaviorNode(design->GetRoot()->GetFirstChild(), slot, depth);
        m_building.pop_back();
        return true;
    }

    bool Stopped() const { return m_stopped; }

private:
    // A design node and its following siblings, all into the same slot; each node's children
    // go under the node it made.
    void AddBehaviorNode(const Behavior_Tree_Node* design, Slot& slot, int depth)
    {
        if (design != nullptr && depth > BehaviorTreeBuilder::kMaxDepth) {
            Stop("nested deeper than the build allows");
            return;
        }
        for (; design != nullptr && !m_stopped; design = design->GetNextSibling()) {
            if (++m_visits > BehaviorTreeBuilder::kMaxVisits) {
                Stop("more design nodes than one build visits");
                return;
            }
            if (design->GetKind() == BTKIND_REFERENCE) {
                AddReference(design->GetMethodName(), slot, depth);
                continue;
            }
            CompositeNode* composite = nullptr;
            std::unique_ptr<BTNode> made = Make(*design, composite);
            if (!made)
                continue; // and its children with it
            BTNode* node = made.get();
            if (!Attach(std::move(made), composite, slot))
                continue;
            if (composite)
                composite->ReserveChildren(CountDesignNodes(design->GetFirstChild()));
            Slot children{node, nullptr, composite};
            AddBehaviorNode(design->GetFirstChild(), children, depth + 1);
        }
    }

    // The node of the design; `composite` is set to it when it is a composite.
    std::unique_ptr<BTNode> Make(const Behavior_Tree_Node& design, CompositeNode*& composite)
    {
        using namespace PX::AI::BehaviorTree;
        switch (design.GetKind()) {
        case BTKIND_SELECTOR:
            return Composite(new CompositeNode_Selector(design.GetArgument()), composite);
        case BTKIND_SEQUENCE:
            return Composite(new CompositeNode_Sequence(design.GetArgument()), composite);
        case BTKIND_PARALLEL:
            return Composite(new CompositeNode_Parallel(design.GetArgument()), composite);
        case BTKIND_NOT:
            return Composite(new CompositeNode_negative(design.GetArgument()), composite);
        case BTKIND_ACTION: {
            std::unique_ptr<BTNode> leaf =
                BehaviorVocabulary::CreateLeaf(design.GetMethodName(), design.GetArgument());
            if (!leaf)
                platform::log("behaviour tree %s: action %s is no leaf word, skipped\n", m_tree.c_str(),
                              design.GetMethodName().c_str());
            return leaf;
        }
        default:
            return nullptr;
        }
    }

    // The design node and its following siblings, counted up to what the build may still visit:
    // the children a composite will usually get, so that it makes room for them once.
    size_t CountDesignNodes(const Behavior_Tree_Node* design) const
    {
        const int budget = BehaviorTreeBuilder::kMaxVisits - std::min(m_visits, BehaviorTreeBuilder::kMaxVisits);
        size_t count = 0;
        for (; design != nullptr && count < static_cast<size_t>(budget); design = design->GetNextSibling())
            ++count;
        return count;
    }

    static std::unique_ptr<BTNode> Composite(CompositeNode* node, CompositeNode*& composite)
    {
        composite = node;
        return std::unique_ptr<BTNode>(node);
    }

    // Only composites take children: a node meant for a leaf is dropped. `composite` is `made`
    // as a composite, or null.
    bool Attach(std::unique_ptr<BTNode> made, CompositeNode* composite, Slot& slot)
    {
        if (slot.node == nullptr) {
            *slot.content = std::move(made);
            slot.node = slot.content->get();
            slot.composite = composite;
            return true;
        }
        CompositeNode* parent = slot.composite;
        if (parent == nullptr) {
            platform::log("behaviour tree %s: a node under a leaf is dropped: only composites take children\n",
                          m_tree.c_str());
            return false;
        }
        parent->AddChild(made.release());
        return true;
    }

    void AddReference(const std::string& name, Slot& slot, int depth)
    {
        if (name.empty())
            return;
        if (std::any_of(m_building.begin(), m_building.end(),
                        [&name](const std::string* building) { return *building == name; })) {
            platform::log("behaviour tree %s: reference to %s skipped: it refers back to itself\n",
                          m_tree.c_str(), name.c_str());
            return;
        }
        if (depth + 1 > BehaviorTreeBuilder::kMaxDepth) {
            Stop("nested deeper than the build allows");
            return;
        }
        Expand(name, slot, depth + 1);
    }

    void Stop(const char* why)
    {
        if (!m_stopped)
            platform::log("behaviour tree %s: not built: %s\n", m_tree.c_str(), why);
        m_stopped = true;
    }

    const PXBehaviorManager& m_designs;
    const std::string& m_tree;
    // Designs being expanded, outermost first: names held by the caller and the designs, which
    // outlive the build.
    std::vector<const std::string*> m_building;
    int m_visits = 0;
    bool m_stopped = false;
};

} // namespace

std::unique_ptr<BTNode> BehaviorTreeBuilder::CreateBehaviorNode(const PXBehaviorManager& designs,
                                                                const std::string& name)
{
    std::unique_ptr<BTNode> root;
    Slot slot{nullptr, &root, nullptr};
    Build build(designs, name);
    build.Expand(name, slot, 0);
    // A tree cut short would run a design nobody wrote.
    if (build.Stopped())
        root.reset();
    return root;
}

bool BehaviorTreeBuilder::CreateBehaviorTree(const PXBehaviorManager& designs, const std::string& name,
                                             Behavior& behavior, std::unique_ptr<BTNode>& root)
{
    behavior.Uninstall();
    root = CreateBehaviorNode(designs, name);
    behavior.Install(root.get());
    return root != nullptr;
}
