// One save of the game record (10 timers) into a temporary folder: encode + atomic write.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "economy/CSGameData.h"
#include "economy/CSSaveFile.h"

namespace {

// Builds the same kind of record for the three benchmarks below. The index goes into both the key
// and the date: with count 10 the keys run from timer0 to timer9 and the dates from installDate to
// nine minutes after it.
CSGameData RecordWithTimers(int count) {
    CSGameData d;
    d.coins = 98765.25f;
    d.level = 12;
    d.selectedTheme = "LuckyFarm";
    for (int i = 0; i < count; ++i) {
        const std::string key = "timer" + std::to_string(i);
        d.timers.emplace(key, CSTimerData(d.installDate.AddMinutes(i), engine::TimeSpan::FromMinutes(30), key));
    }
    return d;
}

void BM_SaveRecordAtomically(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time from writing into, and at the end
    // deleting, each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("slots-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    CSSaveFile file(folder);
    const CSGameData record = RecordWithTimers(10);
    for (auto _ : state) {
        if (!file.Save(record)) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveRecordAtomically)->Unit(benchmark::kMicrosecond);

void BM_EncodeRecord(benchmark::State& state) {
    // Built before the loop, so that only the encoding is timed.
    const CSGameData record = RecordWithTimers(10);
    for (auto _ : state) benchmark::DoNotOptimize(record.ToNrbf());
}
BENCHMARK(BM_EncodeRecord)->Unit(benchmark::kMicrosecond);

void BM_DecodeRecord(benchmark::State& state) {
    // Encoded once, outside the timed loop.
    const std::string bytes = RecordWithTimers(10).ToNrbf();
    for (auto _ : state) benchmark::DoNotOptimize(CSGameData::FromNrbf(bytes));
}
BENCHMARK(BM_DecodeRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
