#pragma once
#include "platform/engine/Object.h"
#include "platform/engine/ColorTarget.h"
#include "platform/ui/Material.h"

namespace engine {

class RectTransform;

// Base of everything drawn in a rectangle (images, labels). Its colour multiplies the picture
// (alpha included) and is what fade and colour tweens drive. A control may add a tint on top
// (its colour transition) without touching the colour the game set.
class Graphic : public Component, public ColorTarget {
public:
    const Color& color() const { return color_; }
    virtual void set_color(const Color& c) { color_ = c; }
    // Colour multiplier set by a control's colour transition.
    const Color& tint() const { return tint_; }
    void set_tint(const Color& c) { tint_ = c; }

    // Whether the pointer can hit this graphic.
    bool raycastTarget = true;

    // This graphic's own material, made on first use; the renderer reads its properties.
    const MaterialPtr& material();
    const MaterialPtr& materialIfAny() const { return material_; }
    void set_material(MaterialPtr material) { material_ = std::move(material); }

    RectTransform* rectTransform() const;

    Color tweenColor() const override { return color_; }
    void set_tweenColor(const Color& c) override { set_color(c); }

    void Awake() override;

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    MaterialPtr material_;
};

}  // namespace engine
