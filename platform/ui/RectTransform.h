#pragma once
#include <array>

#include "platform/engine/Object.h"

namespace engine {

// Axis-aligned rectangle: x, y is the minimum corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// The layout rectangle of a UI object, in the parent's rectangle. Coordinates are y up
// (see platform/ui/README.md): anchors (0, 0) is the parent's bottom-left corner, (1, 1) its
// top-right. The object's own transform carries the result: its localPosition is the pivot's
// position relative to the parent's pivot, its localScale and localRotation scale and turn
// the rectangle about the pivot. Moving the object through its transform (tweens) moves the
// anchored position with it.
//
// The five stored values are anchorMin, anchorMax, pivot, sizeDelta and anchoredPosition;
// changing one keeps the others, as in a layout editor's script API.
class RectTransform : public Cloneable<RectTransform> {
public:
    enum class Axis { Horizontal, Vertical };

    // The object's rectangle, adding one when it has none.
    static RectTransform* Of(Object* object);

    Vec2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vec2 v);
    Vec2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vec2 v);
    // Pivot in the rectangle's own fractions: (0.5, 0.5) is the centre.
    Vec2 pivot() const { return pivot_; }
    void set_pivot(Vec2 v);
    // Size beyond the anchors' span: the full size when both anchors coincide.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vec2 v);
    // Pivot position relative to the anchors' reference point.
    Vec2 anchoredPosition() const;
    void set_anchoredPosition(Vec2 v);
    // Edges relative to the anchors: lower-left and upper-right corner offsets.
    Vec2 offsetMin() const;
    void set_offsetMin(Vec2 v);
    Vec2 offsetMax() const;
    void set_offsetMax(Vec2 v);
    // Sets the size along one axis, keeping the anchors (and the pivot in place).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors, pivot, size and position in one call (a common builder step).
    void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
    // Fills the parent: anchors (0, 0)-(1, 1), no offsets.
    void Stretch();

    // Rotation about the pivot in degrees (the object's localRotation).
    float localEulerZ() const;
    void set_localEulerZ(float degrees);

    // The rectangle in its own coordinates, relative to the pivot (unscaled).
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // Rectangle of the parent in the parent's own coordinates (zero size when the parent has no
    // rectangle).
    Rect parentRect() const;
    // The four corners in world coordinates: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the world corners.
    Rect worldRect() const;
    // Whether a world point lies inside the (possibly turned or scaled) rectangle.
    bool ContainsWorldPoint(Vec2 world) const;

    // Brings the object's localPosition in line with the stored layout (absorbing any move made
    // through the transform first). The UI walks call it every frame, parents before children.
    void ApplyLayout() const;

    void Awake() override;

private:
    Vec2 ReferenceOffset() const;  // anchor reference point minus the parent's pivot point
    void Absorb() const;           // takes over a move made through the transform
    void Write() const;            // localPosition from the stored values

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    mutable Vec2 anchoredPosition_;
    mutable Vec2 written_;          // localPosition as last written by the layout
    mutable bool synced_ = false;   // written_ is valid
};

// Screen rectangle of an object's rectangle: [x, y, w, h] in screen units with the origin at
// the top-left corner and y down (the bounds of its turned or scaled corners). Objects without
// a rectangle give a zero-size rectangle at their position; null gives all zeros.
Rect ScreenRect(const Object* object);

// Creates a UI object with a rectangle under `parent`.
Object* CreateUIObject(std::string name, Object* parent);

// Clips the drawing of its children (and pointer hits on them) to its own rectangle.
class RectMask2D : public Cloneable<RectMask2D> {};

}  // namespace engine
