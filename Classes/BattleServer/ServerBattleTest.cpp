#include "ServerBattleTest.h"

#include <algorithm>

#include "CServerGameMap.h"
#include "ConstConfig.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCamera.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceCmdMgr.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Log.h"
#include "PXLevelData.h"
#include "ProcessDataGuard.h"

std::mutex ServerBattleTest::s_instanceMutex;
ServerBattleTest* ServerBattleTest::_instance = nullptr;
std::atomic<int> ServerBattleTest::s_taskCounter{0};

namespace {

// The frame rate the step cap is counted in; the constants' own fallback when they are unread.
int64_t CapFramesPerSecond()
{
    return GCONST.CURRENTFRAMEPERSECOND > 0 ? GCONST.CURRENTFRAMEPERSECOND : 30;
}

} // namespace

// ---------------------------------------------------------------- lifetime

ServerBattleTest* ServerBattleTest::GetInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (_instance == nullptr)
        _instance = new ServerBattleTest();
    return _instance;
}

void ServerBattleTest::DestroyInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (_instance == nullptr)
        return;
    delete _instance;
    _instance = nullptr;
}

ServerBattleTest::ServerBattleTest()
{
    // The magic definitions every battle casts from (read on the creating thread, before any
    // worker runs).
    InterfaceMagicSpriteMgr::init();
    // New tasks take their seed from the headless map's stream (the record's full constructor);
    // PushNewTask reads it under m_seedMutex, which the worker holds while it reseeds.
    BattleAsynStruct::SetHeadlessRandom(&g_ServerGameMap.GetMapRandom());
}

ServerBattleTest::~ServerBattleTest()
{
    {
        // Under the task mutex: the worker either sees the flag before it waits or is woken.
        std::lock_guard<std::mutex> lock(m_taskMutex);
        m_quit = true;
    }
    m_wakeUp.notify_all();
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        if (m_worker.joinable())
            m_worker.join();
    }
    BattleAsynStruct::SetHeadlessRandom(nullptr);
}

void ServerBattleTest::StartWorkerLocked(bool continueLoadedBattle)
{
    // The worker lives until the runner is destroyed, so a joinable thread is a running one.
    if (m_worker.joinable())
        return;
    m_worker = std::thread(&ServerBattleTest::WorkerMain, this, continueLoadedBattle);
}

// ---------------------------------------------------------------- queues

int ServerBattleTest::PushSingleTask(std::unique_ptr<BattleAsynStruct> task)
{
    if (!task)
        return 0;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        StartWorkerLocked(false);
    }
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        m_tasks.push_back(std::move(task));
    }
    m_wakeUp.notify_one();
    return kTaskQueued;
}

int ServerBattleTest::PushNewTask(int battleType, int copyId, int playerLevel, int castleNumber, int mentorLevel,
                                  int mentorId, int mentorTimes, int weatherId,
                                  const std::vector<PXPlayerData>& players, const std::vector<int>& buffIds,
                                  int luckLeft, int luckRight, std::string& seedText,
                                  const std::map<int, int>& formationPos0, const std::map<int, int>& formationPos1,
                                  const std::map<int, AttrDetail>& formationProp0,
                                  const std::map<int, AttrDetail>& formationProp1, BattleResultCallback callback)
{
    const int id = s_taskCounter.fetch_add(1);
    std::unique_ptr<BattleAsynStruct> task;
    {
        std::lock_guard<std::mutex> lock(m_seedMutex);
        task = std::make_unique<BattleAsynStruct>(id, battleType, copyId, playerLevel, castleNumber, mentorLevel,
                                                  mentorId, mentorTimes, weatherId, players, buffIds, luckLeft,
                                                  luckRight, seedText, formationPos0, formationPos1, formationProp0,
                                                  formationProp1, std::move(callback));
    }
    PushSingleTask(std::move(task));
    return id + 1;
}

int ServerBattleTest::GetResult()
{
    std::unique_ptr<BattleResult> result;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        if (m_results.empty())
            return 0;
        result = std::move(m_results.front());
        m_results.pop_front();
    }
    // Outside the lock: a callback may push new tasks or ask for the next result.
    if (result->callback)
        result->callback(*result, std::string());
    return 1;
}

bool ServerBattleTest::AsynContinueBattle()
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_worker.joinable()) {
        platform::log("ServerBattleTest: a worker already runs; the loaded battle is not continued");
        return false;
    }
    StartWorkerLocked(true);
    return true;
}

size_t ServerBattleTest::PendingResults()
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    return m_results.size();
}

size_t ServerBattleTest::PendingTasks()
{
    std::lock_guard<std::mutex> lock(m_taskMutex);
    return m_tasks.size();
}

void ServerBattleTest::PushResult(std::unique_ptr<BattleResult> result)
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_results.push_back(std::move(result));
}

// ---------------------------------------------------------------- the worker

void ServerBattleTest::WorkerMain(bool continueLoadedBattle)
{
    // A continuation worker becomes the task worker afterwards, so tasks pushed while it ran are
    // not left waiting and the two never run at once.
    if (continueLoadedBattle)
        DoContinueBegin();
    AsynWholeBattle();
}

void ServerBattleTest::AsynWholeBattle()
{
    for (;;) {
        std::unique_ptr<BattleAsynStruct> task;
        {
            std::unique_lock<std::mutex> lock(m_taskMutex);
            m_wakeUp.wait(lock, [this] { return m_quit || !m_tasks.empty(); });
            if (m_quit)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        std::unique_ptr<BattleResult> result = DoFightBegin(*task);
        if (m_quit)
            return; // interrupted: nobody will collect it
        result->taskId = static_cast<int64_t>(task->_taskID);
        result->callback = std::move(task->_callback);
        task.reset();
        PushResult(std::move(result));
    }
}

std::unique_ptr<BattleResult> ServerBattleTest::DoFightBegin(BattleAsynStruct& task)
{
    auto result = std::make_unique<BattleResult>();
    const ProcessDataGuard::BattleScope readOnly;
    // A continued battle is left on the map as it ended, for whoever loaded it; the next
    // record's set-up must not inherit it (its live magic, its units' level end, the luck).
    if (m_continuedBattleOnMap) {
        m_continuedBattleOnMap = false;
        BattleEnd();
    }
    std::string reason;
    if (!BatteleInit(task, reason)) {
        result->result = BattleResult::kNotSetUp;
        result->text = reason;
        // Whatever the failed set-up left (the copy's luck, a loaded level) must not reach the
        // next battle.
        BattleEnd();
        return result;
    }
    const bool ended = RunLoadedBattle();
    SaveBattleInfo(*result);
    if (!ended)
        MarkStepCapReached(*result);
    BattleEnd();
    return result;
}

void ServerBattleTest::DoContinueBegin()
{
    auto result = std::make_unique<BattleResult>();
    {
        const ProcessDataGuard::BattleScope readOnly;
        const bool ended = RunLoadedBattle();
        if (m_quit)
            return;
        SaveBattleInfo(*result);
        if (!ended)
            MarkStepCapReached(*result);
        m_continuedBattleOnMap = true;
    }
    PushResult(std::move(result));
}

void ServerBattleTest::MarkStepCapReached(BattleResult& result) const
{
    result.result = BattleResult::kStepCapReached;
    result.endCode = 0;
    char text[96];
    std::snprintf(text, sizeof text, "no end condition met within %u steps", m_stepCap);
    result.text = text;
}

bool ServerBattleTest::RunLoadedBattle()
{
    CServerGameMap& map = g_ServerGameMap;
    m_stepCap = StepCapOf(map.GetLevelData());
    while (!BattleLoop()) {
        if (m_quit || map.GetMapSuperFrames() >= m_stepCap)
            return false;
    }
    return true;
}

uint32_t ServerBattleTest::StepCapOf(const PXLevelData& level)
{
    const int64_t fps = CapFramesPerSecond();
    const int64_t seconds = level.failtime > 0 ? std::min<int64_t>(int64_t(level.failtime) * 2, INT32_MAX)
                                               : int64_t(kMaxBattleSeconds);
    const int64_t steps = std::max<int64_t>(seconds, 1) * fps;
    return static_cast<uint32_t>(std::min<int64_t>(steps, UINT32_MAX));
}

// ---------------------------------------------------------------- one battle

bool ServerBattleTest::BatteleInit(BattleAsynStruct& task, std::string& reason)
{
    CServerGameMap& map = g_ServerGameMap;
    char text[160];
    // 1. The level of the copy.
    if (!map.SetInLevel(task._battleType, task._copyId, task._playerLvl, task._castleNum, 0)) {
        std::snprintf(text, sizeof text, "copy %d (battle type %d) is unknown", task._copyId, task._battleType);
        reason = text;
        return false;
    }
    if (!map.IsInLevel()) {
        reason = "the record names no level (battle type 0)";
        return false;
    }
    // 2. Map file, camera, level file.
    if (!map.StartPrepare()) {
        std::snprintf(text, sizeof text, "the map or the level file of copy %d cannot be read", task._copyId);
        reason = text;
        return false;
    }
    // 3. The battle input.
    map.GetPlayers() = task._playerData;
    for (int side = 0; side < 2; ++side) {
        map.GetFormationPos(side) = task._formationPos[side];
        map.GetFormationProperty(side) = task._formationProperty[side];
    }
    map.MergeAttrByFormation();
    // 4. Mentor, weather, luck, battle-wide buffs.
    map.SetMingShiData(task._mingshiLvl, task._mingshiId, task._mingshiTimes);
    map.SetWeatherID(task._weatherID);
    map.AddLuckyOfSide(0, task._luckyData_left);
    map.AddLuckyOfSide(1, task._luckyData_right);
    for (int buffId : task._buffList)
        map.AddBattelBuff(buffId);
    // 5. The level starts, its stream seeded from the record's seed text: a headless battle must
    // replay the client battle the record came from.
    {
        std::lock_guard<std::mutex> lock(m_seedMutex);
        map.SetRandomSeedText(task._randomSeed);
        map.SetLevelStart(true);
    }
    return true;
}

bool ServerBattleTest::BattleLoop()
{
    CServerGameMap& map = g_ServerGameMap;
    // 1. Commands queued for this step.
    g_ServerCmdMgr.DealAllCommands(map);
    // 2. Battle-speed steps; a speed below 1 still steps once, so every loop makes progress.
    const int speed = std::max(map.GetSpeed(), 1);
    for (int i = 0; i < speed; ++i)
        if (RunStep(map))
            return true;
    return false;
}

bool ServerBattleTest::RunStep(CServerGameMap& map)
{
    map.AddMapSuperFrames();
    const bool logicAdvanced = !map.IsLinkSkillPause();
    if (logicAdvanced)
        map.AddMapLogicFrames();
    if (!map.IsLevelStart())
        return false;
    map.ResetAnimFrameOffset();
    if (logicAdvanced && !map.IsLevelPause()) {
        if (!map.IsHeiPing())
            PrepareUpdate(map);
        if (!map.IsHeiPing() && !map.IsEveryoneIdle(true) && !map.IsLinkSkillPause())
            map.AddMapLevelFrames();
        map.GetFitCamera()->Update();
        map.Update(true);
        map.GetFitCharMgr()->Update(true);
        map.GetFitBuffMgr()->UpdateBuff();
        map.GetServerMagicMgr()->Update(true);
    }
    return map.IsLogicLevelEnd();
}

void ServerBattleTest::PrepareUpdate(CServerGameMap& map)
{
    const PXMapTmxData& tmx = map.GetMapTmxData();
    if (tmx.fixCenter)
        return;
    InterfaceCamera* camera = map.GetFitCamera();
    const int32_t low = std::min(tmx.centerLeft, tmx.centerRight);
    const int32_t high = std::max(tmx.centerLeft, tmx.centerRight);
    const int32_t centre = std::clamp(camera->GetX(), low, high);
    const int32_t half = GCONST.CAMERAWIDTH / 2;
    camera->SetValidRange(centre - half, centre + half, centre);
}

void ServerBattleTest::SaveBattleInfo(BattleResult& result)
{
    CServerGameMap& map = g_ServerGameMap;
    map.OutputBattleShot(result);
    for (int side = 0; side < 2; ++side)
        for (const auto& entry : map.GetStatistics_HeroDamage(side)) {
            const int64_t damage = entry.second;
            result.HeroesOfSide(side)[entry.first].damage = static_cast<int32_t>(
                std::clamp<int64_t>(damage, INT32_MIN, INT32_MAX));
        }
    result.result = map.GetLevelResult();
    result.endCode = map.GetLevelEndCode();
    result.levelFrames = map.GetMapLevelFrames();
    result.steps = map.GetMapSuperFrames();
}

void ServerBattleTest::BattleEnd()
{
    CServerGameMap& map = g_ServerGameMap;
    map.GetServerCharMgr()->OnLevelEnd();
    // The level end finishes the live magic before it empties the magic skeleton pool; what
    // is left here is the definitions' bookkeeping.
    map.SetLevelStart(false);
    map.GetFitMagicSpriteMgr()->FinishAllMagic();
}
