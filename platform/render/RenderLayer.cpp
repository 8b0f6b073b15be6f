// Making a frame's recorded draw calls, and the layer that spares redrawing its unchanged bottom.
//
// Most of a frame is the same as the one before: the background, the reel frames, the panels.
// On a software renderer filling those pixels is nearly all a frame costs. So the frame's calls
// are compared with the last frame's, and the output as the calls they share from the first
// left it is kept in a render-target texture (the layer). The next frame whose first calls are
// those again starts from one copy of the layer and makes only the calls after them. The layer
// holds exactly the pixels those calls made on the output (same format, same size, same
// transform, started from the same clear), so the frame's pixels do not change.
#include <algorithm>
#include <cstring>

#include "platform/render/RendererImpl.h"

namespace engine {

using namespace render_detail;

namespace render_detail {

bool DrawList::SameBase(const DrawList& o) const {
    return outW == o.outW && outH == o.outH && letterboxed == o.letterboxed && background.r == o.background.r &&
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
    n = std::min(n, o.cmds.size());
    cmds.assign(o.cmds.begin(), o.cmds.begin() + static_cast<std::ptrdiff_t>(n));
    if (n == 0) return;
    const DrawCmd& last = cmds.back();
    vertices.assign(o.vertices.begin(), o.vertices.begin() + last.firstVertex + last.vertexCount);
    indices.assign(o.indices.begin(), o.indices.begin() + last.firstIndex + last.indexCount);
}

}  // namespace render_detail

void Renderer::Impl::CountBlended(const DrawList& l, const DrawCmd& cmd) {
    if (cmd.blend == SDL_BLENDMODE_NONE) return;
    const float k = outScale * outScale;
    float cx0 = 0, cy0 = 0, cx1 = static_cast<float>(logicalW), cy1 = static_cast<float>(logicalH);
    if (cmd.clipped) {
        cx0 = std::max(cx0, static_cast<float>(cmd.clip.x));
        cy0 = std::max(cy0, static_cast<float>(cmd.clip.y));
        cx1 = std::min(cx1, static_cast<float>(cmd.clip.x + cmd.clip.w));
        cy1 = std::min(cy1, static_cast<float>(cmd.clip.y + cmd.clip.h));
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

void Renderer::Impl::Submit(const DrawList& l, std::size_t from, std::size_t to) {
    bool clipped = false;
    SDL_Rect clip{};
    SDL_RenderSetClipRect(renderer, nullptr);
    for (std::size_t i = from; i < to; ++i) {
        const DrawCmd& cmd = l.cmds[i];
        if (cmd.clipped != clipped || (cmd.clipped && std::memcmp(&cmd.clip, &clip, sizeof clip) != 0)) {
            clipped = cmd.clipped;
            clip = cmd.clip;
            SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
        }
        if (cmd.texture)
            SDL_SetTextureBlendMode(cmd.texture, cmd.blend);
        else
            SDL_SetRenderDrawBlendMode(renderer, cmd.blend);
        SDL_RenderGeometry(renderer, cmd.texture, &l.vertices[cmd.firstVertex], static_cast<int>(cmd.vertexCount),
                           &l.indices[cmd.firstIndex], static_cast<int>(cmd.indexCount));
        CountBlended(l, cmd);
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
    layerCount = 0;
    layerList.Reset();
    previous.Reset();
}

void Renderer::Impl::SubmitFrame() {
    // Is the layer still the bottom of this frame?
    bool useLayer = layer && layerCount > 0 && list.CommonPrefix(layerList, layerCount) == layerCount;
    if (!useLayer) layerCount = 0;
    // Calls made the same way in the last frame are likely to stay: the layer takes them in.
    const std::size_t stable = list.CommonPrefix(previous, list.cmds.size());
    if (layersEnabled && stable > layerCount) {
        if (layer && (layerW != list.outW || layerH != list.outH)) {
            SDL_DestroyTexture(layer);
            layer = nullptr;
        }
        if (!layer) {
            layer = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, list.outW, list.outH);
            layerW = list.outW;
            layerH = list.outH;
            if (layer) SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
        }
        // On the layer, the same transform as on the output: its scale and viewport.
        float sx = 1, sy = 1;
        SDL_Rect viewport;
        SDL_RenderGetScale(renderer, &sx, &sy);
        SDL_RenderGetViewport(renderer, &viewport);
        if (layer && SDL_SetRenderTarget(renderer, layer) == 0) {
            SDL_RenderSetScale(renderer, sx, sy);
            SDL_RenderSetViewport(renderer, &viewport);
            if (layerCount == 0) ClearBase(list);
            Submit(list, layerCount, stable);
            SDL_SetRenderTarget(renderer, nullptr);
            layerList.AssignPrefix(list, stable);
            layerCount = stable;
            useLayer = true;
        } else {
            // No render targets here: draw everything each frame.
            layersEnabled = false;
            useLayer = false;
        }
    }
    std::size_t from = 0;
    if (useLayer) {
        // The layer covers the whole output, bars included: copied as it is.
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        SDL_RenderCopy(renderer, layer, nullptr, nullptr);
        SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
        from = layerCount;
        stats.layerDraws = static_cast<int>(layerCount);
    } else {
        ClearBase(list);
    }
    Submit(list, from, list.cmds.size());
    std::swap(previous, list);
}

}  // namespace engine
