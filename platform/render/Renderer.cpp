#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/RenderCache.h"
#include "platform/ui/Assets.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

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

Affine LocalOf(const Object* o) {
    const Vec2 p = o->localPosition(), s = o->localScale();
    const float r = o->localRotation() * Mathf::PI / 180.0f;
    const float cs = r == 0.0f ? 1.0f : std::cos(r), sn = r == 0.0f ? 0.0f : std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

// An affine map known by what it does to three points.
Affine FromPoints(Vec2 o, Vec2 ex, Vec2 ey) { return {ex.x - o.x, ex.y - o.y, ey.x - o.x, ey.y - o.y, o.x, o.y}; }

SDL_Color ToSdl(const Color& c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void ApplyGroups(const Object* o, GroupState& s) {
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

}  // namespace

struct Renderer::Impl {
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

    ~Impl() {
        layouts.clear();
        sprites.reset();
        texts.reset();
        if (dot) SDL_DestroyTexture(dot);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
        if (ttfStarted) TTF_Quit();
    }

    bool Init(std::string* error) {
        if (TTF_Init() != 0) {
            if (error) *error = std::string("TTF_Init failed: ") + TTF_GetError();
            return false;
        }
        ttfStarted = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        sprites = std::make_unique<SpriteCache>(renderer);
        texts = std::make_unique<TextCache>(renderer);
        MakeDot();
        return true;
    }
    bool ttfStarted = false;  // this renderer holds one TTF_Init

    void MakeDot() {
        constexpr int n = 64;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = Mathf::Clamp01(1.0f - r) * Mathf::Clamp01(1.0f - r);
                px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(a * 255.0f));
            }
        dot = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        if (dot) SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
    }

    void UpdateLogicalSize() {
        if (logicalW != Screen::width() || logicalH != Screen::height()) {
            logicalW = Screen::width();
            logicalH = Screen::height();
            SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
        }
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer, &sx, &sy);
        outScale = std::min(sx, sy);
        if (outScale <= 0) outScale = 1;
    }

    // ---- geometry ----

    void Quad(const Affine& m, Rect r, float u0, float v0, float u1, float v1, SDL_Color col) {
        // SDL's software rasteriser smears large turned triangles: a turned quad is drawn as a
        // grid of small ones (axis-aligned quads are exact as they are).
        if (m.b != 0.0f || m.c != 0.0f) {
            constexpr float kPiece = 96.0f;  // screen units
            const float w = r.width * m.scaleX(), h = r.height * m.scaleY();
            const int nx = std::clamp(static_cast<int>(std::ceil(std::fabs(w) / kPiece)), 1, 24);
            const int ny = std::clamp(static_cast<int>(std::ceil(std::fabs(h) / kPiece)), 1, 24);
            if (nx > 1 || ny > 1) {
                for (int i = 0; i < nx; ++i)
                    for (int j = 0; j < ny; ++j) {
                        const float fx0 = static_cast<float>(i) / nx, fx1 = static_cast<float>(i + 1) / nx;
                        const float fy0 = static_cast<float>(j) / ny, fy1 = static_cast<float>(j + 1) / ny;
                        // Piece j counts from the rectangle's top edge, where v0 is.
                        const Rect piece{r.x + r.width * fx0, r.y + r.height * (1.0f - fy1), r.width * (fx1 - fx0),
                                         r.height * (fy1 - fy0)};
                        QuadPiece(m, piece, u0 + (u1 - u0) * fx0, v0 + (v1 - v0) * fy0, u0 + (u1 - u0) * fx1,
                                  v0 + (v1 - v0) * fy1, col);
                    }
                return;
            }
        }
        QuadPiece(m, r, u0, v0, u1, v1, col);
    }

    void QuadPiece(const Affine& m, Rect r, float u0, float v0, float u1, float v1, SDL_Color col) {
        // Local y is up; texture v grows downward: the rectangle's top edge gets v0.
        const Vec2 p[4] = {m({r.x, r.y + r.height}), m({r.x + r.width, r.y + r.height}), m({r.x + r.width, r.y}),
                           m({r.x, r.y})};
        const float u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i) vertices.push_back({{p[i].x, p[i].y}, col, {u[i], v[i]}});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }

    void Flush(SDL_Texture* tex) {
        if (!indices.empty())
            SDL_RenderGeometry(renderer, tex, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        vertices.clear();
        indices.clear();
    }

    // ---- images ----

    void DrawImage(Image& img, const Affine& m, Rect r, float alpha) {
        Color c = Mul(img.color(), img.tint());
        c.a *= alpha;
        if (c.a <= 0.0f || r.width == 0.0f || r.height == 0.0f) return;
        ++stats.images;
        const std::string& path = img.activeSprite();
        SDL_Texture* tex = nullptr;
        Vec2 native;
        if (!path.empty()) {
            native = Assets::NativeSize(path);
            const float w = std::fabs(r.width) * m.scaleX() * outScale, h = std::fabs(r.height) * m.scaleY() * outScale;
            tex = sprites->Get(path, w, h);
            if (!tex) {
                ++stats.missing;
                c = {1.0f, 0.0f, 1.0f, alpha};  // magenta placeholder
            }
        }
        if (img.preserveAspect && native.x > 0 && native.y > 0 && img.type != Image::Type::Sliced) {
            const float want = native.x / native.y, have = r.width / r.height;
            if (have > want) {
                const float w = r.height * want;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            } else {
                const float h = r.width / want;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            }
        }
        const SDL_Color col = ToSdl(c);
        switch (img.type) {
            case Image::Type::Simple:
                Quad(m, r, 0, 0, 1, 1, col);
                break;
            case Image::Type::Sliced:
                Sliced(img, native, m, r, col);
                break;
            case Image::Type::Filled:
                Filled(img, m, r, col);
                break;
        }
        Flush(tex);
        if (tex) Shine(img, m, r, alpha);
    }

    void Sliced(const Image& img, Vec2 native, const Affine& m, Rect r, SDL_Color col) {
        const Image::Border& b = img.border;
        if (native.x <= 0 || native.y <= 0 || (b.left + b.right <= 0 && b.top + b.bottom <= 0)) {
            Quad(m, r, 0, 0, 1, 1, col);
            return;
        }
        // Borders shrink together when the rectangle is smaller than they are.
        float sx = 1, sy = 1;
        if (b.left + b.right > r.width && b.left + b.right > 0) sx = r.width / (b.left + b.right);
        if (b.top + b.bottom > r.height && b.top + b.bottom > 0) sy = r.height / (b.top + b.bottom);
        const float xs[4] = {r.x, r.x + b.left * sx, r.x + r.width - b.right * sx, r.x + r.width};
        const float ys[4] = {r.y + r.height, r.y + r.height - b.top * sy, r.y + b.bottom * sy, r.y};  // top down
        const float us[4] = {0, b.left / native.x, 1 - b.right / native.x, 1};
        const float vs[4] = {0, b.top / native.y, 1 - b.bottom / native.y, 1};
        // Neighbouring slices share their corner points exactly, and an unturned picture's
        // grid lines sit on whole output pixels: the renderer draws each slice as its own
        // rectangle, and edges it rounds apart would show as one-pixel seams.
        const bool upright = m.b == 0.0f && m.c == 0.0f;
        const auto snap = [&](float v) { return upright ? std::round(v * outScale) / outScale : v; };
        Vec2 grid[4][4];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const Vec2 p = m({xs[i], ys[j]});
                grid[j][i] = {snap(p.x), snap(p.y)};
            }
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] <= xs[i] || ys[j] <= ys[j + 1]) continue;
                const Vec2 corners[4] = {grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]};
                const float u[4] = {us[i], us[i + 1], us[i + 1], us[i]}, v[4] = {vs[j], vs[j], vs[j + 1], vs[j + 1]};
                const int base = static_cast<int>(vertices.size());
                for (int k = 0; k < 4; ++k) vertices.push_back({{corners[k].x, corners[k].y}, col, {u[k], v[k]}});
                for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
            }
    }

    void Vertex(const Affine& m, Rect r, Vec2 local, SDL_Color col) {
        const Vec2 p = m(local);
        const float u = (local.x - r.x) / r.width, v = 1.0f - (local.y - r.y) / r.height;
        vertices.push_back({{p.x, p.y}, col, {u, v}});
    }

    void Filled(const Image& img, const Affine& m, Rect r, SDL_Color col) {
        const float f = img.fillAmount();
        if (f <= 0.0f) return;
        switch (img.fillMethod) {
            case Image::FillMethod::Horizontal: {
                Rect part = r;
                part.width = r.width * f;
                if (img.fillOrigin == Image::Right) part.x = r.x + r.width - part.width;
                const float u0 = (part.x - r.x) / r.width, u1 = u0 + f;
                Quad(m, part, u0, 0, u1, 1, col);
                return;
            }
            case Image::FillMethod::Vertical: {
                Rect part = r;
                part.height = r.height * f;
                if (img.fillOrigin == Image::Top) part.y = r.y + r.height - part.height;
                const float v1 = 1.0f - (part.y - r.y) / r.height, v0 = v1 - f;
                Quad(m, part, 0, v0, 1, v1, col);
                return;
            }
            case Image::FillMethod::Radial360:
                break;
        }
        // A fan from the centre, starting at the origin edge and sweeping fillAmount of a turn.
        static constexpr float startAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
        const float start = startAngles[std::clamp(img.fillOrigin, 0, 3)];
        const float sweep = 360.0f * f * (img.fillClockwise ? -1.0f : 1.0f);
        const Vec2 centre = r.center();
        const float hw = r.width * 0.5f, hh = r.height * 0.5f;
        auto edgePoint = [&](float deg) {
            const float a = deg * Mathf::PI / 180.0f;
            const float cx = std::cos(a), cy = std::sin(a);
            const float tx = std::fabs(cx) > 1e-6f ? hw / std::fabs(cx) : 1e30f;
            const float ty = std::fabs(cy) > 1e-6f ? hh / std::fabs(cy) : 1e30f;
            const float t = std::min(tx, ty);
            return Vec2{centre.x + cx * t, centre.y + cy * t};
        };
        // Angles of the sweep: its ends and the corners it passes.
        float angles[8];
        int n = 0;
        angles[n++] = 0.0f;
        const float cornerDeg = std::atan2(hh, hw) * 180.0f / Mathf::PI;
        const float corners[4] = {cornerDeg, 180.0f - cornerDeg, 180.0f + cornerDeg, 360.0f - cornerDeg};
        const float dir = sweep < 0 ? -1.0f : 1.0f;
        const float total = std::fabs(sweep);
        float offs[4];
        for (int i = 0; i < 4; ++i) {
            float o = (corners[i] - start) * dir;
            o = std::fmod(std::fmod(o, 360.0f) + 360.0f, 360.0f);
            offs[i] = o;
        }
        std::sort(offs, offs + 4);
        for (float o : offs)
            if (o > 0.0f && o < total) angles[n++] = o;
        angles[n++] = total;
        const int base = static_cast<int>(vertices.size());
        Vertex(m, r, centre, col);
        for (int i = 0; i < n; ++i) Vertex(m, r, edgePoint(start + dir * angles[i]), col);
        for (int i = 1; i < n; ++i) {
            indices.push_back(base);
            indices.push_back(base + i);
            indices.push_back(base + i + 1);
        }
    }

    // The shine sweep: a bright slanted band at "_ShineLocation" (0..1 across the picture),
    // "_ShineWidth" wide.
    void Shine(Image& img, const Affine& m, Rect r, float alpha) {
        const MaterialPtr& mat = img.materialIfAny();
        if (!mat || !mat->HasFloat("_ShineLocation") || !mat->HasFloat("_ShineWidth")) return;
        const float loc = mat->GetFloat("_ShineLocation"), width = mat->GetFloat("_ShineWidth");
        if (loc <= 0.0f || width <= 0.0f) return;
        const float slant = 0.15f;
        const float half = width * 0.5f;
        auto clampU = [](float u) { return Mathf::Clamp01(u); };
        const float b0 = clampU(loc - half - slant), b1 = clampU(loc + half - slant);
        const float t0 = clampU(loc - half + slant), t1 = clampU(loc + half + slant);
        if (b1 <= b0 && t1 <= t0) return;
        const SDL_Color col = ToSdl({1.0f, 1.0f, 1.0f, 0.45f * alpha * img.color().a});
        const Vec2 p[4] = {m({r.x + r.width * b0, r.y}), m({r.x + r.width * b1, r.y}),
                           m({r.x + r.width * t1, r.y + r.height}), m({r.x + r.width * t0, r.y + r.height})};
        const int base = static_cast<int>(vertices.size());
        for (const Vec2& q : p) vertices.push_back({{q.x, q.y}, col, {0, 0}});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
        Flush(nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }

    // ---- text ----

    static bool IsSpace(char ch) { return ch == ' ' || ch == '\t'; }

    // Lays out the runs at raster size px; returns the size of the block in pixels.
    Vec2 Layout(const Text& text, int px, float maxWidth, bool wrap, std::vector<TextItem>& out, float& lineHeight) {
        out.clear();
        const bool labelBold = text.fontStyle == FontStyle::Bold;
        TTF_Font* font = texts->Font(px, labelBold);
        lineHeight = (font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(px) * 1.17f) * text.lineSpacing;
        float x = 0.0f, widest = 0.0f;
        int line = 0;
        std::size_t lineStart = 0;
        auto newLine = [&] {
            // Trailing spaces do not count for alignment.
            while (out.size() > lineStart && out.back().kind == TextRun::Kind::Text &&
                   std::all_of(out.back().text.begin(), out.back().text.end(), IsSpace))
                out.pop_back();
            float w = 0.0f;
            for (std::size_t i = lineStart; i < out.size(); ++i) w = std::max(w, out[i].x + out[i].w);
            widest = std::max(widest, w);
            ++line;
            x = 0.0f;
            lineStart = out.size();
        };
        const auto& pictures = text.spriteList();
        for (const TextRun& run : text.runs()) {
            if (run.kind == TextRun::Kind::LineBreak) {
                newLine();
                continue;
            }
            if (run.kind == TextRun::Kind::Sprite) {
                float h = static_cast<float>(px), w = h;
                if (run.sprite >= 0 && static_cast<std::size_t>(run.sprite) < pictures.size()) {
                    const Vec2 n = Assets::NativeSize(pictures[static_cast<std::size_t>(run.sprite)]);
                    if (n.x > 0 && n.y > 0) w = h * n.x / n.y;
                }
                if (wrap && x > 0 && x + w > maxWidth) newLine();
                TextItem item;
                item.kind = TextRun::Kind::Sprite;
                item.sprite = run.sprite;
                item.x = x;
                item.y = static_cast<float>(line) * lineHeight + (lineHeight - h) * 0.5f;
                item.w = w;
                item.h = h;
                out.push_back(std::move(item));
                x += w;
                continue;
            }
            const bool bold = labelBold || run.bold;
            // Words and the spaces between them, so that lines can break between words.
            std::size_t i = 0;
            const std::string& s = run.text;
            while (i < s.size()) {
                std::size_t j = i;
                const bool space = IsSpace(s[i]);
                while (j < s.size() && IsSpace(s[j]) == space) ++j;
                const std::string_view piece(s.data() + i, j - i);
                i = j;
                if (space && x == 0.0f && line > 0) continue;  // no leading spaces on wrapped lines
                float w = static_cast<float>(texts->Measure(piece, px, bold));
                if (wrap && !space && x > 0 && x + w > maxWidth) {
                    newLine();
                }
                // Joins the piece to the previous item of the same style on this line.
                if (out.size() > lineStart && out.back().kind == TextRun::Kind::Text && out.back().bold == bold &&
                    out.back().hasColor == run.hasColor && (!run.hasColor || out.back().color == run.color)) {
                    TextItem& last = out.back();
                    last.text.append(piece);
                    last.w = static_cast<float>(texts->Measure(last.text, px, bold));
                    x = last.x + last.w;
                    continue;
                }
                TextItem item;
                item.text = std::string(piece);
                item.bold = bold;
                item.hasColor = run.hasColor;
                item.color = run.color;
                item.x = x;
                item.y = static_cast<float>(line) * lineHeight;
                item.w = w;
                item.h = lineHeight;
                out.push_back(std::move(item));
                x += w;
            }
        }
        newLine();
        return {widest, static_cast<float>(line) * lineHeight};
    }

    const TextLayout& LayoutFor(Text& text, Rect r, float pxScale) {
        TextLayout& L = layouts[&text];
        L.usedFrame = frame;
        const bool wrap = text.horizontalOverflow == HorizontalWrapMode::Wrap;
        const bool truncate = text.verticalOverflow == VerticalWrapMode::Truncate;
        const bool bold = text.fontStyle == FontStyle::Bold;
        if (L.owner.get() == &text && L.text == text.text() && L.width == r.width && L.height == r.height &&
            L.pxScale == pxScale && L.fontSize == text.fontSize && L.bestFit == text.resizeTextForBestFit &&
            L.minSize == text.resizeTextMinSize && L.maxSize == text.resizeTextMaxSize && L.bold == bold &&
            L.wrap == wrap && L.truncate == truncate && L.lineSpacing == text.lineSpacing &&
            L.alignment == text.alignment)
            return L;
        L.owner = &text;
        L.text = text.text();
        L.width = r.width;
        L.height = r.height;
        L.pxScale = pxScale;
        L.fontSize = text.fontSize;
        L.bestFit = text.resizeTextForBestFit;
        L.minSize = text.resizeTextMinSize;
        L.maxSize = text.resizeTextMaxSize;
        L.bold = bold;
        L.wrap = wrap;
        L.truncate = truncate;
        L.lineSpacing = text.lineSpacing;
        L.alignment = text.alignment;

        auto rasterPx = [&](int size) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * pxScale))); };
        const float maxW = r.width * pxScale, maxH = r.height * pxScale;
        float lineH = 0.0f;
        int size = text.fontSize;
        Vec2 block;
        if (text.resizeTextForBestFit) {
            const int lo = std::min(text.resizeTextMinSize, text.resizeTextMaxSize);
            for (size = std::max(text.resizeTextMaxSize, lo); size >= lo; --size) {
                block = Layout(text, rasterPx(size), maxW, wrap, L.items, lineH);
                if (block.x <= maxW + 0.5f && block.y <= maxH + 0.5f) break;
            }
            if (size < lo) size = lo;
        }
        L.px = rasterPx(size);
        block = Layout(text, L.px, maxW, wrap, L.items, lineH);
        // Lines below the rectangle are cut (the first line always stays).
        if (truncate && lineH > 0) {
            const int lines = std::max(1, static_cast<int>((maxH + 0.5f) / lineH));
            std::erase_if(L.items, [&](const TextItem& it) { return static_cast<int>(it.y / lineH + 0.01f) >= lines; });
            block.y = std::min(block.y, static_cast<float>(lines) * lineH);
        }
        // Alignment: each line horizontally, the block vertically; then into local units.
        const int col = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
        const float offY = row == 0 ? 0.0f : (row == 1 ? (maxH - block.y) * 0.5f : maxH - block.y);
        std::size_t i = 0;
        while (i < L.items.size()) {
            std::size_t j = i;
            float lineW = 0.0f;
            const float y0 = std::floor(L.items[i].y / std::max(lineH, 1e-3f) + 0.01f);
            while (j < L.items.size() && std::floor(L.items[j].y / std::max(lineH, 1e-3f) + 0.01f) == y0) {
                lineW = std::max(lineW, L.items[j].x + L.items[j].w);
                ++j;
            }
            const float offX = col == 0 ? 0.0f : (col == 1 ? (maxW - lineW) * 0.5f : maxW - lineW);
            for (std::size_t k = i; k < j; ++k) {
                L.items[k].x = (L.items[k].x + offX) / pxScale;
                L.items[k].y = (L.items[k].y + offY) / pxScale;
                L.items[k].w /= pxScale;
                L.items[k].h /= pxScale;
            }
            i = j;
        }
        return L;
    }

    void DrawText(Text& text, const Affine& m, Rect r, float alpha) {
        Color base = Mul(text.color(), text.tint());
        base.a *= alpha;
        if (base.a <= 0.0f || text.text().empty()) return;
        ++stats.texts;
        const float pxScale = std::max(m.scaleY() * outScale, 1e-3f);
        // Raster sizes go in steps, so that a label being scaled does not make a texture per frame.
        float stepped = pxScale;
        if (static_cast<float>(text.fontSize) * pxScale > 24.0f) {
            const float px = static_cast<float>(text.fontSize) * pxScale;
            stepped = std::round(px / 4.0f) * 4.0f / static_cast<float>(text.fontSize);
        }
        const TextLayout& L = LayoutFor(text, r, stepped);
        const auto& pictures = text.spriteList();
        const float top = r.y + r.height;
        for (const TextItem& it : L.items) {
            if (it.kind == TextRun::Kind::Sprite) {
                if (it.sprite < 0 || static_cast<std::size_t>(it.sprite) >= pictures.size()) continue;
                const Rect q{r.x + it.x, top - it.y - it.h, it.w, it.h};
                Color c = base;
                c.r = c.g = c.b = 1.0f;  // inline pictures keep their own colours
                const std::string& path = pictures[static_cast<std::size_t>(it.sprite)];
                SDL_Texture* tex = sprites->Get(path, it.w * pxScale, it.h * pxScale);
                if (!tex) {
                    ++stats.missing;
                    c = {1.0f, 0.0f, 1.0f, base.a};
                }
                Quad(m, q, 0, 0, 1, 1, ToSdl(c));
                Flush(tex);
                continue;
            }
            const TextCache::Texture tex = texts->Get(it.text, L.px, it.bold);
            if (!tex.texture) continue;
            const float w = static_cast<float>(tex.w) / stepped, h = static_cast<float>(tex.h) / stepped;
            const Rect q{r.x + it.x, top - it.y - h, w, h};
            Color c = it.hasColor ? Color{it.color.r, it.color.g, it.color.b, it.color.a * base.a} : base;
            Quad(m, q, 0, 0, 1, 1, ToSdl(c));
            Flush(tex.texture);
        }
    }

    // ---- particles ----

    void DrawParticles(const ParticleEffect& fx, const Affine& worldToScreen, float sizeScale, float alpha) {
        if (fx.particles().empty() || alpha <= 0.0f) return;
        const std::string& path = fx.activeSprite();
        SDL_Texture* tex = dot;
        if (!path.empty()) {
            const float s = fx.startSize.Evaluate(0, 1) * sizeScale * outScale;
            tex = sprites->Get(path, s, s);
            if (!tex) tex = dot;
        }
        for (const auto& p : fx.particles()) {
            const float t = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
            const float size = p.size * Mathf::Lerp(1.0f, fx.endSizeFactor, t);
            Color c = p.color;
            c.a *= alpha * (fx.fadeOut ? 1.0f - t : 1.0f);
            if (c.a <= 0.0f || size <= 0.0f) continue;
            ++stats.particles;
            const Vec2 centre = worldToScreen(p.position);
            const float half = size * sizeScale * 0.5f;
            const float rad = -p.rotation * Mathf::PI / 180.0f;
            const Affine m{std::cos(rad), std::sin(rad), -std::sin(rad), std::cos(rad), centre.x, centre.y};
            // Screen space is y down: flip the quad's local y so that the picture stands upright.
            const Affine flip = m * Affine{1, 0, 0, -1, 0, 0};
            Quad(flip, {-half, -half, 2 * half, 2 * half}, 0, 0, 1, 1, ToSdl(c));
        }
        Flush(tex);
    }

    // ---- the walk ----

    void PushClip(const Affine& m, Rect r) {
        const Vec2 p[4] = {m(r.min()), m({r.x, r.y + r.height}), m(r.max()), m({r.x + r.width, r.y})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        SDL_Rect clip{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                      static_cast<int>(std::ceil(x1) - std::floor(x0)), static_cast<int>(std::ceil(y1) - std::floor(y0))};
        if (!clipStack.empty()) {
            SDL_Rect out;
            if (!SDL_IntersectRect(&clip, &clipStack.back(), &out)) out = {clip.x, clip.y, 0, 0};
            clip = out;
        }
        clipStack.push_back(clip);
        SDL_RenderSetClipRect(renderer, &clipStack.back());
    }

    void PopClip() {
        clipStack.pop_back();
        SDL_RenderSetClipRect(renderer, clipStack.empty() ? nullptr : &clipStack.back());
    }

    void DrawNode(Object* o, const Affine& parent, GroupState group, bool isCanvasRoot, const Affine& worldToScreen,
                  float unitScale) {
        if (!o->activeSelf() || o->destroying()) return;
        if (!isCanvasRoot)
            if (auto* c = o->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting()) return;  // own pass
        const RectTransform* rt = o->GetComponent<RectTransform>();
        if (rt) rt->ApplyLayout();
        const Affine m = isCanvasRoot ? parent : parent * LocalOf(o);
        ApplyGroups(o, group);
        const Rect r = rt ? rt->rect() : Rect{};
        bool clipped = false;
        for (const auto& comp : o->components()) {
            Component* c = comp.get();
            if (!c->enabled()) continue;
            if (auto* img = dynamic_cast<Image*>(c)) {
                if (rt) DrawImage(*img, m, r, group.alpha);
            } else if (auto* text = dynamic_cast<Text*>(c)) {
                if (rt) DrawText(*text, m, r, group.alpha);
            } else if (auto* fx = dynamic_cast<ParticleEffect*>(c)) {
                DrawParticles(*fx, worldToScreen, unitScale * std::fabs(o->lossyScale().x), group.alpha);
            } else if (dynamic_cast<RectMask2D*>(c) && rt && !clipped) {
                clipped = true;
            }
        }
        if (clipped) PushClip(m, r);
        for (std::size_t i = 0; i < o->childCount(); ++i)
            DrawNode(o->GetChild(i), m, group, false, worldToScreen, unitScale);
        if (clipped) PopClip();
    }

    void DrawCanvas(Canvas& canvas) {
        Object* root = canvas.gameObject();
        if (!root || !root->activeInHierarchy() || !canvas.enabled()) return;
        if (canvas.isRootCanvas()) canvas.UpdateLayout();
        if (auto* rt = root->GetComponent<RectTransform>()) rt->ApplyLayout();
        // The root's world transform, then through the canvas's world -> screen mapping.
        const Affine w2s = FromPoints(canvas.WorldToScreen({0, 0}), canvas.WorldToScreen({1, 0}), canvas.WorldToScreen({0, 1}));
        const Affine world = FromPoints(root->TransformPoint({0, 0}), root->TransformPoint({1, 0}), root->TransformPoint({0, 1}));
        GroupState group;
        if (root->parent()) group = EffectiveGroupState(root->parent());
        DrawNode(root, w2s * world, group, true, w2s, canvas.screenScale());
    }

    void CollectWorldEffects(Object* o) {
        if (!o->activeSelf() || o->destroying()) return;
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return;  // drawn with its canvas
        for (const auto& comp : o->components())
            if (auto* fx = dynamic_cast<ParticleEffect*>(comp.get()); fx && fx->enabled()) worldEffects.push_back(fx);
        for (std::size_t i = 0; i < o->childCount(); ++i) CollectWorldEffects(o->GetChild(i));
    }

    // Effects outside canvases live in the canvases' world: the main camera's when a root canvas
    // draws through it, otherwise the overlay world (screen pixels, y up), where a copy spawned
    // at a UI object's world position appears on that object.
    void DrawWorldEffect(ParticleEffect& fx) {
        Affine w2s{1, 0, 0, -1, 0, static_cast<float>(logicalH)};
        float unit = 1.0f;
        const Camera* cam = Camera::main();
        bool cameraWorld = false;
        for (const Canvas* c : Canvas::Ordered())
            if (c->isRootCanvas() && c->renderMode() == Canvas::RenderMode::ScreenSpaceCamera && c->worldCamera() == cam)
                cameraWorld = true;
        if (cam && cameraWorld) {
            w2s = FromPoints(cam->WorldToScreenPoint({0, 0}), cam->WorldToScreenPoint({1, 0}), cam->WorldToScreenPoint({0, 1}));
            unit = cam->pixelsPerUnit();
        }
        DrawParticles(fx, w2s, unit * std::fabs(fx.gameObject()->lossyScale().x), 1.0f);
    }

    void Render() {
        ++frame;
        stats = {};
        UpdateLogicalSize();
        SDL_RenderSetClipRect(renderer, nullptr);
        clipStack.clear();
        const Camera* cam = Camera::main();
        const SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color::black());
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        // Letterboxed: black bars, the background inside. Otherwise one clear does both.
        const bool letterboxed = std::lround(static_cast<float>(logicalW) * outScale) < outW ||
                                 std::lround(static_cast<float>(logicalH) * outScale) < outH;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        if (letterboxed) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
            const SDL_Rect all{0, 0, logicalW, logicalH};
            SDL_RenderFillRect(renderer, &all);
        } else {
            SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
            SDL_RenderClear(renderer);
        }

        worldEffects.clear();
        for (const auto& root : World::Get().roots) CollectWorldEffects(root.get());
        std::stable_sort(worldEffects.begin(), worldEffects.end(),
                         [](const ParticleEffect* a, const ParticleEffect* b) { return a->sortingOrder < b->sortingOrder; });
        std::size_t fx = 0;
        for (Canvas* canvas : Canvas::Ordered()) {
            while (fx < worldEffects.size() && worldEffects[fx]->sortingOrder < canvas->sortingOrder())
                DrawWorldEffect(*worldEffects[fx++]);
            DrawCanvas(*canvas);
        }
        while (fx < worldEffects.size()) DrawWorldEffect(*worldEffects[fx++]);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderFlush(renderer);

        // Forget layouts of labels not drawn for a while.
        if (frame % 600 == 0) std::erase_if(layouts, [&](const auto& kv) { return frame - kv.second.usedFrame > 600; });
        // Text textures are cheap to remake; keep their number bounded.
        if (texts->size() > 4000) texts->Clear();
    }

    SDL_Surface* Capture() {
        if (surface) return nullptr;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        // Read the whole output, letterbox bars included.
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
        SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
        return s;
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::CreateWindow(const std::string& title, int width, int height, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("no display available: ") + SDL_GetError();
        return nullptr;
    }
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
    SDL_RenderFlush(impl_->renderer);
    SDL_Surface* s = impl_->surface;
    SDL_Surface* captured = nullptr;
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

void Renderer::ClearCache() {
    impl_->sprites->Clear();
    impl_->texts->Clear();
    impl_->layouts.clear();
    Assets::ClearCache();
}

const Renderer::Stats& Renderer::lastFrame() const { return impl_->stats; }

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
