/*
 * Finds the collider under a world point by walking the object tree from the last root to the
 * first, children before their parent, and stopping at the first hit. Each single test uses the
 * object's rectangle or, without one, a box in the object's local space.
 */
#include "platform/ui/Physics2D.h"

#include "platform/ui/RectTransform.h"

namespace engine {

bool Collider2D::OverlapPoint(Vec2 world) const {
    const Object* o = gameObject();
    if (!o) return false;
    const Vec2 s = o->lossyScale();
    // A zero scale cannot be inverted, so a flattened object is never hit.
    if (s.x == 0.0f || s.y == 0.0f) return false;
    if (const auto* rt = o->GetComponent<RectTransform>()) {
        if (!rt->ContainsWorldPoint(world - offset)) return false;
        return true;
    }
    const Vec2 local = o->InverseTransformPoint(world) - offset;
    return local.x >= -size.x * 0.5f && local.x <= size.x * 0.5f && local.y >= -size.y * 0.5f && local.y <= size.y * 0.5f;
}

namespace {
Collider2D* Search(const Object* o, Vec2 world, std::string_view layer) {
    // Leaves out the whole subtree, children included.
    if (!o->activeInHierarchy() || o->destroying()) return nullptr;
    // Children are drawn over their parent, so they are tested first (last child first).
    for (std::size_t i = o->childCount(); i-- > 0;)
        if (Collider2D* hit = Search(o->GetChild(i), world, layer)) return hit;
    // Checked after the children, so a matching child is still found under a parent on another
    // layer.
    if (!layer.empty() && o->layer() != layer) return nullptr;
    for (const auto& c : o->components())
        if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && col->enabled() && col->OverlapPoint(world)) return col;
    return nullptr;
}
}  // namespace

Collider2D* Physics2D::OverlapPoint(Vec2 worldPoint, std::string_view layerName) {
    const auto roots = RootObjects();
    for (std::size_t i = roots.size(); i-- > 0;)
        if (Collider2D* hit = Search(roots[i], worldPoint, layerName)) return hit;
    return nullptr;
}

}  // namespace engine
