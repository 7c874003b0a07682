// Whole headless battles through the runner, from a battle input record to its result: logic
// frames per second and battles per second of the one worker core, the heap a battle holds at
// its peak, and the allocations a battle makes (counted in every thread; the host only waits).
// Allocations on the worker are also counted by the step they fall in (the map's super frame),
// so the steps' own allocations show apart from the battle's set-up and its result: once the
// first kWarmUpSteps steps have grown the pools and scratch buffers, a step should allocate
// nothing.
// The record is the sample data's time-limit record (180 s, 5,400 logic frames) unless
// DAWNPIKE_BENCH_RECORD names another; the data folder is DAWNPIKE_SAMPLE_DATA or the build's
// sample data.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "BattleAsynStruct.h"
#include "CServerGameMap.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "Log.h"
#include "PXBehaviorManager.h"
#include "ServerBattleTest.h"

namespace {

std::atomic<int64_t> g_liveBytes{0};
std::atomic<int64_t> g_peakBytes{0};
std::atomic<int64_t> g_allocations{0};

// Allocations of the worker by the super frame they happened in. Only the worker writes
// (while a battle runs, the map is its alone); the bench reads after the result has come
// through the runner's result queue.
constexpr uint32_t kWarmUpSteps = 300;
constexpr uint32_t kMaxCountedFrames = 1u << 17;
std::atomic<bool> g_countByStep{false};
std::thread::id g_benchThread;
uint32_t* g_allocationsByFrame = nullptr;

void CountAllocation(void* p)
{
    if (p == nullptr)
        return;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_countByStep.load(std::memory_order_relaxed) && std::this_thread::get_id() != g_benchThread) {
        const uint32_t frame = g_ServerGameMap.GetMapSuperFrames();
        if (frame < kMaxCountedFrames)
            ++g_allocationsByFrame[frame];
    }
    const int64_t live = g_liveBytes.fetch_add(int64_t(malloc_usable_size(p)), std::memory_order_relaxed) +
                         int64_t(malloc_usable_size(p));
    int64_t peak = g_peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void CountRelease(void* p)
{
    if (p != nullptr)
        g_liveBytes.fetch_sub(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
}

} // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    CountAllocation(p);
    return p;
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    CountRelease(p);
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

std::string DataFolder()
{
    const char* env = std::getenv("DAWNPIKE_SAMPLE_DATA");
    return env != nullptr ? env : DAWNPIKE_BENCH_SAMPLE_DATA;
}

std::string RecordPath()
{
    const char* env = std::getenv("DAWNPIKE_BENCH_RECORD");
    return env != nullptr ? env : DataFolder() + "/battles/timeout.xml";
}

bool LoadData()
{
    static bool loaded = false;
    static bool ok = false;
    if (loaded)
        return ok;
    loaded = true;
    platform::setLogSink([](const std::string&) {});
    platform::FileUtils::GetInstance().setSearchPaths({DataFolder()});
    ok = GCONST.init() > 0;
    g_Config.init();
    ok = ok && g_behaviorMgr.LoadBehaviorFile() != 0;
    return ok;
}

// Processor time of the process less that of the calling thread: the runner's worker's time
// while the bench thread only waits.
double WorkerCpuSeconds()
{
    timespec process{};
    timespec self{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &self);
    return double(process.tv_sec - self.tv_sec) + double(process.tv_nsec - self.tv_nsec) * 1e-9;
}

// Runs one battle of the record and waits for its result (polling, so that the waiting thread
// takes next to no processor time from the worker).
BattleResult RunOne(const BattleAsynStruct& record)
{
    BattleResult out;
    bool done = false;
    auto task = std::make_unique<BattleAsynStruct>(record);
    task->_callback = [&](const BattleResult& result, const std::string&) {
        out = result;
        done = true;
    };
    ServerBattleTest* runner = ServerBattleTest::GetInstance();
    runner->PushSingleTask(std::move(task));
    while (!done)
        if (runner->GetResult() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    return out;
}

void BM_SampleBattle(benchmark::State& state)
{
    if (!LoadData()) {
        state.SkipWithError("the sample data cannot be read");
        return;
    }
    BattleAsynStruct record;
    if (!record.ReadInputToFile(RecordPath())) {
        state.SkipWithError("the battle record cannot be read");
        return;
    }
    RunOne(record); // the runner, its worker and the pools exist from here on

    static std::vector<uint32_t> byFrame(kMaxCountedFrames);
    g_allocationsByFrame = byFrame.data();
    g_benchThread = std::this_thread::get_id();
    int64_t stepAllocations = 0;
    uint64_t countedSteps = 0;

    double workerCpu = 0;
    uint64_t frames = 0;
    uint64_t steps = 0;
    int64_t battles = 0;
    int64_t allocations = 0;
    int64_t peakAboveIdle = 0;
    for (auto _ : state) {
        const int64_t idleBytes = g_liveBytes.load();
        g_peakBytes.store(idleBytes);
        const int64_t allocationsBefore = g_allocations.load();
        std::fill(byFrame.begin(), byFrame.end(), 0u);
        g_countByStep.store(true);
        const double cpuStart = WorkerCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const BattleResult result = RunOne(record);
        const auto end = std::chrono::steady_clock::now();
        workerCpu += WorkerCpuSeconds() - cpuStart;
        g_countByStep.store(false);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // The last step's frame also holds the result's and the clean-up's allocations.
        for (uint32_t step = kWarmUpSteps; step < result.steps && step < kMaxCountedFrames; ++step) {
            stepAllocations += byFrame[step];
            ++countedSteps;
        }
        frames += result.levelFrames;
        steps += result.steps;
        allocations += g_allocations.load() - allocationsBefore;
        peakAboveIdle = std::max(peakAboveIdle, g_peakBytes.load() - idleBytes);
        ++battles;
    }
    // The worker's own processor time (the process's less the waiting bench thread's), per battle.
    state.counters["worker_cpu_ms_per_battle"] = 1000.0 * workerCpu / double(battles > 0 ? battles : 1);
    state.counters["level_frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["steps_per_s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    state.counters["battles_per_s"] = benchmark::Counter(double(battles), benchmark::Counter::kIsRate);
    state.counters["steps_per_battle"] = double(steps) / double(battles > 0 ? battles : 1);
    state.counters["allocs_per_battle"] = double(allocations) / double(battles > 0 ? battles : 1);
    state.counters["allocs_per_step"] = double(allocations) / double(steps > 0 ? steps : 1);
    // Allocations inside the steps after the warm-up, per battle and per step: the goal is 0.
    state.counters["warm_step_allocs_per_battle"] = double(stepAllocations) / double(battles > 0 ? battles : 1);
    state.counters["allocs_per_warm_step"] =
        double(stepAllocations) / double(countedSteps > 0 ? countedSteps : 1);
    state.counters["peak_heap_bytes"] = double(peakAboveIdle);
    ServerBattleTest::DestroyInstance();
}
BENCHMARK(BM_SampleBattle)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
