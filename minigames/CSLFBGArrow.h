#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"

// An arrow's highlight: while animating the arrow breathes (scale 1 to (0.9, 1.1) and back,
// 1 s each way) and its glow pulses from clear to half opaque.
class CSLFBGArrow : public engine::Component {
public:
    engine::Ref<engine::Object> glow;
    engine::Color clean{1.0f, 0.9504018f, 0.0f, 0.0f};

    bool animate() const { return _animate; }
    // A change cancels the running pulse and starts or ends it.
    void set_animate(bool value);

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Image* GlowImage();

    engine::Ref<engine::Image> _glow;
    bool _animate = false;
};
