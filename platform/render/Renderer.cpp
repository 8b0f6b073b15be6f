/*
 * Sets a renderer up, tears it down and carries the public calls to Impl. Both Create functions
 * give an Impl its SDL renderer, then run Init, which needs it for the caches, and wrap the
 * result; an early return leaves ~Impl to release what was made. Render draws a frame, Present
 * shows it in a window, and SavePNG and ReadPixel read the offscreen surface or a temporary
 * Capture of the window.
 */
#include "platform/render/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/render/RendererImpl.h"
#include "platform/ui/Assets.h"

namespace engine {

using namespace render_detail;

namespace {

// A window event may have set the output's size (even to the size it had) or shown it again:
// either can leave it cleared, so a kept frame is drawn whole once more.
int ForgetKeptFrame(void* userdata, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT) return 0;
    switch (e->window.event) {
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            static_cast<Renderer::Impl*>(userdata)->layerValid = false;
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

// Also runs on a half-built Impl, so handles may be null. The order matters: the event watch holds
// this pointer and goes first, textures and caches go before the renderer that made them, and the
// renderer before the window or surface it draws to.
Renderer::Impl::~Impl() {
    if (outputIsLayer) SDL_DelEventWatch(ForgetKeptFrame, this);
    layouts.clear();
    if (layer) SDL_DestroyTexture(layer);
    if (baseLayer) SDL_DestroyTexture(baseLayer);
    sprites.reset();
    texts.reset();
    if (dot) SDL_DestroyTexture(dot);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    // SDL_ttf counts its starts, so this balances the one TTF_Init and leaves other renderers'
    // fonts working.
    if (ttfStarted) TTF_Quit();
}

bool Renderer::Impl::Init(std::string* error) {
    if (TTF_Init() != 0) {
        if (error) *error = std::string("TTF_Init failed: ") + TTF_GetError();
        return false;
    }
    ttfStarted = true;
    SDL_RendererInfo info{};
    // Stays false when SDL cannot name the driver, so that calls are not taken as exactly clipped
    // without proof.
    clipsExact = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && SDL_strcmp(info.name, "software") != 0;
    // Linear filtering. SDL reads the hint when a texture is created, so it is set before the
    // caches and the dot.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    sprites = std::make_unique<SpriteCache>(renderer);
    texts = std::make_unique<TextCache>(renderer);
    MakeDot();
    return true;
}

// Makes a round white spot, opaque in the middle and fading to nothing at the rim. On failure dot
// stays null.
void Renderer::Impl::MakeDot() {
    constexpr int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres mapped to -1..1: x 0 gives -0.984 and x 63 gives 0.984, so the spot is
            // symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The square softens the fade: halfway out r is 0.5, a is 0.25 and the stored alpha
            // 63; beyond r = 1, in the corners, it is 0.
            const float a = Mathf::Clamp01(1.0f - r) * Mathf::Clamp01(1.0f - r);
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(a * 255.0f));
        }
    dot = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (dot) SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
}

void Renderer::Impl::UpdateLogicalSize() {
    // Set on a change alone, so code that alters SDL's logical size, as Capture does, must restore
    // it.
    if (logicalW != Screen::width() || logicalH != Screen::height()) {
        logicalW = Screen::width();
        logicalH = Screen::height();
        SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
    }
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    // The smaller scale is the one at which both sides fit; a zero scale becomes 1 because DrawGUI
    // divides by outScale.
    outScale = std::min(sx, sy);
    if (outScale <= 0) outScale = 1;
}


Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::CreateWindow(const std::string& title, int width, int height, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("no display available: ") + SDL_GetError();
        return nullptr;
    }
    // SDL's software renderer, presenting through the window system's shared memory: the frame
    // is drawn by the renderer's own layered path (cheap without a GPU, the same pixels as a
    // screenshot), and a window opens in a few milliseconds where a software GL driver takes a
    // tenth of a second to start and many threads to fill each frame. SDL_RENDER_DRIVER and
    // SDL_FRAMEBUFFER_ACCELERATION in the environment still choose otherwise.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!impl->Init(error)) return nullptr;
    impl->outputIsLayer = render_detail::OutputKeepsFrame(impl->renderer);
    // The watch keeps a raw pointer. It stays good because moving the unique_ptr does not move the
    // Impl, and ~Impl removes the watch.
    if (impl->outputIsLayer) SDL_AddEventWatch(ForgetKeptFrame, impl.get());
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!impl->surface) {
        if (error) *error = std::string("cannot create a surface: ") + SDL_GetError();
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        if (error) *error = std::string("cannot create a software renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::Render() { impl_->Render(); }

void Renderer::Present() {
    if (!impl_->surface) SDL_RenderPresent(impl_->renderer);
}

bool Renderer::SavePNG(const std::string& path) {
    // SDL batches its calls; without the flush the surface could lack the latest ones.
    SDL_RenderFlush(impl_->renderer);
    SDL_Surface* s = impl_->surface;
    SDL_Surface* captured = nullptr;
    // captured is set just when the surface is a copy, so the free below spares the offscreen
    // target.
    if (!s) s = captured = impl_->Capture();
    if (!s) {
        Debug::LogError("Screenshot failed: " + std::string(SDL_GetError()));
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Debug::LogError("Cannot write " + path + ": " + IMG_GetError());
    if (captured) SDL_FreeSurface(captured);
    return ok;
}

// Gives Color::clear() outside the output or after a failed capture. On a window every call copies
// the whole output, so reading many pixels is slow.
Color Renderer::ReadPixel(int x, int y) {
    SDL_RenderFlush(impl_->renderer);
    SDL_Surface* s = impl_->surface;
    SDL_Surface* captured = nullptr;
    if (!s) s = captured = impl_->Capture();
    Color out = Color::clear();
    if (s && x >= 0 && y >= 0 && x < s->w && y < s->h) {
        SDL_LockSurface(s);
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        const Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
        SDL_UnlockSurface(s);
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    if (captured) SDL_FreeSurface(captured);
    return out;
}

int Renderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}

int Renderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

bool Renderer::offscreen() const { return impl_->surface != nullptr; }
SDL_Window* Renderer::window() const { return impl_->window; }
SDL_Renderer* Renderer::sdlRenderer() const { return impl_->renderer; }

void Renderer::SetLayered(bool on) {
    impl_->layersEnabled = on;
    impl_->DropLayer();
}

void Renderer::ClearCache() {
    // The kept frame's calls name cached textures, so it goes first. Layouts go too, since their
    // picture widths came from Assets, which is emptied here as well.
    impl_->DropLayer();
    impl_->sprites->Clear();
    impl_->texts->Clear();
    impl_->layouts.clear();
    Assets::ClearCache();
}

const Renderer::Stats& Renderer::lastFrame() const { return impl_->stats; }

// No Present is needed, as the offscreen surface is itself the output. SavePNG just logs its
// failure, so error is filled in here.
bool RenderSceneToPNG(const std::string& path, int width, int height, std::string* error) {
    auto r = Renderer::CreateOffscreen(width, height, error);
    if (!r) return false;
    r->Render();
    if (!r->SavePNG(path)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
