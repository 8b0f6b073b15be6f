/*
 * Supplies what graphics need on demand: a rectangle on waking, a material at first request, and
 * an image's size from its sprite file through Assets.
 */
#include "platform/ui/Graphic.h"

#include <filesystem>

#include "platform/ui/Assets.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

const MaterialPtr& Graphic::material() {
    if (!material_) material_ = std::make_shared<Material>();
    return material_;
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() { RectTransform::Of(gameObject()); }

std::string Image::spriteName() const {
    const std::string& s = activeSprite();
    if (s.empty()) return {};
    // "ui/coin.svg" gives "coin".
    return std::filesystem::path(s).stem().string();
}

void Image::set_fillAmount(float value) { fillAmount_ = Mathf::Clamp01(value); }

Vec2 Image::nativeSize() const { return Assets::NativeSize(activeSprite()); }

void Image::SetNativeSize() {
    const Vec2 size = nativeSize();
    // An unknown size leaves the rectangle as it was.
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    if (auto* rt = RectTransform::Of(gameObject())) {
        // With both anchors at one point, sizeDelta is the full size instead of an addition to the
        // anchored span.
        rt->set_anchorMax(rt->anchorMin());
        rt->set_sizeDelta(size);
    }
}

}  // namespace engine
