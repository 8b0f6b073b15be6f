#pragma once
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/ColorTarget.h"
#include "platform/ui/Camera.h"

namespace engine {

// Root of a UI tree. A canvas without a canvas above it covers the whole screen: its rectangle
// is the screen size divided by the scale factor of its CanvasScaler, so its children are laid
// out in logical canvas units (1080 x 1920 by default). Canvases draw in ascending sortingOrder
// (ties in tree order); later ones are on top and receive the pointer first. A nested canvas
// with overrideSorting draws and hit-tests on its own at its sortingOrder; without it, it is part
// of the canvas above.
class Canvas : public Cloneable<Canvas> {
public:
    enum class RenderMode {
        ScreenSpaceOverlay,  // world units are screen pixels, y up, origin bottom-left
        ScreenSpaceCamera,   // the canvas fills the view of `worldCamera` in its world units
    };

    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int order);
    bool overrideSorting() const { return overrideSorting_; }
    void set_overrideSorting(bool value);
    RenderMode renderMode() const { return renderMode_; }
    void set_renderMode(RenderMode mode) { renderMode_ = mode; }
    // Camera of a ScreenSpaceCamera canvas (the main camera when unset).
    Camera* worldCamera() const;
    void set_worldCamera(Camera* camera) { worldCamera_ = camera; }

    // A root canvas that keeps clear of the screen's reserved bands (Screen::SetReserved) lays
    // out between them instead of over the whole screen.
    bool keepClearOfReserved() const { return keepClearOfReserved_; }
    void set_keepClearOfReserved(bool value) { keepClearOfReserved_ = value; }
    // The screen part a root canvas covers, in pixels: bottom edge and size (y up).
    float areaBottom() const;
    Vec2 areaSize() const;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's size in its own units (screen size / scale factor for a root canvas).
    Vec2 size() const;
    bool isRootCanvas() const;
    // The root canvas this one belongs to (itself when it is a root).
    Canvas* rootCanvas() const;
    // The canvas whose draw pass contains this one (itself for roots and override canvases).
    Canvas* drawCanvas() const;

    // Screen (top-left origin, y down) <-> world mapping of this canvas's draw pass.
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    // Screen pixels per world unit.
    float screenScale() const;

    // Places a root canvas over the screen. Called by the UI walks every frame.
    void UpdateLayout();

    // Canvases that draw on their own (roots and override canvases) that are active, in draw
    // order: bottom first. Cached; rebuilt when canvases come, go or change their order.
    static const std::vector<Canvas*>& Ordered();
    // The canvas (draw pass) an object belongs to, or null when it is not under a canvas.
    static Canvas* Of(const Object* object);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    bool keepClearOfReserved_ = false;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
};

// Scale factor of a root canvas. ScaleWithScreenSize blends the width and height ratios of the
// screen to the reference resolution on a log scale (match 0: width decides, 1: height).
class CanvasScaler : public Cloneable<CanvasScaler> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float scaleFactor = 1.0f;             // ConstantPixelSize
    float referencePixelsPerUnit = 100.0f;

    float matchWidthOrHeight() const { return match_; }
    void set_matchWidthOrHeight(float value);

    // Scale factor for a screen of this pixel size.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

private:
    float match_ = 0.0f;
};

// Fades and locks a subtree. Nested groups combine up to the first one that ignores its parents:
// alphas multiply, interactable and blocksRaycasts are ANDed. Alpha never blocks the pointer;
// blocksRaycasts = false lets it pass to what lies below; interactable = false still stops the
// pointer but its controls do not react.
// final: EffectiveGroupState recognises a group by its exact type, which is far cheaper than a
// dynamic_cast over every component of every ancestor, each frame, for each button.
class CanvasGroup final : public Cloneable<CanvasGroup>, public ColorTarget {
public:
    float alpha() const { return alpha_; }
    void set_alpha(float value);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    Color tweenColor() const override { return Color{1.0f, 1.0f, 1.0f, alpha_}; }
    void set_tweenColor(const Color& c) override { set_alpha(c.a); }

private:
    float alpha_ = 1.0f;
};

// Combined canvas-group state of an object (its own group included).
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState EffectiveGroupState(const Object* object);

}  // namespace engine
