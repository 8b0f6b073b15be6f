// slots-par's speed: spins per second on one core and on many, the exact sheet, and a billion
// spins of one machine on every core.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <thread>

#include "tools/par/ParExact.h"
#include "tools/par/ParSim.h"

namespace {

const par::Machine& MachineNamed(const std::string& name) {
    static std::map<std::string, par::Machine> machines;
    auto it = machines.find(name);
    if (it == machines.end()) it = machines.emplace(name, par::Machine::Load(name, SLOTS_SOURCE_DIR "/assets")).first;
    return it->second;
}

// Spins on one core with the full evaluation: window drawn, twenty lines judged, scatters
// counted, the spin's statistics recorded; with features, bonuses and free games played too.
// Items are whole games (a base spin with every bonus and free spin it starts); "windows" counts
// every window judged, free spins included.
void Spins(benchmark::State& state, const std::string& name, bool features) {
    const par::Machine& m = MachineNamed(name);
    const par::Bet bet = par::BetFor(m, 1);
    par::Rng rng(1, 0);
    par::SimStats stats;
    constexpr std::uint64_t kBatch = 1 << 16;
    for (auto _ : state) {
        par::PlaySpins(m, bet, rng, kBatch, par::Play{features, 0}, stats);
        benchmark::DoNotOptimize(stats.total.sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBatch));
    state.counters["windows"] = benchmark::Counter(static_cast<double>(stats.spins + stats.freeSpins), benchmark::Counter::kIsRate);
}
void BM_BaseSpins(benchmark::State& state, const char* name) { Spins(state, name, false); }
void BM_GameSpins(benchmark::State& state, const char* name) { Spins(state, name, true); }

// A run spread over `threads` workers, 2^22 spins a worker: items per second show the scaling.
void BM_Scaling(benchmark::State& state) {
    const par::Machine& m = MachineNamed("LuckyFarm");
    par::SimOptions o;
    o.threads = static_cast<int>(state.range(0));
    o.spins = (std::uint64_t{1} << 22) * static_cast<std::uint64_t>(o.threads);
    for (auto _ : state) benchmark::DoNotOptimize(par::Simulate(m, o).stats.total.sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(o.spins));
}
void ScalingArgs(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int t = 1; t < cores; t *= 2) b->Arg(t);
    b->Arg(cores);
}

void BM_ExactSheet(benchmark::State& state, const char* name) {
    const par::Machine& m = MachineNamed(name);
    for (auto _ : state) benchmark::DoNotOptimize(par::ComputeExact(m).totalReturn);
}

// One billion spins of the whole game on every core, once.
void BM_BillionSpins(benchmark::State& state) {
    const par::Machine& m = MachineNamed("LuckyFarm");
    par::SimOptions o;
    o.spins = 1'000'000'000;
    for (auto _ : state) benchmark::DoNotOptimize(par::Simulate(m, o).stats.total.sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(o.spins));
}

}  // namespace

BENCHMARK_CAPTURE(BM_BaseSpins, Zombieland, "Zombieland");
BENCHMARK_CAPTURE(BM_BaseSpins, LuckyFarm, "LuckyFarm");
BENCHMARK_CAPTURE(BM_BaseSpins, SevenSlots, "SevenSlots");
BENCHMARK_CAPTURE(BM_GameSpins, Zombieland, "Zombieland");
BENCHMARK_CAPTURE(BM_GameSpins, LuckyFarm, "LuckyFarm");
BENCHMARK_CAPTURE(BM_GameSpins, SevenSlots, "SevenSlots");
BENCHMARK(BM_Scaling)->Apply(ScalingArgs)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactSheet, Zombieland, "Zombieland")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactSheet, LuckyFarm, "LuckyFarm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactSheet, SevenSlots, "SevenSlots")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillionSpins)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
