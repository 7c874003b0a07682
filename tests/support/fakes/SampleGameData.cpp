#include "SampleGameData.h"

#include <cstdlib>

#include "CServerMagicSkeleton.h"
#include "CServerProxyAnimation.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "InterfaceMagicSpriteMgr.h"
#include "PXBehaviorManager.h"

namespace testsupport {

std::string LoadSampleGameData(SampleData what)
{
    const char* dir = std::getenv("DAWNPIKE_SAMPLE_DATA");
    if (dir == nullptr)
        return "";
    platform::FileUtils::GetInstance().reset();
    platform::FileUtils::GetInstance().setSearchPaths({dir});
    GCONST.Reset();
    g_Config.Reset();
    GCONST.init();
    g_Config.preInit();
    g_Config.init();
    if (what == SampleData::kBattleData) {
        g_behaviorMgr.LoadBehaviorFile();
        InterfaceMagicSpriteMgr::init();
    }
    return dir;
}

void UnloadSampleGameData()
{
    InterfaceMagicSpriteMgr::Clear();
    CServerMagicSkeleton::ClearPool();
    CServerProxyAnimation::ClearMetaData();
    g_behaviorMgr.Clear();
    g_Config.Reset();
    GCONST.Reset();
    platform::FileUtils::GetInstance().reset();
}

} // namespace testsupport
