// One frame of a machine screen as the player runs it: the scene built from its data, auto-spin
// on, so the reels, win lines, alerts and panels all take their turn over the measured frames.
// What a frame costs decides how much of a desktop's (or a soak's) time the game takes.
// Beside it: an idle machine (nothing moving but the screen's own animations), and the same
// machine under an EPIC big-win celebration (rays, beating title, count-up, coin shower), which
// should cost no more than twice the idle frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Scenes.h"
#include "core/CSBigWin.h"
#include "core/CSReels.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Assets.h"

namespace {

enum class Play { AutoSpin, Idle, Celebration };

// `drawn`: each frame is also drawn offscreen at 540 x 960, as a small window would show it.
void BM_MachineFrame(benchmark::State& state, const char* machine, Play play, bool drawn = false) {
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
    auto* reels = engine::FindObjectOfType<CSReels>();
    if (reels && play == Play::AutoSpin) reels->SetAutoSpin(true);
    CSBigWin* bigWin = reels ? reels->bigWin.get() : nullptr;
    // A win of a hundred bets at a bet of 100; shown again whenever it has closed, so every
    // measured frame has the celebration (and its full shower, after the first seconds) on screen.
    const auto celebrate = [&] {
        if (bigWin && !bigWin->tier()) bigWin->Celebrate(10000.0f, 100.0f);
    };
    if (play == Play::Celebration) {
        if (!bigWin) {
            state.SkipWithError("the machine has no celebration");
            return;
        }
        celebrate();
        for (int i = 0; i < 240; ++i) engine::Engine::step(1.0f / 60.0f);
    }
    std::unique_ptr<engine::Renderer> renderer;
    if (drawn) {
        std::string error;
        renderer = engine::Renderer::CreateOffscreen(540, 960, &error);
        if (!renderer) {
            state.SkipWithError(error.c_str());
            return;
        }
        renderer->Render();  // the pictures' first rasterising is not a frame's cost
    }
    for (auto _ : state) {
        if (play == Play::Celebration) celebrate();
        engine::Engine::step(1.0f / 60.0f);
        if (renderer) renderer->Render();
    }
    renderer.reset();
    engine::Engine::Reset();
    engine::DataFolder::SetOverride({});
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_MachineFrame, Zombieland, "Zombieland", Play::AutoSpin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, LuckyFarm, "LuckyFarm", Play::AutoSpin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, SevenSlots, "SevenSlots", Play::AutoSpin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, ZombielandIdle, "Zombieland", Play::Idle, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, ZombielandCelebration, "Zombieland", Play::Celebration, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, ZombielandIdleDrawn, "Zombieland", Play::Idle, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, ZombielandCelebrationDrawn, "Zombieland", Play::Celebration, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, LuckyFarmIdle, "LuckyFarm", Play::Idle, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, LuckyFarmCelebration, "LuckyFarm", Play::Celebration, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, LuckyFarmIdleDrawn, "LuckyFarm", Play::Idle, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, LuckyFarmCelebrationDrawn, "LuckyFarm", Play::Celebration, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, SevenSlotsIdle, "SevenSlots", Play::Idle, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, SevenSlotsCelebration, "SevenSlots", Play::Celebration, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, SevenSlotsIdleDrawn, "SevenSlots", Play::Idle, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MachineFrame, SevenSlotsCelebrationDrawn, "SevenSlots", Play::Celebration, true)->Unit(benchmark::kMicrosecond);

}  // namespace
