/*
 * Places root canvases over the screen, converts between their units, pixels and world space, and
 * keeps the draw order. Enabling, disabling or re-sorting a canvas marks a shared registry dirty,
 * and Ordered rebuilds the list on its next call. Scale and camera questions go to the root
 * canvas, so nested canvases agree with it. UpdateLayout combines the scaler's factor, the
 * reserved bands and the camera into the root's transform.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// The raw pointers in `ordered` can outlive their canvases; the Refs in `live` reveal that, and
// Ordered checks them before it hands the list out.
struct Registry {
    std::vector<Ref<Canvas>> live;   // enabled canvases, any kind
    std::vector<Canvas*> ordered;    // draw canvases, bottom first
    bool dirty = true;
    bool hooked = false;
};

Registry& Reg() {
    static Registry r;
    if (!r.hooked) {
        // Set before subscribing because the handler itself calls Reg(). It stays true through a
        // reset, so the handler is added once.
        r.hooked = true;
        Engine::onReset().Subscribe(&r, [] {
            Registry& reg = Reg();
            reg.live.clear();
            reg.ordered.clear();
            reg.dirty = true;
        });
    }
    return r;
}

// Visits a parent before its children, which gives the tree order used for ties. An inactive
// object hides its whole subtree, but a disabled canvas is only left out itself and its children
// are still searched.
void Collect(const Object* o, std::vector<Canvas*>& out) {
    if (!o->activeInHierarchy()) return;
    for (const auto& c : o->components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->alive() && canvas->enabled() && !o->destroying())
            if (canvas->drawCanvas() == canvas) out.push_back(canvas);
    for (std::size_t i = 0; i < o->childCount(); ++i) Collect(o->GetChild(i), out);
}

}  // namespace

void Canvas::Awake() {
    RectTransform::Of(gameObject());
    // Gives a root canvas its size and place at once, without waiting for the next per-frame call.
    UpdateLayout();
}

void Canvas::OnEnable() {
    Registry& r = Reg();
    r.live.emplace_back(this);
    r.dirty = true;
}

void Canvas::OnDisable() {
    Registry& r = Reg();
    std::erase_if(r.live, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
    r.dirty = true;
}

void Canvas::set_sortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    Reg().dirty = true;
}

void Canvas::set_overrideSorting(bool value) {
    if (value == overrideSorting_) return;
    overrideSorting_ = value;
    Reg().dirty = true;
}

// The result refers to the shared list, so a later rebuild changes it under a caller that keeps
// it. The stable sort preserves tree order among equals: orders 5, 0, 0 draw as second, third,
// first.
const std::vector<Canvas*>& Canvas::Ordered() {
    Registry& r = Reg();
    if (!r.dirty)
        for (const auto& c : r.live)
            if (!c) {
                r.dirty = true;
                break;
            }
    if (r.dirty) {
        r.dirty = false;
        std::erase_if(r.live, [](const Ref<Canvas>& c) { return !c; });
        r.ordered.clear();
        for (Object* root : RootObjects()) Collect(root, r.ordered);
        std::stable_sort(r.ordered.begin(), r.ordered.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    }
    return r.ordered;
}

bool Canvas::isRootCanvas() const {
    for (const Object* o = gameObject() ? gameObject()->parent() : nullptr; o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* top = const_cast<Canvas*>(this);
    // Climbs to the very top without stopping, so the last canvas found is the outermost one.
    for (const Object* o = gameObject() ? gameObject()->parent() : nullptr; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) top = c;
    return top;
}

// The nearest canvas above that overrides sorting or is a root takes this one in. With root A,
// override canvas B under it and plain canvas C under B, C draws with B.
Canvas* Canvas::drawCanvas() const {
    if (overrideSorting_ || isRootCanvas()) return const_cast<Canvas*>(this);
    for (const Object* o = gameObject()->parent(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>(); c && (c->overrideSorting_ || c->isRootCanvas())) return c;
    return const_cast<Canvas*>(this);
}

Canvas* Canvas::Of(const Object* object) {
    for (const Object* o = object; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) return c->drawCanvas();
    return nullptr;
}

// Null when no camera is set and there is no main camera; callers then treat the canvas as an
// overlay.
Camera* Canvas::worldCamera() const {
    if (Camera* c = worldCamera_.get()) return c;
    return Camera::main();
}

float Canvas::areaBottom() const { return keepClearOfReserved_ ? Screen::reservedBottom() : 0.0f; }

// With bands of 100 and 60 pixels on a 1920-pixel screen, the height is 1760.
Vec2 Canvas::areaSize() const {
    const float height = static_cast<float>(Screen::height());
    const float reserved = keepClearOfReserved_ ? Screen::reservedBottom() + Screen::reservedTop() : 0.0f;
    // A band larger than the screen leaves the canvas at least one pixel.
    return {static_cast<float>(Screen::width()), std::max(1.0f, height - reserved)};
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    // The recursion is one step deep, since a root's rootCanvas is itself.
    if (root != this) return root->scaleFactor();
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        const Vec2 area = areaSize();
        return scaler->ComputeScaleFactor(area.x, area.y);
    }
    return 1.0f;
}

// A root divides its area by the scale: 540 x 960 pixels at 0.5 give 1080 x 1920 units. A nested
// canvas has the size its RectTransform was laid out with.
Vec2 Canvas::size() const {
    if (isRootCanvas()) {
        const float s = scaleFactor();
        return areaSize() / (s > 0 ? s : 1.0f);
    }
    if (auto* rt = GetComponent<RectTransform>()) return rt->rect().size();
    return {};
}

float Canvas::screenScale() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceCamera)
        if (const Camera* cam = root->worldCamera()) return cam->pixelsPerUnit();
    return 1.0f;
}

// An overlay differs from the screen only in the direction of y: on a 1920-pixel screen, world y
// 1900 is screen y 20.
Vec2 Canvas::WorldToScreen(Vec2 world) const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceCamera)
        if (const Camera* cam = root->worldCamera()) return cam->WorldToScreenPoint(world);
    return {world.x, static_cast<float>(Screen::height()) - world.y};
}

Vec2 Canvas::ScreenToWorld(Vec2 screen) const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceCamera)
        if (const Camera* cam = root->worldCamera()) return cam->ScreenToWorldPoint(screen);
    return {screen.x, static_cast<float>(Screen::height()) - screen.y};
}

// On a 540 x 960 screen with the default scaler the factor is 0.5, so an overlay root gets size
// 1080 x 1920 and scale 0.5. Through a camera of size 5 there are 96 pixels per unit, and the
// scale becomes 0.5 / 96.
void Canvas::UpdateLayout() {
    Object* o = gameObject();
    if (!o || !isRootCanvas()) return;
    auto* rt = RectTransform::Of(o);
    const float sf = scaleFactor() > 0 ? scaleFactor() : 1.0f;
    const Vec2 area = areaSize();
    // The area's centre, y up from the screen's bottom edge.
    Vec2 centre{area.x * 0.5f, areaBottom() + area.y * 0.5f};
    float unit = 1.0f;  // world units per screen pixel
    if (renderMode_ == RenderMode::ScreenSpaceCamera)
        if (const Camera* cam = worldCamera()) {
            // The centre is measured from the bottom edge, but the camera expects y from the top.
            centre = cam->ScreenToWorldPoint({centre.x, static_cast<float>(Screen::height()) - centre.y});
            unit = 1.0f / cam->pixelsPerUnit();
        }
    const Vec2 size = area / sf;
    // Dividing by the parent's scale cancels it in the canvas's world scale. A zero axis counts as
    // 1 to avoid dividing by zero.
    Vec2 parentScale = o->parent() ? o->parent()->lossyScale() : Vec2::one();
    if (parentScale.x == 0.0f) parentScale.x = 1.0f;
    if (parentScale.y == 0.0f) parentScale.y = 1.0f;
    const Vec2 scale{sf * unit / parentScale.x, sf * unit / parentScale.y};
    // Nothing changed since the last call: the common case, every frame.
    if (rt->sizeDelta() == size && o->localScale() == scale && o->localRotation() == 0.0f && o->position() == centre &&
        rt->anchorMin() == Vec2{0.5f, 0.5f} && rt->anchorMax() == Vec2{0.5f, 0.5f} && rt->pivot() == Vec2{0.5f, 0.5f})
        return;
    // The old anchoredPosition is passed through because set_position below decides the final
    // place.
    if (!(rt->sizeDelta() == size) || !(rt->anchorMin() == Vec2{0.5f, 0.5f}) || !(rt->anchorMax() == Vec2{0.5f, 0.5f}) ||
        !(rt->pivot() == Vec2{0.5f, 0.5f}))
        rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, rt->anchoredPosition(), size);
    // A root canvas ignores the transforms above it: it always covers the screen.
    o->set_localRotation(0.0f);
    o->set_localScale(scale);
    o->set_position(centre);
    rt->ApplyLayout();
}

void CanvasScaler::set_matchWidthOrHeight(float value) { match_ = std::clamp(value, 0.0f, 1.0f); }

// Blending logarithms treats doubling and halving alike. At 2160 x 1920 against 1080 x 1920 the
// logs are 1 and 0, so match 0.5 gives 2^0.5, about 1.41. Sizes of zero or less have no usable
// logarithm and answer 1.
float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    const float logW = std::log2(screenWidth / referenceResolution.x);
    const float logH = std::log2(screenHeight / referenceResolution.y);
    return std::pow(2.0f, Mathf::Lerp(logW, logH, match_));
}

void CanvasGroup::set_alpha(float value) { alpha_ = Mathf::Clamp01(value); }

// Walks from the object upwards: two groups at alpha 0.5 give 0.25. A disabled group neither
// contributes nor stops the walk, and a null object gets the default state.
GroupState EffectiveGroupState(const Object* object) {
    GroupState s;
    for (const Object* o = object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            const Component& component = *c;
            if (typeid(component) != typeid(CanvasGroup)) continue;
            const auto* g = static_cast<const CanvasGroup*>(c.get());
            if (g->enabled()) {
                s.alpha *= g->alpha();
                s.interactable = s.interactable && g->interactable;
                s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
                // Only noted here, so the object's remaining components are still examined before
                // the walk ends.
                stop = stop || g->ignoreParentGroups;
            }
        }
        if (stop) break;
    }
    return s;
}

}  // namespace engine
