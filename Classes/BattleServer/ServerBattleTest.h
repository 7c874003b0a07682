#pragma once
// The headless battle runner: battle input records queued from any thread, run one after the
// other on one worker thread over g_ServerGameMap from the level's first step to its end, and a
// BattleResult per record queued for the owner, who collects them (and runs their callbacks) on
// its own thread with GetResult.
//
// Threads: the queues are the only state shared with the worker; each has its own mutex. While
// the worker runs a battle, g_ServerGameMap and its managers belong to it alone, and the
// process-wide data (tables, constants, behaviour designs, magic definitions) is held read-only
// through ProcessDataGuard: a reload asked for meanwhile is refused with a log line.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BattleAsynStruct.h"
#include "BattleResult.h"

class CServerGameMap;
struct PXLevelData;

class ServerBattleTest {
public:
    // What PushSingleTask answers for a queued record (callers rely on the literal value).
    static constexpr int kTaskQueued = 1000;
    // A battle that reaches no end condition stops after this many steps without a fail time:
    // 30 minutes of logic frames at the constants' frame rate.
    static constexpr int kMaxBattleSeconds = 30 * 60;

    // Creates the runner on first use (any thread).
    static ServerBattleTest* GetInstance();
    // Stops the worker (inside a running battle too), frees the queues and the runner. Nothing
    // when no runner exists.
    static void DestroyInstance();

    // Queues a record; the runner owns it from then on. Null gives 0, else kTaskQueued. Starts
    // the worker when none runs.
    int PushSingleTask(std::unique_ptr<BattleAsynStruct> task);
    // Builds a record from the arguments (its seed text as the record's full constructor makes
    // it) with the next value of the process-wide task counter as its id, queues it and answers
    // the counter's new value (the id + 1).
    int PushNewTask(int battleType, int copyId, int playerLevel, int castleNumber, int mentorLevel, int mentorId,
                    int mentorTimes, int weatherId, const std::vector<PXPlayerData>& players,
                    const std::vector<int>& buffIds, int luckLeft, int luckRight, std::string& seedText,
                    const std::map<int, int>& formationPos0, const std::map<int, int>& formationPos1,
                    const std::map<int, AttrDetail>& formationProp0, const std::map<int, AttrDetail>& formationProp1,
                    BattleResultCallback callback);
    // Takes the oldest result: 0 when there is none. Otherwise its callback (if any) is called
    // on this thread with the result and an empty text, and the answer is 1.
    int GetResult();
    // Starts a worker that steps the battle already loaded on g_ServerGameMap to its end and
    // queues its result (task id 0, no callback); the worker then goes on taking tasks. False
    // (with a log line) when a worker already runs.
    bool AsynContinueBattle();

    // Results waiting to be collected, and records not yet taken by the worker.
    size_t PendingResults();
    size_t PendingTasks();

    // The most steps (super frames) one battle may take: twice the level's fail time when it
    // has one (pauses and black screens stop the level clock but not the steps), else
    // kMaxBattleSeconds; at least one second's worth. A battle that reaches it ends with
    // BattleResult::kStepCapReached.
    static uint32_t StepCapOf(const PXLevelData& level);

    // One step of the runner at speed 1 on `map` (queued commands are not dealt here): super and
    // logic frame +1; once the level has started, outside a pause, the camera's valid range, the
    // level frame, then the camera, the map, the characters, the buffs and the magic. True once
    // the logic level end is set.
    static bool RunStep(CServerGameMap& map);

private:
    ServerBattleTest();
    ~ServerBattleTest();

    // Starts the worker when none exists; caller holds m_threadMutex.
    void StartWorkerLocked(bool continueLoadedBattle);
    // The worker: optionally the loaded battle first, then tasks until the quit flag is set.
    void WorkerMain(bool continueLoadedBattle);
    void AsynWholeBattle();
    std::unique_ptr<BattleResult> DoFightBegin(BattleAsynStruct& task);
    void DoContinueBegin();
    // Steps the loaded battle until it ends, reaches the step cap or the runner quits. True when
    // it ended by a condition of its level.
    bool RunLoadedBattle();

    // The phases of one battle, in the order the runner calls them.
    bool BatteleInit(BattleAsynStruct& task, std::string& reason);
    bool BattleLoop();
    static void PrepareUpdate(CServerGameMap& map);
    void SaveBattleInfo(BattleResult& result);
    void BattleEnd();

    void PushResult(std::unique_ptr<BattleResult> result);
    // A battle stopped by the step cap: result code, end code 0 and the reason in the text.
    void MarkStepCapReached(BattleResult& result) const;

    static std::mutex s_instanceMutex;
    static ServerBattleTest* _instance;
    static std::atomic<int> s_taskCounter;

    // Set under m_taskMutex and read by the worker between steps.
    std::atomic<bool> m_quit{false};
    std::deque<std::unique_ptr<BattleAsynStruct>> m_tasks;
    std::deque<std::unique_ptr<BattleResult>> m_results;
    std::mutex m_taskMutex;
    std::mutex m_resultMutex;
    std::condition_variable m_wakeUp;
    // Guards m_worker: it is started and joined only under this lock.
    std::mutex m_threadMutex;
    std::thread m_worker;
    // Held while the worker reseeds the map's stream, and while a new task's seed is read from it.
    std::mutex m_seedMutex;
    uint32_t m_stepCap = 0;
    // Set when a continued battle has ended on the map without its BattleEnd (the map is left
    // as it ended); the worker ends it before it sets up the next record. Worker only.
    bool m_continuedBattleOnMap = false;
};
