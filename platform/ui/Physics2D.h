#pragma once
#include <string>
#include <string_view>

#include "platform/engine/Object.h"

namespace engine {

// A box for point tests: the object's rectangle when it has one, otherwise `size` centred on the
// object's position (plus `offset`), turned and scaled with the object.
class Collider2D : public Cloneable<Collider2D> {
public:
    Vec2 size{1.0f, 1.0f};
    Vec2 offset;
    bool OverlapPoint(Vec2 world) const;
};
using BoxCollider2D = Collider2D;

class Physics2D {
public:
    // The first active collider containing the world point whose object is on the named layer
    // (any layer when the name is empty), last in tree order first; null when none.
    static Collider2D* OverlapPoint(Vec2 worldPoint, std::string_view layerName = {});
};

}  // namespace engine
