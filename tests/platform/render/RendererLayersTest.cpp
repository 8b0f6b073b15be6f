// The renderer keeps the last frame and the unchanged bottom of the frame in textures and draws
// again only where calls changed. Whatever moves, fades, turns, appears or goes, each frame must
// have exactly the pixels a renderer drawing it whole from nothing gives: on SDL's software
// renderer, and on a GPU renderer (the browser's), which redraws a changed area alone.
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/render/RasterDiskCache.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// The logical screen.
constexpr int kW = 360, kH = 640;

// An output size: one pixel per unit, scaled down or up, letterboxed either way; offscreen
// (SDL's software renderer) or a GPU renderer's window.
struct Output {
    const char* name;
    int w, h;
    bool gpu = false;
};

// A window drawn by OpenGL ES 2 (as the browser's WebGL), through SDL's offscreen video driver
// and EGL, where the machine has a GL driver (Mesa's software one will do); null otherwise.
std::unique_ptr<Renderer> GpuWindow(int w, int h, std::string* error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "opengles2", 1);
    auto r = Renderer::CreateWindow("layers", w, h, error);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_RENDER_DRIVER");
    SDL_RendererInfo info{};
    if (r && (SDL_GetRendererInfo(r->sdlRenderer(), &info) != 0 || std::string(info.name) != "opengles2")) {
        if (error) *error = std::string("the renderer is ") + info.name;
        r.reset();
    }
    return r;
}

std::vector<Color> Pixels(Renderer& r) {
    std::vector<Color> out;
    const int w = r.outputWidth(), h = r.outputHeight();
    out.reserve(static_cast<std::size_t>(w) * h);
    if (r.offscreen()) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(r.ReadPixel(x, y));
        return out;
    }
    // A window's output read at once, letterbox bars included.
    SDL_Renderer* sdl = r.sdlRenderer();
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(sdl, &lw, &lh);
    SDL_RenderSetLogicalSize(sdl, 0, 0);
    std::vector<Uint32> px(static_cast<std::size_t>(w) * h);
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    SDL_RenderSetLogicalSize(sdl, lw, lh);
    for (Uint32 p : px)
        out.push_back({((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f, (p >> 24) / 255.0f});
    return out;
}

// Pixels that differ, with the first one's place.
std::string Differences(const std::vector<Color>& a, const std::vector<Color>& b, int width) {
    int count = 0, first = -1;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) {
            if (first < 0) first = static_cast<int>(i);
            ++count;
        }
    if (count == 0) return "";
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % width) + ", " +
           std::to_string(first / width) + ")";
}

class RendererLayersTest : public EngineTest, public testing::WithParamInterface<Output> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(kW, kH);
        Assets::SetRoot(SLOTS_SOURCE_DIR "/tests/data");
        RasterDiskCache::SetFolder({});  // nothing written to the user's cache
        camera = Object::Create("Main Camera")->AddComponent<Camera>();
        camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
        canvas = Object::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        Assets::SetRoot("assets");
        EngineTest::TearDown();
    }
    Object* Picture(const char* name, Rect r, const char* sprite, Object* parent = nullptr) {
        Object* o = CreateUIObject(name, parent ? parent : canvas);
        o->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height});
        if (sprite) o->AddComponent<Image>()->set_sprite(sprite);
        return o;
    }
    // Draws the frame with the kept renderer and with one drawing every frame whole on its
    // output; the pixels must be the same.
    void ExpectSameAsWhole(Renderer& kept, Renderer& whole, int frame) {
        kept.Render();
        whole.Render();
        EXPECT_EQ(Differences(Pixels(kept), Pixels(whole), kept.outputWidth()), "") << "frame " << frame;
        if (kept.lastFrame().redrawnAreas >= 0) ++partialFrames;
    }

    Camera* camera = nullptr;
    Object* canvas = nullptr;
    int partialFrames = 0;
};

}  // namespace

TEST_P(RendererLayersTest, EveryFrameHasThePixelsOfAWholeRedraw) {
    Picture("Background", {0, 0, kW, kH}, "ui/stripes.svg");
    Object* panel = Picture("Panel", {20, 330, 300, 190}, "ui/stripes.svg");
    panel->GetComponent<Image>()->set_color({1.0f, 0.8f, 0.9f, 0.7f});
    // A reel: a masked window with a strip moving through it.
    Object* window = Picture("Window", {40, 100, 277, 151}, nullptr);
    window->AddComponent<RectMask2D>();
    Object* strip = Picture("Strip", {0, -40, 277, 233}, "ui/stripes.svg", window);
    // A frame over part of the window and the panel, and a turning badge.
    Object* frame = Picture("Frame", {25, 230, 170, 140}, "ui/stripes.svg");
    frame->GetComponent<Image>()->set_color({1.0f, 1.0f, 1.0f, 0.5f});
    Object* badge = Picture("Badge", {250, 420, 81, 57}, "ui/stripes.svg");
    auto* label = Picture("Label", {30, 540, 300, 60}, nullptr)->AddComponent<Text>();
    label->fontSize = 40;
    label->set_text("WIN 0");
    Object* flash = Picture("Flash", {200, 20, 120, 50}, "ui/red.svg");
    flash->SetActive(false);

    std::string error;
    const Output& out = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's GL driver keeps allocations past its unloading, which LeakSanitizer reports as the
    // test's leaks; the sanitizer build checks the renderer on the offscreen outputs.
    if (out.gpu) GTEST_SKIP() << "the GL driver's own allocations read as leaks under the sanitizer";
#endif
    auto kept = out.gpu ? GpuWindow(out.w, out.h, &error) : Renderer::CreateOffscreen(out.w, out.h, &error);
    auto whole = out.gpu ? GpuWindow(out.w, out.h, &error) : Renderer::CreateOffscreen(out.w, out.h, &error);
    if (out.gpu && !(kept && whole)) GTEST_SKIP() << "no GL renderer here: " << error;
    ASSERT_TRUE(kept && whole) << error;
    whole->SetLayered(false);
    for (int i = 0; i < 14; ++i) {
        Engine::step(1.0f / 60.0f);
        RectTransform::Of(strip)->set_anchoredPosition({0.0f, -40.0f + 7.3f * static_cast<float>(i)});
        badge->set_localRotation(11.0f * static_cast<float>(i % 5));
        if (i % 4 == 3) label->set_text("WIN " + std::to_string(i * 125));
        if (i == 6) flash->SetActive(true);
        if (i == 9) flash->SetActive(false);
        if (i == 10) panel->GetComponent<Image>()->set_color({1.0f, 0.8f, 0.9f, 0.4f});
        if (i == 12) camera->backgroundColor = {0.3f, 0.1f, 0.1f, 1.0f};
        if (i == 12) panel->SetActive(false);
        ExpectSameAsWhole(*kept, *whole, i);
        if (HasFailure()) break;
    }
    EXPECT_GT(partialFrames, 6) << "most frames should redraw only where they changed";
}

INSTANTIATE_TEST_SUITE_P(Outputs, RendererLayersTest,
                         testing::Values(Output{"OnePerPixel", kW, kH}, Output{"Half", kW / 2, kH / 2},
                                         Output{"BarsAboveAndBelow", 300, 640}, Output{"BarsAtTheSides", 400, 600},
                                         Output{"Denser", kW * 5 / 4, kH * 5 / 4}, Output{"Gpu", kW, kH, true}),
                         [](const testing::TestParamInfo<Output>& p) { return std::string(p.param.name); });
