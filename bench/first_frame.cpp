// The lobby's first frame as a start in a window makes it: the scene built, a new renderer at
// the window's 540 x 960, every picture rasterised (or read back from the raster cache on disk,
// as on a second start) and the frame drawn.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/Scenes.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/render/RasterDiskCache.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Assets.h"

namespace {

void BM_FirstFrame(benchmark::State& state, bool diskCache) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "slots-bench-first-frame";
    std::filesystem::remove_all(folder);
    engine::DataFolder::SetOverride(folder / "data");
    engine::RasterDiskCache::SetFolder(diskCache ? (folder / "rasters").string() : std::string());
    engine::Assets::SetRoot(std::string(SLOTS_SOURCE_DIR) + "/assets");
    engine::AudioClips::SetFolder(std::string(SLOTS_BINARY_DIR) + "/assets/sounds");
    engine::Screen::SetSize(1080, 1920);
    auto frame = [] {
        engine::Engine::Reset();
        engine::Assets::ClearCache();
        engine::Random::Seed(1);
        app::RegisterScenes();
        engine::SceneManager::LoadScene("GameLobby");
        engine::Engine::step(1.0f / 60.0f);
        auto renderer = engine::Renderer::CreateOffscreen(540, 960);
        if (renderer) renderer->Render();
        return renderer && renderer->lastFrame().images > 0;
    };
    if (!frame()) state.SkipWithError("nothing drawn");  // a first run fills the disk cache
    for (auto _ : state) frame();
    engine::Engine::Reset();
    engine::RasterDiskCache::SetFolder({});
    engine::DataFolder::SetOverride({});
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_FirstFrame, Rasterise, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, DiskCache, true)->Unit(benchmark::kMillisecond);

}  // namespace
