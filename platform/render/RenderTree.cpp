// The frame: the canvases in order, each object tree walked with its masks, and the effects between them.
#include "platform/render/RendererImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"
#include "platform/ui/Camera.h"

namespace engine {

using namespace render_detail;

// Walks the scene and records one frame. Render gathers the effects outside canvases and merges
// them with the canvases by sorting order; DrawCanvas builds a canvas's matrices and DrawNode
// descends from it, parents before children, handing matrix and group state down. The recorded
// calls reach SDL through SubmitFrame. Masks share clipStack: PushClip stores the upright box
// around the mask's four corners, cut by the entry below, so the top entry alone is the whole clip
// and a rotated mask clips to its box.
void Renderer::Impl::PushClip(const Affine& m, Rect r) {
    const Vec2 p[4] = {m(r.min()), m({r.x, r.y + r.height}), m(r.max()), m({r.x + r.width, r.y})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // Rounded outwards so that partly covered units stay: 10.4 to 20.2 gives x 10 and width 11.
    SDL_Rect clip{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                  static_cast<int>(std::ceil(x1) - std::floor(x0)), static_cast<int>(std::ceil(y1) - std::floor(y0))};
    if (!clipStack.empty()) {
        SDL_Rect out;
        // With no overlap an empty clip is still pushed, so that PopClip stays paired and nested
        // masks stay empty too.
        if (!SDL_IntersectRect(&clip, &clipStack.back(), &out)) out = {clip.x, clip.y, 0, 0};
        clip = out;
    }
    clipStack.push_back(clip);
}

void Renderer::Impl::PopClip() {
    clipStack.pop_back();
}

void Renderer::Impl::DrawNode(Object* o, const Affine& parent, GroupState group, bool isCanvasRoot, const Affine& worldToScreen,
              float unitScale) {
    if (!o->activeSelf() || o->destroying()) return;
    // The root test lets a canvas's own pass through; without it that pass would return here and
    // draw nothing.
    if (!isCanvasRoot)
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting()) return;  // own pass
    const RectTransform* rt = o->GetComponent<RectTransform>();
    // Applied before LocalOf and rect() are read, so that both see the current layout.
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
    // Pushed after the object's own components, so a mask clips the children and not its own
    // picture; several masks on one object push once, matching the single pop.
    if (clipped) PushClip(m, r);
    for (std::size_t i = 0; i < o->childCount(); ++i)
        DrawNode(o->GetChild(i), m, group, false, worldToScreen, unitScale);
    if (clipped) PopClip();
}

void Renderer::Impl::DrawCanvas(Canvas& canvas) {
    Object* root = canvas.gameObject();
    if (!root || !root->activeInHierarchy() || !canvas.enabled()) return;
    if (canvas.isRootCanvas()) canvas.UpdateLayout();
    if (auto* rt = root->GetComponent<RectTransform>()) rt->ApplyLayout();
    // The root's world transform, then through the canvas's world -> screen mapping.
    const Affine w2s = FromPoints(canvas.WorldToScreen({0, 0}), canvas.WorldToScreen({1, 0}), canvas.WorldToScreen({0, 1}));
    // Three mapped points fix an affine map: (0,0) to (0,800), (1,0) to (1,800) and (0,1) to
    // (0,799) give a = 1, d = -1 and ty = 800.
    const Affine world = FromPoints(root->TransformPoint({0, 0}), root->TransformPoint({1, 0}), root->TransformPoint({0, 1}));
    GroupState group;
    // Taken from the parent, because DrawNode applies the root's own groups; starting at the root
    // would multiply its alpha in twice.
    if (root->parent()) group = EffectiveGroupState(root->parent());
    DrawNode(root, w2s * world, group, true, w2s, canvas.screenScale());
}

void Renderer::Impl::CollectWorldEffects(Object* o) {
    if (!o->activeSelf() || o->destroying()) return;
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return;  // drawn with its canvas
    for (const auto& comp : o->components())
        if (auto* fx = dynamic_cast<ParticleEffect*>(comp.get()); fx && fx->enabled()) worldEffects.push_back(fx);
    for (std::size_t i = 0; i < o->childCount(); ++i) CollectWorldEffects(o->GetChild(i));
}

void Renderer::Impl::DrawWorldEffect(ParticleEffect& fx) {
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

void Renderer::Impl::Render() {
    ++frame;
    stats = {};
    UpdateLogicalSize();
    clipStack.clear();
    const Camera* cam = Camera::main();
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    list.Reset();
    list.background = ToSdl(cam ? cam->backgroundColor : Color::black());
    list.background.a = 255;
    // Letterboxed: black bars, the background inside. Otherwise one clear does both.
    list.letterboxed = std::lround(static_cast<float>(logicalW) * outScale) < outW ||
                       std::lround(static_cast<float>(logicalH) * outScale) < outH;
    list.outW = outW;
    list.outH = outH;
    // SDL reports the viewport divided by the current scale, so the scale is saved, set to 1 for
    // the read and put back for drawing.
    SDL_RenderGetScale(renderer, &list.scaleX, &list.scaleY);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);  // the viewport read in output pixels
    SDL_RenderGetViewport(renderer, &list.viewport);
    SDL_RenderSetScale(renderer, list.scaleX, list.scaleY);

    worldEffects.clear();
    for (const auto& root : World::Get().roots) CollectWorldEffects(root.get());
    // Stable, so effects of equal order keep the tree order they were collected in.
    std::stable_sort(worldEffects.begin(), worldEffects.end(),
                     [](const ParticleEffect* a, const ParticleEffect* b) { return a->sortingOrder < b->sortingOrder; });
    // Merges the two ordered lists; on a tie the canvas goes first. Canvases 0 and 5 with effects
    // 0 and 5 draw as canvas 0, effect 0, canvas 5, effect 5.
    std::size_t fx = 0;
    for (Canvas* canvas : Canvas::Ordered()) {
        while (fx < worldEffects.size() && worldEffects[fx]->sortingOrder < canvas->sortingOrder())
            DrawWorldEffect(*worldEffects[fx++]);
        DrawCanvas(*canvas);
    }
    while (fx < worldEffects.size()) DrawWorldEffect(*worldEffects[fx++]);
    // Immediate-mode labels lie over every canvas; they are recorded with the rest of the frame.
    clipStack.clear();
    DrawGUI();
    // The text cache may be emptied after this point but not before, since the recorded calls hold
    // pointers to its textures.
    SubmitFrame();
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderFlush(renderer);

    // Forget layouts of labels not drawn for a while.
    if (frame % 600 == 0) std::erase_if(layouts, [&](const auto& kv) { return frame - kv.second.usedFrame > 600; });
    // Text textures are cheap to remake; keep their number bounded.
    if (texts->size() > 4000) {
        DropLayer();  // its calls name the textures cleared
        texts->Clear();
    }
}

// Returns a copy of the output that the caller must free. Null for an offscreen renderer, whose
// surface can be read directly, or when the allocation fails.
SDL_Surface* Renderer::Impl::Capture() {
    if (surface) return nullptr;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Read the whole output, letterbox bars included.
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    // Put back at once, because UpdateLogicalSize sets it again just when the Screen size changes.
    SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
    return s;
}

}  // namespace engine
