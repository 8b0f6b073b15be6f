#pragma once
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Material.h"

// A shine that sweeps across a picture through two properties of its material:
// "_ShineLocation" (where the band is) and "_ShineWidth". Each cycle is a pause of `duration`
// seconds followed by a sweep of `duration` seconds, `repeat` times (-1: endlessly).
class CSGlowAnimation : public engine::Component {
public:
    float location = 0.0f;
    float width = 0.2f;
    float duration = 1.0f;
    bool animateOnWake = false;
    int repeat = -1;
    bool ignoreTimeScale = false;

    // The material the shine is written to: the one remembered, else the image's own.
    engine::MaterialPtr Material();
    engine::MaterialPtr GetMaterial() { return Material(); }
    // Puts the remembered material on the image and sets its shine width.
    void SetMaterial();

    bool enable() const { return _enable; }
    // A change starts or stops the sweep.
    void set_enable(bool value);
    void Action(bool animate);
    void Start(bool animate);
    void Stop(bool animate);
    void SetShineLocation(float v);

    engine::TweenId actionId() const { return _actionId; }

    void Start() override;
    void OnDestroy() override;

private:
    engine::MaterialPtr _material;
    engine::TweenId _actionId = 0;
    bool _enable = false;
};
