/*
 * Drives a shine by writing a tweened value into a material, which is fetched from the graphic
 * once and then remembered. set_enable leads through Action to Start(bool) or Stop, while the
 * engine's Start() can switch the effect on by itself after a delay. At most one tween is tracked,
 * through _actionId.
 */
#include "core/CSGlowAnimation.h"

#include "platform/ui/Graphic.h"

engine::MaterialPtr CSGlowAnimation::Material() {
    if (!_material)
        if (auto* graphic = GetComponent<engine::Graphic>()) _material = graphic->material();
    return _material;
}

void CSGlowAnimation::SetMaterial() {
    auto* graphic = GetComponent<engine::Graphic>();
    if (!graphic) return;
    graphic->set_material(_material);
    if (_material) _material->SetFloat("_ShineWidth", width);
}

void CSGlowAnimation::Start() {
    if (auto* graphic = GetComponent<engine::Graphic>()) _material = graphic->material();
    if (animateOnWake) {
        const engine::Ref<CSGlowAnimation> self(this);
        engine::Tweens::delayedCall(gameObject(), 1.0f, [self] {
            // Within that second the component may have been destroyed or enabled by other code;
            // the test then avoids a dead object or a restarted sweep.
            if (self && !self->_enable) {
                self->_enable = true;
                self->Start(true);
            }
        });
    }
}

void CSGlowAnimation::set_enable(bool value) {
    if (value == _enable) return;
    _enable = value;
    Action(true);
}

void CSGlowAnimation::Action(bool /*animate*/) {
    if (_enable) {
        Start(false);
    } else {
        SetShineLocation(0.0f);
        Stop(false);
    }
}

void CSGlowAnimation::Start(bool /*animate*/) {
    // Drops the tween of an earlier start, so that two never write the same material.
    engine::Tweens::cancel(_actionId);
    if (auto m = Material()) m->SetFloat("_ShineWidth", width);
    const engine::Ref<CSGlowAnimation> self(this);
    engine::Tween t = engine::Tweens::value(gameObject(), -duration, 1.0f, 2.0f * duration)
                          .setOnUpdate([self](float v) {
                              // With duration 1 the value runs from -1 to 1 in 2 seconds; nothing
                              // is written up to 0, which makes the pause. A location of 0.2 then
                              // shifts the sweep to end at 1.2.
                              if (self && v > 0.0f && v <= 1.0f) self->SetShineLocation(self->location + v);
                          })
                          .setLoopCount(repeat)
                          .setIgnoreTimeScale(ignoreTimeScale);
    _actionId = t.id();
}

void CSGlowAnimation::Stop(bool /*animate*/) { engine::Tweens::cancel(_actionId); }

void CSGlowAnimation::SetShineLocation(float v) {
    if (auto m = Material()) m->SetFloat("_ShineLocation", v);
}

void CSGlowAnimation::OnDestroy() {
    if (!_enable) return;
    _enable = false;
    SetShineLocation(0.0f);
    Stop(false);
}
