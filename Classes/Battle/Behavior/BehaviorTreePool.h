#pragma once
// Built behaviour trees kept for reuse, one shelf per design name. A unit born in the middle of
// a battle takes a kept tree of its design instead of building one node by node, and gives it
// back when it lets it go; a taken tree has every kept task put back to the state it had when
// made, so it runs exactly as a fresh build.
//
// The pool belongs to the owner of the units (a character manager) and dies with it. It is
// emptied whenever the designs it builds from change (PXBehaviorManager clears the pools that
// took trees from it when a design is added or the designs are cleared), and a tree taken
// before that is deleted instead of kept when it comes back.

#include "BTNode.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class PXBehaviorManager;

class BehaviorTreePool : public std::enable_shared_from_this<BehaviorTreePool> {
public:
    using Tree = std::unique_ptr<PX::AI::BehaviorTree::BTNode>;
    using Shelf = std::vector<Tree>;

    // Where a taken tree goes back to; empty for a tree that did not come from a pool. Safe to
    // keep past the pool's end: giving back to a pool that is gone deletes the tree.
    struct Lease {
        std::weak_ptr<BehaviorTreePool> pool;
        Shelf* shelf = nullptr;
        uint64_t generation = 0;
    };

    BehaviorTreePool() = default;
    BehaviorTreePool(const BehaviorTreePool&) = delete;
    BehaviorTreePool& operator=(const BehaviorTreePool&) = delete;

    // A tree of the design of that name: a kept one made fresh again, else a new build from
    // the designs. Null (and an empty lease) when the design cannot be built. Taking from
    // other designs than last time empties the pool first. The pool must be owned by a
    // shared_ptr.
    Tree Take(PXBehaviorManager& designs, const std::string& name, Lease& lease);
    // The lease's tree back, kept for the next Take of its design; deleted when it came from
    // no pool, from a pool that is gone, or from before the pool was last emptied. The lease
    // ends empty.
    static void GiveBack(Tree tree, Lease& lease);

    // Deletes every kept tree; trees out on lease are deleted when they come back.
    void Clear();
    // Trees kept for the design of that name.
    size_t KeptCount(const std::string& name) const;

private:
    void Keep(Tree tree, const Lease& lease);

    mutable std::mutex m_mutex;
    std::map<std::string, Shelf, std::less<>> m_shelves;
    uint64_t m_generation = 0;
    // The designs the pool is registered with; compared only, never followed.
    const PXBehaviorManager* m_designs = nullptr;
};
