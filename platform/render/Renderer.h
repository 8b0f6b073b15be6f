#pragma once
#include <memory>
#include <string>

#include "platform/engine/Math.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// Draws the live scene: the main camera's background, then every canvas (Canvas::Ordered, bottom
// first) with its objects in sibling order, each image and label in its rectangle with its
// rotation, scale, colour, effective canvas-group alpha and fill, and the particle effects.
// The frame is laid out in logical screen units (Screen::width() x Screen::height()) and scaled
// to the output, letterboxed when the aspect differs. One drawing path, two outputs:
//   - a window (resizable; the logical size keeps the portrait layout letterboxed);
//   - an offscreen surface of any pixel size, no display needed, saved as PNG.
// Pictures (SVG rasterised at the drawn size, PNG) and text textures are cached. A frame's draw
// calls are recorded first; the last frame and its unchanged bottom are kept in textures of the
// output's size (drawn with the output's scale and letterbox) and only what changed is drawn
// again, with the pixels a whole redraw gives. Opaque pictures at full alpha are drawn without
// blending.
class Renderer {
public:
    // Opens a window of the given size; null with `error` set when no display is available.
    static std::unique_ptr<Renderer> CreateWindow(const std::string& title, int width, int height,
                                                  std::string* error = nullptr);
    // A software renderer on a surface of the given pixel size.
    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height, std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame (does not show it).
    void Render();
    // Window: shows the drawn frame.
    void Present();
    // Writes the drawn frame as PNG; false (logged) on failure.
    bool SavePNG(const std::string& path);
    // Colour of an output pixel of the drawn frame (for checks).
    Color ReadPixel(int x, int y);

    int outputWidth() const;
    int outputHeight() const;
    bool offscreen() const;
    SDL_Window* window() const;
    SDL_Renderer* sdlRenderer() const;

    // Whether frames may be drawn over the kept last frame (on by default). Off, every frame is
    // drawn whole straight on the output: what checks and benchmarks compare the layers with.
    void SetLayered(bool on);

    // Forgets cached pictures and text (e.g. on SceneManager::UnloadUnusedAssets).
    void ClearCache();

    // What the last frame drew.
    struct Stats {
        int images = 0;
        int texts = 0;
        int particles = 0;
        int missing = 0;  // pictures drawn as placeholders
        // Area drawn with blending, in output pixels (each picture, label and spark counted
        // inside the clip it is drawn in).
        double blendedPixels = 0.0;
        // Areas drawn again over the kept last frame; -1 when the frame was drawn whole.
        int redrawnAreas = -1;
    };
    const Stats& lastFrame() const;

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Renders the current scene once to a PNG of the given size (an offscreen renderer made for the
// call). Returns false when drawing or saving fails.
bool RenderSceneToPNG(const std::string& path, int width, int height, std::string* error = nullptr);

// Tells a player who reads no terminal why the game stops before it starts: a message box on
// the desktop; nothing in the browser, whose page says it in its own words.
void ShowStartupError(const std::string& title, const std::string& text);

}  // namespace engine
