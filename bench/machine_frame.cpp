// One frame of a machine screen as the player runs it: the scene built from its data, auto-spin
// on, so the reels, win lines, alerts and panels all take their turn over the measured frames.
// What a frame costs decides how much of a desktop's (or a soak's) time the game takes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/Scenes.h"
#include "core/CSReels.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Assets.h"

namespace {

void BM_MachineFrame(benchmark::State& state, const char* machine) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "slots-bench-machine-frame";
    std::filesystem::remove_all(folder);
    engine::Engine::Reset();
    engine::DataFolder::SetOverride(folder);
    engine::Assets::SetRoot(std::string(SLOTS_SOURCE_DIR) + "/assets");
    engine::AudioClips::SetFolder(std::string(SLOTS_BINARY_DIR) + "/assets/sounds");
    engine::Random::Seed(1);
    app::RegisterScenes();
    engine::SceneManager::LoadScene(machine);
    engine::Engine::step(1.0f / 60.0f);
    engine::Engine::step(1.0f / 60.0f);
    if (auto* reels = engine::FindObjectOfType<CSReels>()) reels->SetAutoSpin(true);
    for (auto _ : state) engine::Engine::step(1.0f / 60.0f);
    engine::Engine::Reset();
    engine::DataFolder::SetOverride({});
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_MachineFrame, Zombieland, "Zombieland")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, LuckyFarm, "LuckyFarm")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, SevenSlots, "SevenSlots")->Unit(benchmark::kMicrosecond);

}  // namespace
