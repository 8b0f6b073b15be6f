/*
 * Switches a highlight on and off through set_animate, which drives two endless tweens: one on the
 * arrow's own scale, one on the alpha of its glow image. Disabling or destroying the component
 * goes through the same switch.
 */
#include "minigames/CSLFBGArrow.h"

#include "platform/engine/Tween.h"

engine::Image* CSLFBGArrow::GlowImage() {
    if (!_glow && glow) _glow = glow->GetComponent<engine::Image>();
    return _glow.get();
}

void CSLFBGArrow::Start() { GlowImage(); }

void CSLFBGArrow::set_animate(bool value) {
    if (value == _animate) return;
    _animate = value;
    engine::Tweens::cancel(gameObject());
    if (glow) engine::Tweens::cancel(glow.get());
    engine::Image* image = GlowImage();
    if (!value) {
        gameObject()->set_localScale(engine::Vec2::one());
        if (image) image->set_color(clean.WithAlpha(0.0f));
        return;
    }
    gameObject()->set_localScale(engine::Vec2::one());
    engine::Tweens::scale(gameObject(), {0.9f, 1.1f}, 1.0f).setLoopPingPong(-1);
    if (image && glow) {
        // The tween's callback holds a Ref and a copy of the colour rather than this component,
        // and tests the Ref before each write.
        const engine::Ref<engine::Image> target(image);
        const engine::Color colour = clean;
        image->set_color(colour.WithAlpha(0.0f));
        engine::Tweens::value(glow.get(), 0.0f, 0.5f, 1.0f)
            .setOnUpdate([target, colour](float a) {
                if (target) target->set_color(colour.WithAlpha(a));
            })
            .setLoopPingPong(-1);
    }
}

void CSLFBGArrow::OnDisable() { set_animate(false); }

void CSLFBGArrow::OnDestroy() { set_animate(false); }
