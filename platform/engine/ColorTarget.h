#pragma once
#include "platform/engine/Math.h"

namespace engine {

// Something whose colour a fade or colour tween can drive (images, labels, canvas groups).
// Only components are found as targets: the tween holds the component by weak reference.
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color tweenColor() const = 0;
    virtual void set_tweenColor(const Color& c) = 0;
};

}  // namespace engine
