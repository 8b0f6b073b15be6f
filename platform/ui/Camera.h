#pragma once
#include "platform/engine/Object.h"

namespace engine {

// An orthographic camera looking at the world from its object's position. It maps the screen
// (origin top-left, y down, Screen::width() x Screen::height()) onto a view of height
// 2 * orthographicSize world units, y up, centred on the object. The renderer clears the frame
// with the main camera's backgroundColor; ScreenSpaceCamera canvases draw through their camera,
// and effects outside canvases draw through the main camera when a root canvas does. A camera of
// size Screen::height() / 2 at (Screen::width() / 2, Screen::height() / 2) sees the same world
// units as an overlay canvas.
class Camera : public Cloneable<Camera> {
public:
    bool orthographic = true;
    float orthographicSize = 5.0f;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Only cameras marked main can be Camera::main().
    bool isMain = true;
    int depth = 0;

    // Width / height of the view: the screen's, unless set.
    float aspect() const;
    void set_aspect(float value) { aspect_ = value; }
    void ResetAspect() { aspect_ = 0.0f; }
    int pixelWidth() const;
    int pixelHeight() const;

    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;

    // The first active, enabled camera marked main (lowest depth first), or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    float aspect_ = 0.0f;  // 0: follow the screen
};

}  // namespace engine
