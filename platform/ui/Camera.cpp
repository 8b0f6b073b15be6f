/*
 * Converts between screen pixels and world units, and picks the main camera. Both conversions use
 * the same scale and centre, so one undoes the other. OnEnable and OnDisable keep the list that
 * main() searches.
 */
#include "platform/ui/Camera.h"

#include <vector>

#include "platform/engine/Application.h"

namespace engine {

float Camera::aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 1.0f;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

// The view is twice orthographicSize high: size 5 on a 1920-pixel screen gives 1920 / 10 = 192. A
// size of zero or less counts as 1.
float Camera::pixelsPerUnit() const {
    const float size = orthographicSize > 0.0f ? orthographicSize : 1.0f;
    return static_cast<float>(pixelHeight()) / (2.0f * size);
}

// Screen y runs down and world y up, hence the swapped subtraction. At 192 pixels per unit and
// 1920 high, screen y 0 lies 5 units above the centre.
Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const float ppu = pixelsPerUnit();
    const Vec2 centre = gameObject() ? gameObject()->position() : Vec2{};
    return {centre.x + (screen.x - static_cast<float>(pixelWidth()) * 0.5f) / ppu,
            centre.y + (static_cast<float>(pixelHeight()) * 0.5f - screen.y) / ppu};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    const float ppu = pixelsPerUnit();
    const Vec2 centre = gameObject() ? gameObject()->position() : Vec2{};
    return {static_cast<float>(pixelWidth()) * 0.5f + (world.x - centre.x) * ppu,
            static_cast<float>(pixelHeight()) * 0.5f - (world.y - centre.y) * ppu};
}

namespace {
std::vector<Ref<Camera>>& Live() {
    static std::vector<Ref<Camera>> live;
    return live;
}
}  // namespace

void Camera::OnEnable() { Live().emplace_back(this); }

void Camera::OnDisable() {
    std::erase_if(Live(), [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

Camera* Camera::main() {
    Camera* best = nullptr;
    // The strict comparison keeps the camera enabled earlier when depths are equal.
    for (const auto& ref : Live())
        if (Camera* cam = ref.get(); cam && cam->isMain && cam->isActiveAndEnabled() && !cam->gameObject()->destroying())
            if (!best || cam->depth < best->depth) best = cam;
    return best;
}

}  // namespace engine
