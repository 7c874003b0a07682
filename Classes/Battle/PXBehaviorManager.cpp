#include "PXBehaviorManager.h"

PXBehaviorManager g_behaviorMgr;

PXBehaviorManager::~PXBehaviorManager() = default;

int PXBehaviorManager::LoadBehaviorFile()
{
    Clear();
    return 0;
}

int PXBehaviorManager::LoadBehaviorFile(const std::string& /*path*/)
{
    return 0;
}

const Behavior_Tree_Root* PXBehaviorManager::GetRootByName(const std::string& name) const
{
    auto it = m_roots.find(name);
    return it != m_roots.end() ? it->second.get() : nullptr;
}

void PXBehaviorManager::Clear()
{
    m_roots.clear();
}

void PXBehaviorManager::AddRoot(std::unique_ptr<Behavior_Tree_Root> root)
{
    if (!root)
        return;
    const std::string name = root->GetName();
    m_roots[name] = std::move(root);
}
