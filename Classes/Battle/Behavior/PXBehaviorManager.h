#pragma once
// The registry of behaviour designs, keyed by tree name: "AIBehavior/filelist.xml" and every
// design it lists are read into it when the game is entered, and units build their own trees
// from it by name. One process-wide object, g_behaviorMgr, owned by the main thread: it is
// cleared and refilled at every game entry, which must not happen while a headless battle is
// building units from it.

#include "Behavior_Tree_Root.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BehaviorTreePool;

class PXBehaviorManager {
public:
    PXBehaviorManager() = default;
    ~PXBehaviorManager();
    PXBehaviorManager(const PXBehaviorManager&) = delete;
    PXBehaviorManager& operator=(const PXBehaviorManager&) = delete;

    // Empties the registry, then loads every design "AIBehavior/filelist.xml" lists. 0 when
    // the list has no root element (missing or unparsable), else 1 whatever the designs gave.
    int LoadBehaviorFile();
    // Loads one design file under its base name, replacing a design of the same name. 0 when
    // the file has no root element; 1 otherwise, even when it holds no design.
    int LoadBehaviorFile(const std::string& path);

    const Behavior_Tree_Root* GetRootByName(const std::string& name) const;
    // Destroys every design. Trees already built into units are their own and stay; the trees
    // kept by the watched pools are deleted.
    void Clear();

    // Takes a read design, destroying one of the same name.
    void AddRoot(std::unique_ptr<Behavior_Tree_Root> root);
    const std::map<std::string, std::unique_ptr<Behavior_Tree_Root>>& GetRoots() const { return m_roots; }

    // A pool that keeps trees built from these designs: it is emptied whenever a design is
    // added or the designs are cleared, since a design can be built into any other through a
    // reference. Pools that are gone are forgotten.
    void WatchTreePool(const std::shared_ptr<BehaviorTreePool>& pool);

private:
    void ClearTreePools();

    std::map<std::string, std::unique_ptr<Behavior_Tree_Root>> m_roots;
    std::mutex m_poolsMutex;
    std::vector<std::weak_ptr<BehaviorTreePool>> m_pools;
};

extern PXBehaviorManager g_behaviorMgr;
