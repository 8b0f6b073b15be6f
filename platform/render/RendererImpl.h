#pragma once
// The renderer's insides, shared by its parts: Renderer.cpp (set-up and the public face),
// RenderTree.cpp (the walk over canvases and effects), RenderImage.cpp (quads, pictures and
// particles) and RenderText.cpp (label layout and drawing).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderCache.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::render_detail {


// Local -> screen (logical units): x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 operator()(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& l) const {
        return {a * l.a + c * l.b, b * l.a + d * l.b, a * l.c + c * l.d, b * l.c + d * l.d,
                a * l.tx + c * l.ty + tx, b * l.tx + d * l.ty + ty};
    }
    float scaleX() const { return std::sqrt(a * a + b * b); }
    float scaleY() const { return std::sqrt(c * c + d * d); }
};

inline Affine LocalOf(const Object* o) {
    const Vec2 p = o->localPosition(), s = o->localScale();
    const float r = o->localRotation() * Mathf::PI / 180.0f;
    const float cs = r == 0.0f ? 1.0f : std::cos(r), sn = r == 0.0f ? 0.0f : std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

// An affine map known by what it does to three points.
inline Affine FromPoints(Vec2 o, Vec2 ex, Vec2 ey) { return {ex.x - o.x, ex.y - o.y, ey.x - o.x, ey.y - o.y, o.x, o.y}; }

inline SDL_Color ToSdl(const Color& c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

inline Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

inline void ApplyGroups(const Object* o, GroupState& s) {
    for (const auto& c : o->components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled()) {
            if (g->ignoreParentGroups)
                s = {g->alpha(), g->interactable, g->blocksRaycasts};
            else
                s.alpha *= g->alpha();
        }
}

// A laid-out piece of a label, in the label's local units relative to the rectangle's
// top-left corner (x right, y down).
struct TextItem {
    TextRun::Kind kind = TextRun::Kind::Text;
    std::string text;
    int sprite = 0;
    bool bold = false;
    bool hasColor = false;
    Color color;
    float x = 0, y = 0, w = 0, h = 0;
};

struct TextLayout {
    Ref<Text> owner;
    // What the layout was made from.
    std::string text;
    float width = -1, height = -1, pxScale = 0;
    int fontSize = 0, minSize = 0, maxSize = 0;
    bool bestFit = false, bold = false, wrap = true, truncate = true;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // The result.
    int px = 0;  // raster size in output pixels
    std::vector<TextItem> items;
    std::uint64_t usedFrame = 0;
};


// One draw call of a frame: triangles of one texture (or none) with one blend mode and clip.
struct DrawCmd {
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool clipped = false;
    SDL_Rect clip{};
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    // Logical screen units the call may touch (its triangles' bounds, a unit wider, inside its
    // clip and the screen); empty when it touches nothing.
    SDL_Rect bounds{};
    // Whether clipping the call leaves the pixels inside the clip as they are unclipped. Not so
    // for upright textured rectangles on SDL's software renderer: it draws those as scaled
    // copies, and a clipped scaled copy samples its source at other places. A GPU renderer
    // clips with a scissor test, pixel for pixel, whatever it draws.
    bool clipExact = true;
};

// A frame's draw calls, recorded before any is made, so that the unchanged bottom of the frame
// can come from the layer drawn earlier. Indices count from their call's first vertex.
struct DrawList {
    SDL_Color background{};
    bool letterboxed = false;
    int outW = 0, outH = 0;
    // How logical units reach the output: SDL's scale and its viewport in output pixels.
    float scaleX = 1, scaleY = 1;
    SDL_Rect viewport{};
    std::vector<DrawCmd> cmds;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void Reset() {
        cmds.clear();
        vertices.clear();
        indices.clear();
    }
    // Same canvas under the calls: output size, background, letterbox.
    bool SameBase(const DrawList& o) const;
    // Whether call i of this list draws exactly what call j of `o` draws.
    bool Same(std::size_t i, const DrawList& o, std::size_t j) const;
    // How many calls from the first are the same in both lists (at most `limit`).
    std::size_t CommonPrefix(const DrawList& o, std::size_t limit) const;
    // Copies the first n calls of `o`.
    void AssignPrefix(const DrawList& o, std::size_t n);
};

// True when the renderer's window output keeps its pixels from one presented frame to the
// next, so that it can stand for the layer (in the browser; see the platform's Output.cpp).
bool OutputKeepsFrame(SDL_Renderer* renderer);

}  // namespace engine::render_detail

namespace engine {

struct Renderer::Impl {
    using Affine = render_detail::Affine;
    using TextItem = render_detail::TextItem;
    using TextLayout = render_detail::TextLayout;

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen target
    std::unique_ptr<SpriteCache> sprites;
    std::unique_ptr<TextCache> texts;
    SDL_Texture* dot = nullptr;
    Stats stats;
    int logicalW = 0, logicalH = 0;
    float outScale = 1.0f;  // output pixels per logical unit
    std::uint64_t frame = 0;
    // Reused every frame, so the walk does not allocate once warm.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<ParticleEffect*> worldEffects;
    std::unordered_map<const Text*, TextLayout> layouts;
    std::vector<SDL_Rect> clipStack;
    // The frame being recorded and the one before it.
    render_detail::DrawList list, previous;
    // Two render-target textures of the output's size. The base: the background as the first
    // `baseCount` calls of `baseList` left it, while the bottom of the frame stays the same. The
    // layer: the last frame as drawn (`previous` made it); the next frame redraws only where
    // its calls differ from the last one's.
    SDL_Texture* baseLayer = nullptr;
    render_detail::DrawList baseList;
    std::size_t baseCount = 0;
    // On a GPU renderer (clipsExact), how many calls from the first stayed the same from each
    // frame to the next, the least over this window of frames (heldNow, still filling) and the
    // one before it (heldBefore): what the base may hold there.
    static constexpr int kHeldWindow = 120;
    std::size_t heldNow = SIZE_MAX, heldBefore = SIZE_MAX;
    int heldFrames = 0;
    SDL_Texture* layer = nullptr;
    int layerW = 0, layerH = 0;
    bool layerValid = false;
    bool layersEnabled = true;
    // The window's output keeps the last frame (OutputKeepsFrame): it is the layer, drawn into
    // where the frame changed, and `layer` stays unused.
    bool outputIsLayer = false;
    // The renderer clips every call exactly (a GPU renderer's scissor; see DrawCmd::clipExact).
    bool clipsExact = false;
    std::vector<SDL_Rect> damage;
    bool ttfStarted = false;  // this renderer holds one TTF_Init

    // ---- set-up (Renderer.cpp) ----

    ~Impl();
    bool Init(std::string* error);
    void MakeDot();
    void UpdateLogicalSize();

    // ---- geometry (RenderImage.cpp) ----

    void Quad(const Affine& m, Rect r, float u0, float v0, float u1, float v1, SDL_Color col);
    void QuadPiece(const Affine& m, Rect r, float u0, float v0, float u1, float v1, SDL_Color col);
    // Records the batched triangles as one draw call; `blend` for untextured ones. Textured
    // calls of an opaque picture at full alpha are drawn without blending (the same pixels).
    void Flush(SDL_Texture* tex, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    // Adds the area of a call, inside `clip` (or the screen), to the frame's blended area.
    void CountBlended(const render_detail::DrawList& l, const render_detail::DrawCmd& cmd, const SDL_Rect* clip);
    // A clip of logical units in output pixels (from the viewport's corner), as SDL makes it.
    SDL_Rect PixelClip(const SDL_Rect& r) const;
    // The output pixels a damaged area of logical units touches.
    SDL_Rect DamagePixels(const SDL_Rect& r) const;
    void SetPixelClip(const SDL_Rect* r);
    // Makes the calls of `l` on the current target; with `area`, only those touching it, clipped to it.
    void Submit(const render_detail::DrawList& l, std::size_t from, std::size_t to, const SDL_Rect* area);
    // Clears the current target to the frame's background (and letterbox bars).
    void ClearBase(const render_detail::DrawList& l);
    void DropLayer();
    // Where the recorded frame differs from the last one (into `damage`); false when it is new
    // as a whole.
    bool FindDamage();
    void AddDamage(const SDL_Rect& r);
    // Grows the damage over every call from `from` on that cannot be drawn clipped: it is drawn
    // whole or not at all.
    void CloseDamage(std::size_t from);
    // Draws the whole frame directly on the output (when render targets fail, or layers are off).
    void SubmitDirect();
    bool EnsureTarget(SDL_Texture*& tex);
    // Makes `tex` (null: the output) the target, with the output's viewport and scale.
    bool DrawInto(SDL_Texture* tex);
    // Copies a texture of the output's size onto the current target, pixel for pixel.
    void CopyOneForOne(SDL_Texture* tex);
    // Draws the recorded frame: onto the kept last frame where it changed, then to the output.
    void SubmitFrame();

    // ---- images (RenderImage.cpp) ----

    void DrawImage(Image& img, const Affine& m, Rect r, float alpha);
    void Sliced(const Image& img, Vec2 native, const Affine& m, Rect r, SDL_Color col);
    void Vertex(const Affine& m, Rect r, Vec2 local, SDL_Color col);
    void Filled(const Image& img, const Affine& m, Rect r, SDL_Color col);
    // The shine sweep: a bright slanted band at "_ShineLocation" (0..1 across the picture),
    // "_ShineWidth" wide.
    void Shine(Image& img, const Affine& m, Rect r, float alpha);

    // ---- text (RenderText.cpp) ----

    static bool IsSpace(char ch) { return ch == ' ' || ch == '\t'; }
    // Lays out the runs at raster size px; returns the size of the block in pixels.
    Vec2 Layout(const Text& text, int px, float maxWidth, bool wrap, std::vector<TextItem>& out, float& lineHeight);
    const TextLayout& LayoutFor(Text& text, Rect r, float pxScale);
    void DrawText(Text& text, const Affine& m, Rect r, float alpha);
    // The immediate-mode labels of the frame (GUI::Frame), over everything else.
    void DrawGUI();

    // ---- particles (RenderImage.cpp) ----

    void DrawParticles(const ParticleEffect& fx, const Affine& worldToScreen, float sizeScale, float alpha);

    // ---- the walk (RenderTree.cpp) ----

    void PushClip(const Affine& m, Rect r);
    void PopClip();
    void DrawNode(Object* o, const Affine& parent, GroupState group, bool isCanvasRoot, const Affine& worldToScreen,
                  float unitScale);
    void DrawCanvas(Canvas& canvas);
    void CollectWorldEffects(Object* o);
    // Effects outside canvases live in the canvases' world: the main camera's when a root canvas
    // draws through it, otherwise the overlay world (screen pixels, y up), where a copy spawned
    // at a UI object's world position appears on that object.
    void DrawWorldEffect(ParticleEffect& fx);
    void Render();
    SDL_Surface* Capture();
};

}  // namespace engine
