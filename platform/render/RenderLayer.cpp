// Making a frame's recorded draw calls, and the layer that spares redrawing its unchanged bottom.
//
// Most of a frame is the same as the one before: the background, the reel frames, the panels.
// On a software renderer filling those pixels is nearly all a frame costs. So the last frame is
// kept in a render-target texture (the layer), the frame's calls are compared with the last
// frame's, and only the areas that some changed call touches are drawn again: the background
// there, then every call that touches them, clipped to them. A clipped call draws the pixels
// inside its clip as it would unclipped, and the layer has the output's format, size and
// transform, so the frame's pixels are the ones a whole redraw makes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/RendererImpl.h"

namespace engine {

using namespace render_detail;

namespace render_detail {

bool DrawList::SameBase(const DrawList& o) const {
    return outW == o.outW && outH == o.outH && letterboxed == o.letterboxed && scaleX == o.scaleX && scaleY == o.scaleY &&
           viewport.x == o.viewport.x && viewport.y == o.viewport.y && viewport.w == o.viewport.w &&
           viewport.h == o.viewport.h && background.r == o.background.r &&
           background.g == o.background.g && background.b == o.background.b;
}

bool DrawList::Same(std::size_t i, const DrawList& o, std::size_t j) const {
    const DrawCmd& a = cmds[i];
    const DrawCmd& b = o.cmds[j];
    if (a.texture != b.texture || a.blend != b.blend || a.clipped != b.clipped || a.vertexCount != b.vertexCount ||
        a.indexCount != b.indexCount)
        return false;
    if (a.clipped && (a.clip.x != b.clip.x || a.clip.y != b.clip.y || a.clip.w != b.clip.w || a.clip.h != b.clip.h))
        return false;
    return std::memcmp(&vertices[a.firstVertex], &o.vertices[b.firstVertex], a.vertexCount * sizeof(SDL_Vertex)) == 0 &&
           std::memcmp(&indices[a.firstIndex], &o.indices[b.firstIndex], a.indexCount * sizeof(int)) == 0;
}

std::size_t DrawList::CommonPrefix(const DrawList& o, std::size_t limit) const {
    if (!SameBase(o)) return 0;
    const std::size_t n = std::min({cmds.size(), o.cmds.size(), limit});
    std::size_t i = 0;
    while (i < n && Same(i, o, i)) ++i;
    return i;
}

void DrawList::AssignPrefix(const DrawList& o, std::size_t n) {
    Reset();
    background = o.background;
    letterboxed = o.letterboxed;
    outW = o.outW;
    outH = o.outH;
    scaleX = o.scaleX;
    scaleY = o.scaleY;
    viewport = o.viewport;
    n = std::min(n, o.cmds.size());
    cmds.assign(o.cmds.begin(), o.cmds.begin() + static_cast<std::ptrdiff_t>(n));
    if (n == 0) return;
    const DrawCmd& last = cmds.back();
    vertices.assign(o.vertices.begin(), o.vertices.begin() + last.firstVertex + last.vertexCount);
    indices.assign(o.indices.begin(), o.indices.begin() + last.firstIndex + last.indexCount);
}

}  // namespace render_detail

void Renderer::Impl::CountBlended(const DrawList& l, const DrawCmd& cmd, const SDL_Rect* clip) {
    if (cmd.blend == SDL_BLENDMODE_NONE) return;
    const float k = outScale * outScale;
    float cx0 = 0, cy0 = 0, cx1 = static_cast<float>(logicalW), cy1 = static_cast<float>(logicalH);
    if (clip) {
        cx0 = std::max(cx0, static_cast<float>(clip->x));
        cy0 = std::max(cy0, static_cast<float>(clip->y));
        cx1 = std::min(cx1, static_cast<float>(clip->x + clip->w));
        cy1 = std::min(cy1, static_cast<float>(clip->y + clip->h));
    }
    const SDL_Vertex* v = &l.vertices[cmd.firstVertex];
    const int* idx = &l.indices[cmd.firstIndex];
    for (std::uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
        const SDL_FPoint& a = v[idx[i]].position;
        const SDL_FPoint& b = v[idx[i + 1]].position;
        const SDL_FPoint& c = v[idx[i + 2]].position;
        float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        // The share of the triangle's bounds inside the screen and the clip (exact for the
        // halves of upright rectangles, close enough for the rest).
        const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
        const float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
        const float w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) continue;
        const float iw = std::max(0.0f, std::min(x1, cx1) - std::max(x0, cx0));
        const float ih = std::max(0.0f, std::min(y1, cy1) - std::max(y0, cy0));
        area *= (iw / w) * (ih / h);
        stats.blendedPixels += static_cast<double>(area * k);
    }
}

SDL_Rect Renderer::Impl::PixelClip(const SDL_Rect& r) const {
    // As SDL maps a clip of logical units under its scale: the corner rounded down, the size cut.
    return {static_cast<int>(std::floor(static_cast<double>(r.x) * list.scaleX)),
            static_cast<int>(std::floor(static_cast<double>(r.y) * list.scaleY)),
            static_cast<int>(static_cast<double>(r.w) * list.scaleX), static_cast<int>(static_cast<double>(r.h) * list.scaleY)};
}

SDL_Rect Renderer::Impl::DamagePixels(const SDL_Rect& r) const {
    // Every pixel the area touches.
    const int x0 = static_cast<int>(std::floor(static_cast<double>(r.x) * list.scaleX));
    const int y0 = static_cast<int>(std::floor(static_cast<double>(r.y) * list.scaleY));
    const int x1 = static_cast<int>(std::ceil(static_cast<double>(r.x + r.w) * list.scaleX));
    const int y1 = static_cast<int>(std::ceil(static_cast<double>(r.y + r.h) * list.scaleY));
    return {x0, y0, x1 - x0, y1 - y0};
}

void Renderer::Impl::SetPixelClip(const SDL_Rect* r) {
    // SDL keeps a clip in output pixels (inside the viewport): set under no scale, it is taken as it is.
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetClipRect(renderer, r);
    SDL_RenderSetScale(renderer, list.scaleX, list.scaleY);
}

void Renderer::Impl::Submit(const DrawList& l, std::size_t from, std::size_t to, const SDL_Rect* area) {
    // Clips are set in output pixels, so that a call clipped to an area draws inside it exactly
    // the pixels it draws under its own clip alone: clips meet in pixels, not in logical units
    // that round on their own.
    const SDL_Rect areaPx = area ? DamagePixels(*area) : SDL_Rect{};
    bool clipped = area != nullptr;
    SDL_Rect clip = areaPx;
    SetPixelClip(area ? &areaPx : nullptr);
    for (std::size_t c = from; c < to; ++c) {
        const DrawCmd& cmd = l.cmds[c];
        if (cmd.bounds.w <= 0 || cmd.bounds.h <= 0) continue;  // touches nothing
        SDL_Rect want = cmd.clipped ? PixelClip(cmd.clip) : SDL_Rect{};
        SDL_Rect counted = cmd.clip;  // in logical units, for the blended area
        bool wantClip = cmd.clipped;
        if (area) {
            if (!SDL_HasIntersection(&cmd.bounds, area)) continue;
            if (!cmd.clipped) {
                want = areaPx;
                counted = *area;
            } else if (!SDL_IntersectRect(&want, &areaPx, &want) || !SDL_IntersectRect(&cmd.clip, area, &counted)) {
                continue;
            }
            wantClip = true;
        }
        if (wantClip != clipped || (wantClip && std::memcmp(&want, &clip, sizeof clip) != 0)) {
            clipped = wantClip;
            clip = want;
            SetPixelClip(clipped ? &clip : nullptr);
        }
        if (cmd.texture)
            SDL_SetTextureBlendMode(cmd.texture, cmd.blend);
        else
            SDL_SetRenderDrawBlendMode(renderer, cmd.blend);
        SDL_RenderGeometry(renderer, cmd.texture, &l.vertices[cmd.firstVertex], static_cast<int>(cmd.vertexCount),
                           &l.indices[cmd.firstIndex], static_cast<int>(cmd.indexCount));
        CountBlended(l, cmd, wantClip ? &counted : nullptr);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Renderer::Impl::ClearBase(const DrawList& l) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (l.letterboxed) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, l.background.r, l.background.g, l.background.b, 255);
        const SDL_Rect all{0, 0, logicalW, logicalH};
        SDL_RenderFillRect(renderer, &all);
    } else {
        SDL_SetRenderDrawColor(renderer, l.background.r, l.background.g, l.background.b, 255);
        SDL_RenderClear(renderer);
    }
}

void Renderer::Impl::DropLayer() {
    layerValid = false;
    previous.Reset();
    baseCount = 0;
    baseList.Reset();
    heldNow = heldBefore = SIZE_MAX;
    heldFrames = 0;
}

void Renderer::Impl::AddDamage(const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    SDL_Rect merged = r;
    // Rectangles that overlap or nearly touch become one, so that no pixel is drawn twice.
    constexpr int kNear = 8;
    for (std::size_t i = 0; i < damage.size();) {
        const SDL_Rect& d = damage[i];
        const SDL_Rect grown{d.x - kNear, d.y - kNear, d.w + 2 * kNear, d.h + 2 * kNear};
        if (SDL_HasIntersection(&grown, &merged)) {
            SDL_UnionRect(&merged, &d, &merged);
            damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    damage.push_back(merged);
}

bool Renderer::Impl::FindDamage() {
    damage.clear();
    if (!layerValid || !list.SameBase(previous)) return false;
    // Calls are matched in order between the two frames; a call with no match (new, gone or
    // changed) damages what it covers in the frame it is in. Where no unmatched call touches a
    // pixel, the same calls in the same order draw it in both frames: it keeps its colour.
    constexpr std::size_t kLook = 32;
    const std::size_t n = list.cmds.size(), m = previous.cmds.size();
    std::size_t i = 0, j = 0;
    auto findIn = [](const DrawList& a, std::size_t ai, const DrawList& b, std::size_t from, std::size_t end) {
        for (std::size_t k = from; k < end && k < from + kLook; ++k)
            if (a.Same(ai, b, k)) return k;
        return end;
    };
    while (i < n && j < m) {
        if (list.Same(i, previous, j)) {
            ++i;
            ++j;
            continue;
        }
        const std::size_t jj = findIn(list, i, previous, j + 1, m);  // this call further on in the last frame
        const std::size_t ii = findIn(previous, j, list, i + 1, n);  // the last frame's call further on in this one
        if (jj < m && (ii >= n || jj - j <= ii - i)) {
            for (; j < jj; ++j) AddDamage(previous.cmds[j].bounds);
        } else if (ii < n) {
            for (; i < ii; ++i) AddDamage(list.cmds[i].bounds);
        } else {
            AddDamage(list.cmds[i++].bounds);
            AddDamage(previous.cmds[j++].bounds);
        }
        if (damage.size() > 24) return false;
    }
    for (; i < n; ++i) AddDamage(list.cmds[i].bounds);
    for (; j < m; ++j) AddDamage(previous.cmds[j].bounds);
    if (damage.size() > 24) return false;
    // Redrawing most of the screen in pieces costs more than drawing it whole.
    double area = 0;
    for (const SDL_Rect& d : damage) area += static_cast<double>(d.w) * d.h;
    return area < 0.6 * static_cast<double>(logicalW) * logicalH;
}

void Renderer::Impl::CloseDamage(std::size_t from) {
    for (bool grown = true; grown && damage.size() <= 24;) {
        grown = false;
        for (std::size_t c = from; c < list.cmds.size(); ++c) {
            const DrawCmd& cmd = list.cmds[c];
            if (cmd.clipExact || cmd.bounds.w <= 0 || cmd.bounds.h <= 0) continue;
            for (const SDL_Rect& d : damage) {
                if (!SDL_HasIntersection(&cmd.bounds, &d)) continue;
                SDL_Rect both;
                SDL_UnionRect(&cmd.bounds, &d, &both);
                if (both.x != d.x || both.y != d.y || both.w != d.w || both.h != d.h) {
                    AddDamage(cmd.bounds);
                    grown = true;
                }
                break;
            }
        }
    }
}

bool Renderer::Impl::EnsureTarget(SDL_Texture*& tex) {
    if (tex) return true;
    tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, list.outW, list.outH);
    if (!tex) return false;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    return true;
}

bool Renderer::Impl::DrawInto(SDL_Texture* tex) {
    if (SDL_SetRenderTarget(renderer, tex) != 0) return false;
    // A target starts with its own viewport and no scale; give it the output's, so that every
    // call lands on the same pixels as on the output.
    if (tex) {
        SDL_RenderSetViewport(renderer, &list.viewport);  // at scale 1: output pixels
        SDL_RenderSetScale(renderer, list.scaleX, list.scaleY);
    }
    return true;
}

void Renderer::Impl::CopyOneForOne(SDL_Texture* tex) {
    // Unscaled, the texture's pixel (x, y) on the target's pixel (x, y); the clip stays where
    // it was set, in output pixels.
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    const SDL_Rect all{-list.viewport.x, -list.viewport.y, list.outW, list.outH};
    SDL_RenderCopy(renderer, tex, nullptr, &all);
    SDL_RenderSetScale(renderer, list.scaleX, list.scaleY);
}

void Renderer::Impl::SubmitDirect() {
    DropLayer();
    ClearBase(list);
    Submit(list, 0, list.cmds.size(), nullptr);
}

void Renderer::Impl::SubmitFrame() {
    if (!layersEnabled) {
        SubmitDirect();
        return;
    }
    if (layerW != list.outW || layerH != list.outH) {
        if (layer) SDL_DestroyTexture(layer);
        if (baseLayer) SDL_DestroyTexture(baseLayer);
        layer = baseLayer = nullptr;
        DropLayer();
        layerW = list.outW;
        layerH = list.outH;
    }
    if ((!outputIsLayer && !EnsureTarget(layer)) || !EnsureTarget(baseLayer)) {
        layersEnabled = false;  // no render targets here: every frame is drawn whole
        SubmitDirect();
        return;
    }
    const std::size_t n = list.cmds.size();
    // The baseLayer: kept while the frame starts with its calls, grown while more of them stay,
    // but only on a frame that draws something: a frame with nothing changed needs no base, and
    // growing it there over a call that changes every few frames (a flashing symbol) would have
    // it drawn again from the background up each time the call changes. On a GPU renderer the
    // changed areas are redrawn alone, so a base lower than it could be costs little there, while
    // drawing it again costs a whole screen: it holds only what stayed over the recent frames (a
    // spin's start, which changes the reels' symbols, then finds it still good).
    if (baseCount > 0 && list.CommonPrefix(baseList, baseCount) != baseCount) baseCount = 0;
    const std::size_t stable = layerValid ? list.CommonPrefix(previous, n) : 0;
    std::size_t held = stable;
    if (clipsExact) {
        if (layerValid && list.SameBase(previous)) {
            heldNow = std::min(heldNow, stable);
            if (++heldFrames == kHeldWindow) {
                heldBefore = heldNow;
                heldNow = SIZE_MAX;
                heldFrames = 0;
            }
        }
        held = std::min({stable, heldNow, heldBefore});
    }
    const bool partial = FindDamage();
    const bool drawsSomething = !partial || !damage.empty();
    if (drawsSomething && held > baseCount && DrawInto(baseLayer)) {
        if (baseCount == 0) ClearBase(list);
        Submit(list, baseCount, held, nullptr);
        baseList.AssignPrefix(list, held);
        baseCount = held;
    }
    const std::size_t from = baseCount;
    if (partial) CloseDamage(from);
    if (!DrawInto(outputIsLayer ? nullptr : layer)) {
        layersEnabled = false;
        DrawInto(nullptr);
        SubmitDirect();
        return;
    }
    auto underneath = [&](const SDL_Rect* area) {
        const SDL_Rect px = area ? DamagePixels(*area) : SDL_Rect{};
        SetPixelClip(area ? &px : nullptr);
        if (from > 0) {
            CopyOneForOne(baseLayer);
        } else if (area) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, list.background.r, list.background.g, list.background.b, 255);
            SDL_RenderFillRect(renderer, nullptr);
        } else {
            ClearBase(list);
        }
    };
    if (partial && damage.size() <= 24) {
        stats.redrawnAreas = static_cast<int>(damage.size());
        for (const SDL_Rect& d : damage) {
            // What lies under the area, then every later call that touches it, clipped to it.
            underneath(&d);
            Submit(list, from, n, &d);
        }
    } else {
        underneath(nullptr);
        Submit(list, from, n, nullptr);
    }
    layerValid = true;
    if (!outputIsLayer) {
        DrawInto(nullptr);
        // The layer holds the whole output, letterbox bars included: copied over all of it.
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderSetScale(renderer, 1.0f, 1.0f);
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_RenderCopy(renderer, layer, nullptr, nullptr);
        SDL_RenderSetViewport(renderer, &list.viewport);
        SDL_RenderSetScale(renderer, list.scaleX, list.scaleY);
    }
    std::swap(previous, list);
}

}  // namespace engine
