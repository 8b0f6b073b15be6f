/*
 * Converts between the stored layout values and the object's localPosition. The layout setters
 * first absorb any move made through the transform, then change their value, then write the
 * position back; that order must be kept. Sizes are not cached: rect() works them out from the
 * parent's rectangle at each call. World and screen queries first lay out the ancestors from the
 * top down, so they can be asked between frames.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/engine/Application.h"

namespace engine {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Lays out the rectangles from the top of the tree down to `object`, so that a query on a
// single object sees current parents.
void LayoutChain(const Object* object) {
    // Holds the object and up to 63 ancestors, the nearest ones first.
    const Object* chain[64];
    int n = 0;
    for (const Object* o = object; o && n < 64; o = o->parent()) chain[n++] = o;
    // Runs from the highest ancestor down, because a child's position is worked out from its
    // parent's rectangle.
    for (int i = n - 1; i >= 0; --i) {
        if (auto* canvas = chain[i]->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) canvas->UpdateLayout();
        if (auto* rt = chain[i]->GetComponent<RectTransform>()) rt->ApplyLayout();
    }
}

}  // namespace

RectTransform* RectTransform::Of(Object* object) {
    if (!object) return nullptr;
    if (auto* rt = object->GetComponent<RectTransform>()) return rt;
    return object->AddComponent<RectTransform>();
}

void RectTransform::Awake() { ApplyLayout(); }

Rect RectTransform::parentRect() const {
    const Object* o = gameObject();
    const Object* p = o ? o->parent() : nullptr;
    if (!p) return {};
    // A root canvas sizes itself to the screen; doing it here means positions read right after
    // building (before any frame) are already right.
    if (auto* canvas = p->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) canvas->UpdateLayout();
    // Recursive: the parent's rect() asks for its own parentRect(). A parent without a rectangle
    // ends this with zero size, so a child there is as large as its sizeDelta.
    if (auto* prt = p->GetComponent<RectTransform>()) return prt->rect();
    return {};
}

Rect RectTransform::rect() const {
    const Rect pr = parentRect();
    // With a parent 400 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 400 *
    // 0.5 + 20 = 220. A pivot of 0.5 then puts the left edge at -110.
    const Vec2 size = Mul(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::ReferenceOffset() const {
    const Rect pr = parentRect();
    // The reference point lies between the anchors at the pivot's fraction. In a parent spanning
    // -200 to 200, anchors 0.25 and 0.75 with pivot 0 give 0.25, so the offset is -200 + 100 =
    // -100.
    const Vec2 anchor = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return pr.min() + Mul(pr.size(), anchor);
}

void RectTransform::Absorb() const {
    Object* o = gameObject();
    if (!o) return;
    // A localPosition other than the last written one means something else moved the object. On
    // the first call nothing has been written yet, so the position the object already has becomes
    // its anchored position.
    if (!synced_ || !(o->localPosition() == written_)) {
        anchoredPosition_ = o->localPosition() - ReferenceOffset();
        synced_ = true;
        written_ = o->localPosition();
    }
}

void RectTransform::Write() const {
    Object* o = gameObject();
    if (!o) return;
    written_ = ReferenceOffset() + anchoredPosition_;
    o->set_localPosition(written_);
    synced_ = true;
}

void RectTransform::ApplyLayout() const {
    // Write replaces localPosition, so an outside move would be lost without Absorb first. If only
    // the parent's size changed, Absorb keeps anchoredPosition_ and Write moves the object to the
    // new reference point.
    Absorb();
    Write();
}

Vec2 RectTransform::anchoredPosition() const {
    Absorb();
    return anchoredPosition_;
}

void RectTransform::set_anchoredPosition(Vec2 v) {
    Absorb();
    anchoredPosition_ = v;
    Write();
}

void RectTransform::set_anchorMin(Vec2 v) {
    // Must come before the assignment: a pending move has to be measured against the old anchors,
    // since ReferenceOffset() changes with them. The same holds for the pivot.
    Absorb();
    anchorMin_ = v;
    Write();
}

void RectTransform::set_anchorMax(Vec2 v) {
    Absorb();
    anchorMax_ = v;
    Write();
}

void RectTransform::set_pivot(Vec2 v) {
    Absorb();
    pivot_ = v;
    Write();
}

void RectTransform::set_sizeDelta(Vec2 v) {
    Absorb();
    sizeDelta_ = v;
    Write();
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }

Vec2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(sizeDelta_, Vec2::one() - pivot_); }

void RectTransform::set_offsetMin(Vec2 v) {
    Absorb();
    // Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, sizeDelta 100 and
    // position 10, the offsets are -40 and 60; setting -20 gives sizeDelta 80 and position 20, so
    // the upper offset is still 60.
    const Vec2 change = v - (anchoredPosition_ - Mul(sizeDelta_, pivot_));
    sizeDelta_ -= change;
    anchoredPosition_ += Mul(change, Vec2::one() - pivot_);
    Write();
}

void RectTransform::set_offsetMax(Vec2 v) {
    Absorb();
    // The mirror case: the size grows by the change and the position shifts by the pivot's share,
    // which leaves offsetMin where it was.
    const Vec2 change = v - (anchoredPosition_ + Mul(sizeDelta_, Vec2::one() - pivot_));
    sizeDelta_ += change;
    anchoredPosition_ += Mul(change, pivot_);
    Write();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Absorb();
    // The anchors already supply this much, so only the rest is stored: a size of 220 over a span
    // of 200 gives a sizeDelta of 20.
    const Vec2 span = Mul(parentRect().size(), anchorMax_ - anchorMin_);
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - span.x;
    else
        sizeDelta_.y = size - span.y;
    Write();
}

void RectTransform::Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    Absorb();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    Write();
}

void RectTransform::Stretch() { Set({0, 0}, {1, 1}, pivot_, {0, 0}, {0, 0}); }

float RectTransform::localEulerZ() const { return gameObject() ? gameObject()->localRotation() : 0.0f; }

void RectTransform::set_localEulerZ(float degrees) {
    if (gameObject()) gameObject()->set_localRotation(degrees);
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    const Object* o = gameObject();
    if (!o) return {};
    LayoutChain(o);
    const Rect r = rect();
    return {o->TransformPoint(r.min()), o->TransformPoint({r.x, r.y + r.height}),
            o->TransformPoint(r.max()), o->TransformPoint({r.x + r.width, r.y})};
}

Rect RectTransform::worldRect() const {
    const auto c = GetWorldCorners();
    // Starts from a real corner; starting from zero would pull the origin into the bounds.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
    const Object* o = gameObject();
    if (!o) return false;
    LayoutChain(o);
    const Vec2 s = o->lossyScale();
    // Without this, the inverse transform below would have to divide by zero.
    if (s.x == 0.0f || s.y == 0.0f) return false;
    return rect().Contains(o->InverseTransformPoint(world));
}

Rect ScreenRect(const Object* object) {
    if (!object) return {};
    const Canvas* canvas = Canvas::Of(object);
    // The object's canvas converts if there is one, then the main camera. With neither, only y is
    // flipped: on a screen 720 high, world y 100 becomes 620.
    auto toScreen = [&](Vec2 w) {
        if (canvas) return canvas->WorldToScreen(w);
        if (const Camera* cam = Camera::main()) return cam->WorldToScreenPoint(w);
        return Vec2{w.x, static_cast<float>(Screen::height()) - w.y};
    };
    const auto* rt = object->GetComponent<RectTransform>();
    if (!rt) {
        LayoutChain(object);
        const Vec2 p = toScreen(object->position());
        return {p.x, p.y, 0.0f, 0.0f};
    }
    const auto corners = rt->GetWorldCorners();
    Vec2 first = toScreen(corners[0]);
    float x0 = first.x, x1 = first.x, y0 = first.y, y1 = first.y;
    // Bounds are taken after conversion, because flipping y turns the lowest world corner into the
    // largest screen y.
    for (const Vec2& c : corners) {
        const Vec2 p = toScreen(c);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Object* CreateUIObject(std::string name, Object* parent) {
    Object* o = Object::Create(std::move(name), parent);
    o->AddComponent<RectTransform>();
    return o;
}

}  // namespace engine
