#include "BehaviorTreePool.h"

#include "BehaviorTreeBuilder.h"
#include "PXBehaviorManager.h"

BehaviorTreePool::Tree BehaviorTreePool::Take(PXBehaviorManager& designs, const std::string& name,
                                              Lease& lease)
{
    lease = Lease();
    bool registerWithDesigns = false;
    uint64_t generation = 0;
    Tree tree;
    std::vector<Shelf> staleShelves;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_designs != &designs) {
            // Trees of other designs must not be handed out for these.
            for (auto& entry : m_shelves)
                staleShelves.push_back(std::move(entry.second));
            m_shelves.clear();
            ++m_generation;
            m_designs = &designs;
            registerWithDesigns = true;
        }
        generation = m_generation;
        auto it = m_shelves.find(name);
        if (it != m_shelves.end() && !it->second.empty()) {
            tree = std::move(it->second.back());
            it->second.pop_back();
            lease.shelf = &it->second;
        }
    }
    staleShelves.clear();
    if (registerWithDesigns)
        designs.WatchTreePool(shared_from_this());
    if (tree) {
        tree->ResetTasks();
    } else {
        tree = BehaviorTreeBuilder::CreateBehaviorNode(designs, name);
        if (!tree)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (generation != m_generation)
            return tree; // emptied meanwhile: this tree is not kept
        lease.shelf = &m_shelves.try_emplace(name).first->second;
    }
    lease.pool = weak_from_this();
    lease.generation = generation;
    return tree;
}

void BehaviorTreePool::GiveBack(Tree tree, Lease& lease)
{
    if (tree && lease.shelf != nullptr) {
        if (std::shared_ptr<BehaviorTreePool> pool = lease.pool.lock())
            pool->Keep(std::move(tree), lease);
    }
    lease = Lease();
    // a tree not kept is deleted here, as `tree` goes
}

void BehaviorTreePool::Keep(Tree tree, const Lease& lease)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (lease.generation != m_generation)
        return; // the shelf went with the designs it was built from
    lease.shelf->push_back(std::move(tree));
}

void BehaviorTreePool::Clear()
{
    std::map<std::string, Shelf, std::less<>> kept;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        kept.swap(m_shelves);
        ++m_generation;
    }
}

size_t BehaviorTreePool::KeptCount(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_shelves.find(name);
    return it != m_shelves.end() ? it->second.size() : 0;
}
