#include "PXBehaviorManager.h"

#include "BattleDataPath.h"
#include "BehaviorDesignReader.h"
#include "BehaviorTreePool.h"
#include "FileUtils.h"
#include "Log.h"
#include "ProcessDataGuard.h"
#include "XmlLoader.h"
#include "ZRFileUtils.h"

#include <algorithm>

PXBehaviorManager g_behaviorMgr;

namespace {

constexpr const char* kListFile = "AIBehavior/filelist.xml";
// Each list entry names a design file in this folder.
constexpr const char* kDesignFolder = "AIBehavior/";
constexpr const char* kListGroupElement = "behaviorfile";

// The text after the last "/" and before the last "." of the path. splitFileName answers that
// when the path has both; a bare file name, or one without an extension, is named by what it
// has.
std::string TreeNameOf(const std::string& path)
{
    std::string folder;
    std::string base;
    std::string ext;
    if (ZRFileUtils::splitFileName(path, folder, base, ext))
        return base;
    const size_t slash = path.rfind('/');
    base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

} // namespace

PXBehaviorManager::~PXBehaviorManager() = default;

int PXBehaviorManager::LoadBehaviorFile()
{
    const ProcessDataGuard::ReloadScope reload("behaviour designs reload");
    if (!reload.Granted())
        return 0;
    Clear();
    XmlLoader list;
    if (!list.LoadFromFile(kListFile))
        return 0;
    for (XmlElement group : list.Root().Children(kListGroupElement)) {
        for (XmlElement entry : group.Children()) {
            const std::string file = entry.Text();
            // The list arrives with resource updates: an entry may only name a file inside the
            // design folder.
            if (!BattleDataPath::IsSafePath(file) || platform::FileUtils::isAbsolutePath(file)) {
                platform::log("%s: entry \"%s\" refused: not a file inside %s\n", kListFile, file.c_str(),
                              kDesignFolder);
                continue;
            }
            LoadBehaviorFile(kDesignFolder + file);
        }
    }
    return 1;
}

int PXBehaviorManager::LoadBehaviorFile(const std::string& path)
{
    const ProcessDataGuard::ReloadScope reload("behaviour design load");
    if (!reload.Granted())
        return 0;
    XmlLoader doc;
    if (!doc.LoadFromFile(path))
        return 0;
    const std::string name = TreeNameOf(path);
    if (name.empty()) {
        platform::log("behaviour design %s: the file name gives no tree name, nothing added\n", path.c_str());
        return 0;
    }
    bool added = false;
    for (XmlElement element : doc.Root().Children()) {
        std::unique_ptr<Behavior_Tree_Root> root = BehaviorDesignReader::ReadBehavior(element, name, path);
        if (!root)
            continue;
        AddRoot(std::move(root));
        added = true;
    }
    if (!added)
        platform::log("behaviour design %s: no behaviour node, nothing added\n", path.c_str());
    return 1;
}

const Behavior_Tree_Root* PXBehaviorManager::GetRootByName(const std::string& name) const
{
    auto it = m_roots.find(name);
    return it != m_roots.end() ? it->second.get() : nullptr;
}

void PXBehaviorManager::Clear()
{
    const ProcessDataGuard::ReloadScope reload("behaviour designs clear");
    if (!reload.Granted())
        return;
    m_roots.clear();
    ClearTreePools();
}

void PXBehaviorManager::AddRoot(std::unique_ptr<Behavior_Tree_Root> root)
{
    if (!root)
        return;
    const std::string name = root->GetName();
    m_roots[name] = std::move(root);
    ClearTreePools();
}

void PXBehaviorManager::WatchTreePool(const std::shared_ptr<BehaviorTreePool>& pool)
{
    if (!pool)
        return;
    std::lock_guard<std::mutex> lock(m_poolsMutex);
    m_pools.erase(std::remove_if(m_pools.begin(), m_pools.end(),
                                 [&pool](const std::weak_ptr<BehaviorTreePool>& watched) {
                                     std::shared_ptr<BehaviorTreePool> alive = watched.lock();
                                     return !alive || alive == pool;
                                 }),
                  m_pools.end());
    m_pools.push_back(pool);
}

void PXBehaviorManager::ClearTreePools()
{
    std::lock_guard<std::mutex> lock(m_poolsMutex);
    for (const std::weak_ptr<BehaviorTreePool>& watched : m_pools) {
        if (std::shared_ptr<BehaviorTreePool> pool = watched.lock())
            pool->Clear();
    }
}
