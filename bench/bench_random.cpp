// Words per second of the battle random stream: raw words, the float draws every roll uses, and
// seeding (once per level start and per replay).

#include "BattleRandom.h"

#include <benchmark/benchmark.h>

static void BM_RandomWords(benchmark::State& state)
{
    BattleRandom random;
    random.SetMapRandSeed("[123456789,987654321,555,7]");
    for (auto _ : state)
        benchmark::DoNotOptimize(random.NextWord());
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RandomWords);

static void BM_RandomFloat01(benchmark::State& state)
{
    BattleRandom random;
    random.SetMapRandSeed("[1,2,3]");
    for (auto _ : state)
        benchmark::DoNotOptimize(random.GetMapRand_0_1());
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RandomFloat01);

static void BM_RandomSeed(benchmark::State& state)
{
    BattleRandom random;
    for (auto _ : state) {
        random.SetMapRandSeed("[123456789,987654321,555,7]");
        benchmark::DoNotOptimize(random.NextWord());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RandomSeed);

BENCHMARK_MAIN();
