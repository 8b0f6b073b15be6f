// Quads, pictures (simple, sliced, filled, with the shine) and particles.
#include "platform/render/RendererImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Assets.h"

namespace engine {

using namespace render_detail;

// Builds a frame's geometry for pictures and particles. The drawing methods append triangles to
// the shared `vertices` and `indices`, and `Flush` turns that batch into one `DrawCmd` at the end
// of `list`. Since a command has a single texture and blend mode, each batch must be flushed
// before another texture's geometry is added. `DrawImage` picks the sprite, fits the rectangle,
// goes through `Quad`, `Sliced` or `Filled`, flushes, and may then add a shine as a second
// command. `DrawParticles` puts a whole effect into one batch.
void Renderer::Impl::Quad(const Affine& m, Rect r, float u0, float v0, float u1, float v1, SDL_Color col) {
    // SDL's software rasteriser smears large turned triangles: a turned quad is drawn as a
    // grid of small ones (axis-aligned quads are exact as they are).
    if (m.b != 0.0f || m.c != 0.0f) {
        constexpr float kPiece = 96.0f;  // screen units
        const float w = r.width * m.scaleX(), h = r.height * m.scaleY();
        // A turned quad 200 units wide gets ceil(200 / 96) = 3 columns. The lower limit keeps one
        // piece for tiny sizes, the upper one bounds the grid at 24 by 24.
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
                    // Texture coordinates are cut by the same fractions as the rectangle, so the
                    // pieces together show the picture once: with four columns, the second covers
                    // u from 0.25 to 0.5.
                    QuadPiece(m, piece, u0 + (u1 - u0) * fx0, v0 + (v1 - v0) * fy0, u0 + (u1 - u0) * fx1,
                              v0 + (v1 - v0) * fy1, col);
                }
            return;
        }
    }
    QuadPiece(m, r, u0, v0, u1, v1, col);
}

void Renderer::Impl::QuadPiece(const Affine& m, Rect r, float u0, float v0, float u1, float v1, SDL_Color col) {
    // Local y is up; texture v grows downward: the rectangle's top edge gets v0.
    const Vec2 p[4] = {m({r.x, r.y + r.height}), m({r.x + r.width, r.y + r.height}), m({r.x + r.width, r.y}),
                       m({r.x, r.y})};
    const float u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
    // Indices count from the start of the current batch, not of `list`: `Flush` copies them
    // unchanged, and the submitting code passes the vertex pointer already moved to `firstVertex`.
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({{p[i].x, p[i].y}, col, {u[i], v[i]}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void Renderer::Impl::Flush(SDL_Texture* tex, SDL_BlendMode blend) {
    // A batch without triangles makes no command. Stray vertices are still dropped, or they would
    // join the next batch and widen its bounds.
    if (indices.empty()) {
        vertices.clear();
        return;
    }
    DrawCmd cmd;
    cmd.texture = tex;
    cmd.blend = blend;
    // With an opaque texture and full alpha at every vertex, blending would give the same pixels
    // as plain copying, so it is turned off, whatever mode was passed. `CountBlended` then leaves
    // the command out too.
    if (tex && sprites->Opaque(tex) &&
        std::all_of(vertices.begin(), vertices.end(), [](const SDL_Vertex& v) { return v.color.a == 255; }))
        cmd.blend = SDL_BLENDMODE_NONE;
    // Only the top of the stack is used, and it is copied, so later pushes and pops don't affect a
    // recorded command.
    if (!clipStack.empty()) {
        cmd.clipped = true;
        cmd.clip = clipStack.back();
    }
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    // Far off screen (or not a number) counts as the whole screen.
    const float lim = 1e6f;
    // The whole test is negated because comparing with NaN gives false, so a NaN bound lands here
    // as well. The limits also keep the casts to int below in range.
    if (!(x0 > -lim && y0 > -lim && x1 < lim && y1 < lim)) x0 = y0 = -lim, x1 = y1 = lim;
    // A margin of two output pixels at least, for the rasteriser's rounding.
    const int margin = std::max(1, static_cast<int>(std::ceil(2.0f / outScale)));
    SDL_Rect b{static_cast<int>(std::floor(x0)) - margin, static_cast<int>(std::floor(y0)) - margin, 0, 0};
    // `b.x` already includes the left margin. For x from 10.4 to 20.2 and a margin of 2, `b.x` is
    // 8, the right edge 23 and the width 15.
    b.w = static_cast<int>(std::ceil(x1)) + margin - b.x;
    b.h = static_cast<int>(std::ceil(y1)) + margin - b.y;
    const SDL_Rect screen{0, 0, logicalW, logicalH};
    // Empty bounds make `Submit` skip the command, yet it stays in the list and still takes part
    // in the comparison between frames.
    if (!SDL_IntersectRect(&b, &screen, &cmd.bounds)) cmd.bounds = {};
    if (cmd.clipped && !SDL_IntersectRect(&cmd.bounds, &cmd.clip, &b)) b = {};
    if (cmd.clipped) cmd.bounds = b;
    // Looks for a textured triangle with both a horizontal and a vertical edge, such as half of an
    // upright rectangle. One is enough to clear `clipExact`, after which `CloseDamage` widens any
    // damage touching this command to its full bounds, so that it isn't cut by a smaller area.
    if (tex && !clipsExact)
        for (std::size_t i = 0; i + 2 < indices.size() && cmd.clipExact; i += 3) {
            bool flat = false, upright = false;
            for (int e = 0; e < 3; ++e) {
                const SDL_FPoint& p = vertices[static_cast<std::size_t>(indices[i + e])].position;
                const SDL_FPoint& q = vertices[static_cast<std::size_t>(indices[i + (e + 1) % 3])].position;
                flat |= p.y == q.y;
                upright |= p.x == q.x;
            }
            if (flat && upright) cmd.clipExact = false;
        }
    // The offsets must be read before the inserts below, while the list's sizes still mark where
    // this batch will begin.
    cmd.firstVertex = static_cast<std::uint32_t>(list.vertices.size());
    cmd.vertexCount = static_cast<std::uint32_t>(vertices.size());
    cmd.firstIndex = static_cast<std::uint32_t>(list.indices.size());
    cmd.indexCount = static_cast<std::uint32_t>(indices.size());
    list.vertices.insert(list.vertices.end(), vertices.begin(), vertices.end());
    list.indices.insert(list.indices.end(), indices.begin(), indices.end());
    list.cmds.push_back(cmd);
    vertices.clear();
    indices.clear();
}

void Renderer::Impl::DrawImage(Image& img, const Affine& m, Rect r, float alpha) {
    Color c = Mul(img.color(), img.tint());
    c.a *= alpha;
    // Zero sizes must stop here: the aspect ratio below, `Filled` and `Vertex` all divide by the
    // width or height.
    if (c.a <= 0.0f || r.width == 0.0f || r.height == 0.0f) return;
    ++stats.images;
    const std::string& path = img.activeSprite();
    SDL_Texture* tex = nullptr;
    Vec2 native;
    if (!path.empty()) {
        native = Assets::NativeSize(path);
        // The sprite is requested at its size in output pixels: 100 units at a matrix scale of 1.5
        // and an `outScale` of 2 ask for 300.
        const float w = std::fabs(r.width) * m.scaleX() * outScale, h = std::fabs(r.height) * m.scaleY() * outScale;
        tex = sprites->Get(path, w, h, img.motionBlur);
        if (!tex) {
            ++stats.missing;
            c = {1.0f, 0.0f, 1.0f, alpha};  // magenta placeholder
        }
    }
    // Without a sprite `native` stays zero and the rectangle keeps its shape. Sliced pictures are
    // left out, as their middle parts are meant to stretch.
    if (img.preserveAspect && native.x > 0 && native.y > 0 && img.type != Image::Type::Sliced) {
        // A 200 by 100 sprite wants a ratio of 2. In a 300 by 100 rectangle the width becomes 200
        // and x moves by 50; in a 100 by 100 one the height becomes 50 and y moves by 25.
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
    // Must come before `Shine`, whose triangles have no texture and add light instead of blending.
    Flush(tex);
    if (tex) Shine(img, m, r, alpha);
}

void Renderer::Impl::Sliced(const Image& img, Vec2 native, const Affine& m, Rect r, SDL_Color col) {
    const Image::Border& b = img.border;
    if (native.x <= 0 || native.y <= 0 || (b.left + b.right <= 0 && b.top + b.bottom <= 0)) {
        Quad(m, r, 0, 0, 1, 1, col);
        return;
    }
    // Borders shrink together when the rectangle is smaller than they are.
    float sx = 1, sy = 1;
    // With borders of 30 and 30 in a width of 40, `sx` is 2/3: each border takes 20 and the middle
    // column, now empty, is skipped below. The texture coordinates keep the full borders, so their
    // art is squeezed, not cropped.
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
            // Empty columns and rows add no triangles. `ys` runs from top to bottom, hence the
            // reversed comparison.
            if (xs[i + 1] <= xs[i] || ys[j] <= ys[j + 1]) continue;
            const Vec2 corners[4] = {grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]};
            const float u[4] = {us[i], us[i + 1], us[i + 1], us[i]}, v[4] = {vs[j], vs[j], vs[j + 1], vs[j + 1]};
            const int base = static_cast<int>(vertices.size());
            for (int k = 0; k < 4; ++k) vertices.push_back({{corners[k].x, corners[k].y}, col, {u[k], v[k]}});
            for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        }
}

// Derives the texture coordinates from where the point lies in `r`, so a shape of any outline
// shows the matching part of the picture. In a 100 by 50 rectangle at the origin, (25, 50) gives u
// 0.25 and v 0.
void Renderer::Impl::Vertex(const Affine& m, Rect r, Vec2 local, SDL_Color col) {
    const Vec2 p = m(local);
    const float u = (local.x - r.x) / r.width, v = 1.0f - (local.y - r.y) / r.height;
    vertices.push_back({{p.x, p.y}, col, {u, v}});
}

void Renderer::Impl::Filled(const Image& img, const Affine& m, Rect r, SDL_Color col) {
    const float f = img.fillAmount();
    if (f <= 0.0f) return;
    switch (img.fillMethod) {
        case Image::FillMethod::Horizontal: {
            Rect part = r;
            part.width = r.width * f;
            if (img.fillOrigin == Image::Right) part.x = r.x + r.width - part.width;
            // The picture is uncovered, not squeezed: a quarter fill from the right of a 200 wide
            // rectangle starts at 150 and shows u from 0.75 to 1.
            const float u0 = (part.x - r.x) / r.width, u1 = u0 + f;
            Quad(m, part, u0, 0, u1, 1, col);
            return;
        }
        case Image::FillMethod::Vertical: {
            Rect part = r;
            part.height = r.height * f;
            if (img.fillOrigin == Image::Top) part.y = r.y + r.height - part.height;
            // v runs against local y: a 0.3 fill from the bottom has `v1` = 1 and `v0` = 0.7, the
            // lowest part of the picture.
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
    // Follows a ray from the centre to the nearer of the side and the top or bottom it meets. With
    // half sizes 50 and 30, 45 degrees gives distances 70.7 and 42.4, so the point is 30 right and
    // 30 up. The huge fallback avoids dividing by almost zero.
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
        // Turns each corner into degrees travelled from the start, from 0 up to 360; the second
        // `fmod` handles negatives. In a square swept clockwise from the bottom, the corner at 45
        // gives -135, hence 225.
        o = std::fmod(std::fmod(o, 360.0f) + 360.0f, 360.0f);
        offs[i] = o;
    }
    // The fan joins neighbouring angles, so they must be in order. A 270 degree sweep of that
    // square yields 0, 45, 135, 225, 270; leaving a corner out would cut it off with a straight
    // chord.
    std::sort(offs, offs + 4);
    for (float o : offs)
        if (o > 0.0f && o < total) angles[n++] = o;
    angles[n++] = total;
    const int base = static_cast<int>(vertices.size());
    Vertex(m, r, centre, col);
    for (int i = 0; i < n; ++i) Vertex(m, r, edgePoint(start + dir * angles[i]), col);
    // Rim point i sits at `base + 1 + i`, after the centre, so this triangle joins rim points i -
    // 1 and i.
    for (int i = 1; i < n; ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

void Renderer::Impl::Shine(Image& img, const Affine& m, Rect r, float alpha) {
    const MaterialPtr& mat = img.materialIfAny();
    if (!mat || !mat->HasFloat("_ShineLocation") || !mat->HasFloat("_ShineWidth")) return;
    const float loc = mat->GetFloat("_ShineLocation"), width = mat->GetFloat("_ShineWidth");
    if (loc <= 0.0f || width <= 0.0f) return;
    const float slant = 0.15f;
    const float half = width * 0.5f;
    auto clampU = [](float u) { return Mathf::Clamp01(u); };
    // The band leans: its bottom edge is shifted left by `slant` and its top edge right. Location
    // 0.5 and width 0.2 give 0.25 to 0.45 below and 0.55 to 0.75 above.
    const float b0 = clampU(loc - half - slant), b1 = clampU(loc + half - slant);
    const float t0 = clampU(loc - half + slant), t1 = clampU(loc + half + slant);
    // Clamping folds a band beyond the picture to nothing. If just one edge collapses, the rest is
    // still drawn.
    if (b1 <= b0 && t1 <= t0) return;
    const SDL_Color col = ToSdl({1.0f, 1.0f, 1.0f, 0.45f * alpha * img.color().a});
    const Vec2 p[4] = {m({r.x + r.width * b0, r.y}), m({r.x + r.width * b1, r.y}),
                       m({r.x + r.width * t1, r.y + r.height}), m({r.x + r.width * t0, r.y + r.height})};
    const int base = static_cast<int>(vertices.size());
    for (const Vec2& q : p) vertices.push_back({{q.x, q.y}, col, {0, 0}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    Flush(nullptr, SDL_BLENDMODE_ADD);
}

void Renderer::Impl::DrawParticles(const ParticleEffect& fx, const Affine& worldToScreen, float sizeScale, float alpha) {
    if (fx.particles().empty() || alpha <= 0.0f) return;
    const std::string& path = fx.activeSprite();
    SDL_Texture* tex = dot;
    if (!path.empty()) {
        // One sprite size serves the whole effect, because all its particles share one batch and
        // texture.
        const float s = fx.startSize.Evaluate(0, 1) * sizeScale * outScale;
        tex = sprites->Get(path, s, s);
        if (!tex) tex = dot;
    }
    for (const auto& p : fx.particles()) {
        // A particle without a lifetime counts as at its end, which avoids a division by zero;
        // with `fadeOut` it is then invisible and skipped.
        const float t = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
        const float size = p.size * Mathf::Lerp(1.0f, fx.endSizeFactor, t);
        Color c = p.color;
        c.a *= alpha * (fx.fadeOut ? 1.0f - t : 1.0f);
        if (c.a <= 0.0f || size <= 0.0f) continue;
        ++stats.particles;
        const Vec2 centre = worldToScreen(p.position);
        const float half = size * sizeScale * 0.5f;
        // The sign is reversed because y points down on the screen, where a positive angle would
        // turn the other way.
        const float rad = -p.rotation * Mathf::PI / 180.0f;
        const Affine m{std::cos(rad), std::sin(rad), -std::sin(rad), std::cos(rad), centre.x, centre.y};
        // Screen space is y down: flip the quad's local y so that the picture stands upright.
        const Affine flip = m * Affine{1, 0, 0, -1, 0, 0};
        Quad(flip, {-half, -half, 2 * half, 2 * half}, 0, 0, 1, 1, ToSdl(c));
    }
    Flush(tex);
}

}  // namespace engine
