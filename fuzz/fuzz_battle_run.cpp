// The headless runner's whole input path: a battle input record as the verification service
// receives it, read, queued, set up on the sample game data and played to its end (or to the
// step cap), one battle per input.
#include "BattleAsynStruct.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Log.h"
#include "PXBehaviorManager.h"
#include "ServerBattleTest.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

void LoadSampleData()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    platform::setLogSink([](const std::string&) {});
    platform::FileUtils::GetInstance().setSearchPaths({DAWNPIKE_FUZZ_SAMPLE_DATA});
    GCONST.init();
    g_Config.init();
    g_behaviorMgr.LoadBehaviorFile();
    std::atexit([] { ServerBattleTest::DestroyInstance(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadSampleData();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto task = std::make_unique<BattleAsynStruct>();
    if (!task->ReadInputData(text.c_str()))
        return 0;
    bool done = false;
    task->_callback = [&done](const BattleResult&, const std::string&) { done = true; };
    ServerBattleTest* runner = ServerBattleTest::GetInstance();
    runner->PushSingleTask(std::move(task));
    while (!done)
        if (runner->GetResult() == 0)
            std::this_thread::yield();
    return 0;
}
