// One 1080 x 1920 frame drawn by SDL's software renderer offscreen, as a player without GPU
// acceleration pays for it: the lobby, each machine idle and under auto-spin, and a level-up
// alert with its fireworks. Each iteration steps the game one frame (so the reels, win lines
// and sparks move) and draws it; the game's own step is a few microseconds of that. The
// "blended_px" counter is the area the frame blended, in output pixels (how many screens of
// pixel filling a frame costs, beside its time).
//
// The Window cases draw the same 1080 x 1920 screen into a window's output: the default
// 540 x 960 window and a letterboxed 720 x 1000 one, each with the kept layers ("Layered") and
// drawn whole every frame ("Whole", as before the layers worked at scaled outputs). A layered
// run ends by checking its last frame against a whole redraw, pixel for pixel.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/Scenes.h"
#include "core/CSReels.h"
#include "minigames/CSLevelUpAlert.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Assets.h"

namespace {

enum class Setup { Idle, AutoSpin, LevelUp };

struct Output {
    int w = 1080, h = 1920;
    bool layered = true;
};

// Pixels of the two renderers' last frames that differ.
long Differences(engine::Renderer& a, engine::Renderer& b) {
    long n = 0;
    for (int y = 0; y < a.outputHeight(); ++y)
        for (int x = 0; x < a.outputWidth(); ++x) n += a.ReadPixel(x, y) == b.ReadPixel(x, y) ? 0 : 1;
    return n;
}

void BM_RenderFrame(benchmark::State& state, const char* scene, Setup setup, Output out = {}) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "slots-bench-render-frame";
    std::filesystem::remove_all(folder);
    engine::Engine::Reset();
    engine::DataFolder::SetOverride(folder);
    engine::Assets::SetRoot(std::string(SLOTS_SOURCE_DIR) + "/assets");
    engine::AudioClips::SetFolder(std::string(SLOTS_BINARY_DIR) + "/assets/sounds");
    engine::Random::Seed(1);
    engine::Screen::SetSize(1080, 1920);
    app::RegisterScenes();
    engine::SceneManager::LoadScene(scene);
    constexpr float dt = 1.0f / 60.0f;
    for (int i = 0; i < 30; ++i) engine::Engine::step(dt);
    if (setup == Setup::AutoSpin)
        if (auto* reels = engine::FindObjectOfType<CSReels>()) reels->SetAutoSpin(true);
    if (setup == Setup::LevelUp) {
        auto* alert = engine::FindObjectOfType<CSLevelUpAlert>(true);
        if (!alert) {
            state.SkipWithError("no level-up alert in the scene");
            return;
        }
        alert->Appear(3, nullptr);
        for (int i = 0; i < 120; ++i) engine::Engine::step(dt);  // the board in, the sparks flying
    }
    std::string error;
    auto renderer = engine::Renderer::CreateOffscreen(out.w, out.h, &error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer->SetLayered(out.layered);
    renderer->Render();  // pictures rasterised and text laid out before the measured frames
    double blended = 0.0;
    for (auto _ : state) {
        engine::Engine::step(dt);
        renderer->Render();
        blended += renderer->lastFrame().blendedPixels;
    }
    state.counters["blended_px"] = benchmark::Counter(blended / static_cast<double>(state.iterations()));
    state.counters["draws"] = renderer->lastFrame().images + renderer->lastFrame().texts;
    if (out.layered && out.w != 1080) {
        auto whole = engine::Renderer::CreateOffscreen(out.w, out.h, &error);
        whole->SetLayered(false);
        whole->Render();
        if (const long n = Differences(*renderer, *whole); n != 0)
            state.SkipWithError((std::to_string(n) + " pixels differ from a whole redraw").c_str());
    }
    renderer.reset();
    engine::Engine::Reset();
    engine::DataFolder::SetOverride({});
    std::filesystem::remove_all(folder);
}

#define SLOTS_RENDER_CASE(name, scene, setup) \
    BENCHMARK_CAPTURE(BM_RenderFrame, name, scene, setup)->Unit(benchmark::kMillisecond)->MinTime(1.0)
SLOTS_RENDER_CASE(Lobby, "GameLobby", Setup::Idle);
SLOTS_RENDER_CASE(Zombieland, "Zombieland", Setup::Idle);
SLOTS_RENDER_CASE(ZombielandAutoSpin, "Zombieland", Setup::AutoSpin);
SLOTS_RENDER_CASE(LuckyFarm, "LuckyFarm", Setup::Idle);
SLOTS_RENDER_CASE(LuckyFarmAutoSpin, "LuckyFarm", Setup::AutoSpin);
SLOTS_RENDER_CASE(SevenSlots, "SevenSlots", Setup::Idle);
SLOTS_RENDER_CASE(SevenSlotsAutoSpin, "SevenSlots", Setup::AutoSpin);
SLOTS_RENDER_CASE(LevelUp, "LuckyFarm", Setup::LevelUp);

}  // namespace

// A window's output: the game's default window and a letterboxed one, layered and whole.
#define SLOTS_WINDOW_CASE(name, scene, setup)                                                                     \
    BENCHMARK_CAPTURE(BM_RenderFrame, name##Window540x960Whole, scene, setup, Output{540, 960, false})            \
        ->Unit(benchmark::kMillisecond)                                                                           \
        ->MinTime(1.0);                                                                                           \
    BENCHMARK_CAPTURE(BM_RenderFrame, name##Window540x960Layered, scene, setup, Output{540, 960, true})           \
        ->Unit(benchmark::kMillisecond)                                                                           \
        ->MinTime(1.0);                                                                                           \
    BENCHMARK_CAPTURE(BM_RenderFrame, name##Window720x1000Whole, scene, setup, Output{720, 1000, false})          \
        ->Unit(benchmark::kMillisecond)                                                                           \
        ->MinTime(1.0);                                                                                           \
    BENCHMARK_CAPTURE(BM_RenderFrame, name##Window720x1000Layered, scene, setup, Output{720, 1000, true})         \
        ->Unit(benchmark::kMillisecond)                                                                           \
        ->MinTime(1.0)
namespace {
SLOTS_WINDOW_CASE(Lobby, "GameLobby", Setup::Idle);
SLOTS_WINDOW_CASE(ZombielandAutoSpin, "Zombieland", Setup::AutoSpin);
SLOTS_WINDOW_CASE(LuckyFarmAutoSpin, "LuckyFarm", Setup::AutoSpin);
SLOTS_WINDOW_CASE(SevenSlotsAutoSpin, "SevenSlots", Setup::AutoSpin);
SLOTS_WINDOW_CASE(LevelUp, "LuckyFarm", Setup::LevelUp);
}  // namespace
