/*
 * Runs the scene tree and the life cycle of the components on it. Attach hands a new component to
 * the World, which wakes it at once or, inside a BuildScope, when the outermost scope ends; going
 * live queues it for RunStarts, and the two update passes skip it until Start has run. Destroy
 * merely queues weak references, and ProcessDestroys later runs the closing hooks and frees the
 * memory. Parents own their children and the World owns the roots, so a move or a destroy begins
 * by taking that ownership out with Detach. Hooks can re-enter nearly all of this, which is why
 * flags are set before a hook runs and lists are walked by index.
 */
#include "platform/engine/Object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

// ---------------------------------------------------------------- World

World& World::Get() {
    static World world;
    return world;
}

void World::Register(Component* c) {
    c->slot_ = updateList.size();
    updateList.push_back(c);
}

// Leaves a null in place of the entry, so an update pass in progress keeps its indices. The
// identity test matters for a component attached to a dying object: it was never registered and
// its slot_ is still 0, which belongs to another component.
void World::Unregister(Component* c) {
    if (c->slot_ < updateList.size() && updateList[c->slot_] == c) {
        updateList[c->slot_] = nullptr;
        compactNeeded = true;
    }
}

namespace {
// A component's hook, run so that an exception it throws is logged with the component's type
// and goes no further: the rest of the frame, and of a scene being built, runs on.
template <typename F>
void Hook(Component* c, const char* hook, F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        // Building the message can throw as well, and an exception leaving this noexcept function
        // would end the process, so the logging is guarded too.
        Guarded("a log line", [&] { Debug::LogError(c->typeName() + "." + hook + " threw: " + e.what() + "; the game carries on"); });
    } catch (...) {
        Guarded("a log line", [&] { Debug::LogError(c->typeName() + "." + hook + " threw an unknown exception; the game carries on"); });
    }
}
}  // namespace

// Closes the gaps left by Unregister and renumbers the slots: [A, null, C] becomes [A, C] and C
// moves from slot 2 to 1. Writing in place works because out never passes the read position. It
// must not run inside an update pass, whose indices would then shift.
void World::Compact() {
    if (!compactNeeded) return;
    std::size_t out = 0;
    for (Component* c : updateList) {
        if (!c) continue;
        c->slot_ = out;
        updateList[out++] = c;
    }
    updateList.resize(out);
    compactNeeded = false;
}

// Brings a component as far up as its state allows, and does nothing when repeated. A disabled
// component on an active object still gets Awake, but not OnEnable or a place in the Start queue.
void World::Activate(Component* c) {
    if (c->batched_ || c->destroying_) return;
    if (!c->object_->activeInHierarchy()) return;
    if (!c->awoken_) {
        // Set before the hook, so that an Awake which leads back here cannot run twice. The same
        // holds for live_ and OnEnable below.
        c->awoken_ = true;
        Hook(c, "Awake", [c] { c->Awake(); });
        // Awake may have deactivated the object, disabled or destroyed the component.
        if (!c->alive() || !c->object_->activeInHierarchy() || c->destroying_) return;
    }
    if (c->enabled_ && !c->live_) {
        c->live_ = true;
        Hook(c, "OnEnable", [c] { c->OnEnable(); });
        if (!c->started_) pendingStart.emplace_back(c);
    }
}

// A component that never went live gets no OnDisable. Sequences are not stopped here, so disabling
// a component leaves them running; deactivating its object or destroying it stops them.
void World::Deactivate(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    Hook(c, "OnDisable", [c] { c->OnDisable(); });
}

// Recomputes the effective active state down the tree. It ends at an object whose state does not
// change: when a parent turns on, a child with activeSelf_ false stays off and its whole branch is
// left alone.
void World::Propagate(Object* object, bool parentActive) {
    const bool now = parentActive && object->activeSelf_;
    if (now == object->activeInHierarchy_) return;
    object->activeInHierarchy_ = now;
    // Components in index order; a hook may add components, so index rather than iterate.
    for (std::size_t i = 0; i < object->components_.size(); ++i) {
        Component* c = object->components_[i].get();
        if (now) {
            Activate(c);
        } else {
            // The engine stops an object's sequences when it is deactivated.
            SequenceScheduler::StopAllFor(c);
            Deactivate(c);
        }
        // The nested call has already brought the components and children in line with the newer
        // state, so going on would apply a stale one.
        if (object->activeInHierarchy_ != now) return;  // a hook flipped it back
    }
    for (std::size_t i = 0; i < object->children_.size(); ++i)
        Propagate(object->children_[i].get(), now);
}

void World::FlushBatch() {
    auto queue = std::move(batchQueue);
    batchQueue.clear();
    // The flags are cleared for the whole batch before the first Awake. Otherwise a hook that
    // enables or activates a later component of the batch would be turned away by Activate.
    for (auto& ref : queue)
        if (Component* c = ref.get()) c->batched_ = false;
    for (auto& ref : queue)
        if (Component* c = ref.get()) Activate(c);
}

// Works on a moved-out queue so that Start hooks can add to pendingStart. A component that is
// inactive when its turn comes is dropped, and Activate queues it again when it next goes live.
// Toggling before Start can queue it twice; started_ lets one entry through.
void World::RunStarts() {
    // Start may create components whose Start is also due this frame.
    while (!pendingStart.empty()) {
        auto due = std::move(pendingStart);
        pendingStart.clear();
        for (auto& ref : due) {
            Component* c = ref.get();
            if (!c || c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Hook(c, "Start", [c] { c->Start(); });
        }
    }
}

void World::RunUpdates() {
    const std::size_t count = updateList.size();  // components added now wait for next frame
    // Indexed, because a hook that adds a component can reallocate updateList.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updateList[i];
        if (c && c->live_ && c->started_) Hook(c, "Update", [c] { c->Update(); });
    }
}

void World::RunLateUpdates() {
    // The count is taken afresh, so components added during Update are in range, but they are
    // skipped while their Start is still due.
    const std::size_t count = updateList.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updateList[i];
        if (c && c->live_ && c->started_) Hook(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
}

// Takes the object out of its owner's list and hands over ownership; dropping the result frees the
// whole subtree. parent_ is left as it was, so a caller that keeps the object must set it. Returns
// null if the list does not hold the object.
std::unique_ptr<Object> World::Detach(Object* object) {
    auto& siblings = object->parent_ ? object->parent_->children_ : roots;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [object](const auto& p) { return p.get() == object; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<Object> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

namespace {
void CollectSubtree(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (std::size_t i = 0; i < o->childCount(); ++i) CollectSubtree(o->GetChild(i), out);
}
}  // namespace

// Closes a subtree in two passes: sequences stop and OnDisable runs for the whole subtree first,
// then OnDestroy, so an OnDestroy hook finds the other objects still allocated but no longer live.
// The pointers in subtree stay valid because SetParent refuses to move dying objects and nothing
// is freed before Detach.
void World::DestroyNow(Object* object) {
    if (!object->alive()) return;
    object->destroying_ = true;
    std::vector<Object*> subtree;
    CollectSubtree(object, subtree);
    for (Object* o : subtree) o->destroying_ = true;
    // Indexed loops: a hook may add components; those are born dying (see Attach) and only
    // freed with the object.
    for (Object* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->destroying_ = true;
            SequenceScheduler::StopAllFor(c);
            Deactivate(c);
        }
    }
    for (Object* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) Hook(c, "OnDestroy", [c] { c->OnDestroy(); });
            Unregister(c);
        }
    }
    std::unique_ptr<Object> owned = Detach(object);
    // `owned` frees the subtree here; the destructors mark every weak reference dead.
}

void World::ProcessDestroys() {
    // Repeats until both queues are empty, since OnDisable and OnDestroy hooks may call Destroy
    // again. An entry whose target has already been freed, such as a duplicate or a child of a
    // destroyed parent, yields null and is skipped.
    while (!pendingDestroyComponents.empty() || !pendingDestroyObjects.empty()) {
        auto components = std::move(pendingDestroyComponents);
        pendingDestroyComponents.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            Object* o = c->object_;
            c->destroying_ = true;  // as in an object's destroy: GetComponent no longer finds it
            SequenceScheduler::StopAllFor(c);
            Deactivate(c);
            if (c->awoken_) Hook(c, "OnDestroy", [c] { c->OnDestroy(); });
            Unregister(c);
            auto& list = o->components_;
            // Searched for after the hooks, because they may have added components and moved the
            // list's storage.
            auto it = std::find_if(list.begin(), list.end(),
                                   [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(pendingDestroyObjects);
        pendingDestroyObjects.clear();
        for (auto& ref : objects)
            if (Object* o = ref.get()) DestroyNow(o);
    }
    Compact();
}

void World::DestroyRoots(bool keepPersistent) {
    // Newest first, like a stack unwinding; OnDestroy hooks may still find older objects.
    for (std::size_t i = roots.size(); i-- > 0;) {
        // A hook can shrink roots, for instance by parenting one root under another, so the index
        // is checked again.
        if (i >= roots.size()) continue;
        Object* r = roots[i].get();
        if (keepPersistent && r->persistent_) continue;
        DestroyNow(r);
    }
    Compact();
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

// The flag is stored even when no hook can run yet. While the component is batched or its object
// is inactive, Activate returns early and the stored value is read when it is called again.
void Component::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!object_ || destroying_) return;
    World& w = World::Get();
    if (value)
        w.Activate(this);
    else
        w.Deactivate(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

std::string Component::typeName() const { return PlainTypeName(typeid(*this)); }

// Returns the mangled name if demangling fails. The search for "::" stops at the first '<', so
// "engine::Cloneable<engine::Foo>" becomes "Cloneable<engine::Foo>" and not "Foo>".
std::string PlainTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates the buffer with malloc and leaves it to the caller; free accepts
    // the null of a failed call.
    std::free(demangled);
    // Drop namespaces but keep template arguments readable: "engine::Image" -> "Image".
    const auto angle = name.find('<');
    const auto colons = name.rfind("::", angle);
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

// Checks the object's active state but not enabled_, so a disabled component on an active object
// can still start a sequence.
CoroutineId Component::StartCoroutine(Sequence sequence) {
    if (!object_ || !object_->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        (object_ ? object_->name() : std::string("?")) + "' is inactive!");
        return 0;
    }
    return SequenceScheduler::Start(this, std::move(sequence));
}

void Component::StopCoroutine(CoroutineId id) { SequenceScheduler::Stop(this, id); }
void Component::StopAllCoroutines() { SequenceScheduler::StopAllFor(this); }

// ---------------------------------------------------------------- Object

Object::Object(std::string name) : name_(std::move(name)) {}
Object::~Object() {
    // Children and components go first, while their parent is still whole.
    children_.clear();
    components_.clear();
}

// The parent or the World owns the new object; the returned pointer is a plain view of it.
Object* Object::Create(std::string name, Object* parent) {
    auto owned = std::unique_ptr<Object>(new Object(std::move(name)));
    Object* raw = owned.get();
    if (parent && parent->destroying_) {
        // Made by a destroy hook under a dying object: it goes with it, its components inert.
        Debug::LogWarning("'" + raw->name_ + "' was created under '" + parent->name_ +
                          "', which is being destroyed; it is destroyed with it");
        raw->destroying_ = true;
    }
    if (parent) {
        raw->parent_ = parent;
        // Copied directly, without Propagate, as there are no components to notify yet. Under an
        // inactive parent the object starts inactive, and components attached to it sleep until
        // Propagate turns it on.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
    } else {
        World::Get().roots.push_back(std::move(owned));
    }
    return raw;
}

std::string Object::path() const {
    std::string p = name_;
    for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

void Object::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // A root counts as having an active parent. Under an inactive parent just activeSelf_ changes
    // and no hook runs.
    World::Get().Propagate(this, parent_ ? parent_->activeInHierarchy_ : true);
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// The flag is read from the topmost object, so a persistent root moved under another object takes
// on that root's lifetime.
bool Object::persistent() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    return o->persistent_;
}

// Moves the object with its subtree and keeps the local transform, so its world position generally
// changes with the parent. Hooks run only if the effective active state differs under the new
// parent.
void Object::SetParent(Object* parent, int index) {
    // A cycle would leave the subtree owning itself, cut off from the roots.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Debug::LogError("Cannot parent '" + name_ + "' under itself or its own child");
        return;
    }
    if (destroying_ || (parent && parent->destroying_)) {
        // Moving out of a dying subtree would keep stopped components; moving into one would
        // free live ones without their OnDestroy.
        Debug::LogError("Cannot move '" + name_ + "': it or its new parent is being destroyed");
        return;
    }
    World& w = World::Get();
    std::unique_ptr<Object> owned = w.Detach(this);
    if (!owned) return;
    parent_ = parent;
    auto& siblings = parent ? parent->children_ : w.roots;
    // The index counts the siblings without this object, which is already detached: moving A to 2
    // within [A, B, C] inserts at the end of [B, C] and gives [B, C, A].
    const auto at = index < 0 || static_cast<std::size_t>(index) > siblings.size()
                        ? siblings.end()
                        : siblings.begin() + index;
    siblings.insert(at, std::move(owned));
    w.Propagate(this, parent ? parent->activeInHierarchy_ : true);
}

int Object::GetSiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : World::Get().roots;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Object::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : World::Get().roots;
    const int from = GetSiblingIndex();
    if (from < 0) return;
    const int last = static_cast<int>(siblings.size()) - 1;
    // Out-of-range values mean last. The target is the final position, valid after the erase too:
    // B to 3 in [A, B, C, D] leaves [A, C, D], then [A, C, D, B].
    const int to = index < 0 || index > last ? last : index;
    if (from == to) return;
    std::unique_ptr<Object> owned = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(owned));
}

// An object counts as a child of itself here.
bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// Takes the first living child with a matching name at each level and does not go back to try a
// namesake. Empty parts are skipped, so "A//B" equals "A/B", and an empty path returns this
// object.
Object* Object::Find(std::string_view path) const {
    const Object* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Object* next = nullptr;
        for (const auto& child : current->children_)
            if (child->name_ == part && !child->destroying_) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Object*>(current);
}

namespace {
Vec2 Rotate(Vec2 v, float degrees) {
    // Skips the trigonometry and keeps unrotated coordinates exact.
    if (degrees == 0.0f) return v;
    const float r = degrees * Mathf::PI / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// Scales, rotates, translates, then hands the point to the parent. With scale 2, rotation 90 and
// position (10, 0), local (1, 0) becomes (2, 0), about (0, 2), then (10, 2).
Vec2 Object::TransformPoint(Vec2 local) const {
    Vec2 p{local.x * localScale_.x, local.y * localScale_.y};
    p = Rotate(p, localRotation_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes the same steps in reverse, from the outermost parent inwards. An axis with zero scale
// cannot be inverted and gives 0 instead of a division by zero.
Vec2 Object::InverseTransformPoint(Vec2 world) const {
    Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Rotate(p - localPosition_, -localRotation_);
    return {localScale_.x != 0 ? p.x / localScale_.x : 0.0f, localScale_.y != 0 ? p.y / localScale_.y : 0.0f};
}

// localPosition_ is already in the parent's space, so the object's own scale and rotation play no
// part.
Vec2 Object::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Object::set_position(Vec2 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

// Multiplies the scales axis by axis and ignores rotation, so it is not exact under a rotated
// parent with unequal scales.
Vec2 Object::lossyScale() const {
    Vec2 s = localScale_;
    for (const Object* o = parent_; o; o = o->parent_) s = {s.x * o->localScale_.x, s.y * o->localScale_.y};
    return s;
}

// Links the component to its object and stores it before waking it, since Awake may use
// gameObject() or GetComponent. Outside a BuildScope, Awake and OnEnable have therefore run, where
// due, before AddComponent returns.
void Object::Attach(std::unique_ptr<Component> component) {
    World& w = World::Get();
    Component* c = component.get();
    c->object_ = this;
    components_.push_back(std::move(component));
    if (destroying_) {
        // Added by a destroy hook: never wakes, never updates, freed with the object.
        c->destroying_ = true;
        return;
    }
    w.Register(c);
    if (w.batchDepth > 0) {
        c->batched_ = true;
        w.batchQueue.emplace_back(c);
        return;
    }
    w.Activate(c);
}

// ---------------------------------------------------------------- free functions

void Destroy(Object* object) {
    if (!object || !object->alive() || object->destroying()) return;
    World::Get().pendingDestroyObjects.emplace_back(object);
}

void Destroy(Component* component) {
    if (!component || !component->alive()) return;
    World::Get().pendingDestroyComponents.emplace_back(component);
}

void DontDestroyOnLoad(Object* object) {
    if (!object) return;
    if (object->parent()) Debug::LogWarning("DontDestroyOnLoad only works for root objects: '" +
                                            object->name() + "' keeps its root alive instead");
    World::MarkPersistent(object->root());
}

// Returns a copy of the pointers, so the caller can loop over it while roots are added or
// reordered.
std::vector<Object*> RootObjects() {
    std::vector<Object*> out;
    for (const auto& r : World::Get().roots)
        if (!r->destroying()) out.push_back(r.get());
    return out;
}

namespace {
Object* FindImpl(std::string_view nameOrPath, bool includeInactive) {
    const auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view first = nameOrPath.substr(0, slash);
        for (Object* r : RootObjects()) {
            if (r->name() != first) continue;
            Object* o = r->Find(nameOrPath.substr(slash + 1));
            // An inactive match does not end the search; a later root of the same name may hold an
            // active one.
            if (o && (includeInactive || o->activeInHierarchy())) return o;
        }
        return nullptr;
    }
    // By name: depth first over the roots.
    std::vector<Object*> stack;
    auto roots = RootObjects();
    // Pushed in reverse so that the first root, and below it the first child, is popped first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Skips the whole branch, because nothing under an inactive object can be active in the
        // hierarchy.
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (o->destroying()) continue;
        if (o->name() == nameOrPath) return o;
        for (std::size_t i = o->childCount(); i-- > 0;) stack.push_back(o->GetChild(i));
    }
    return nullptr;
}
}  // namespace

Object* FindObject(std::string_view nameOrPath) { return FindImpl(nameOrPath, false); }
Object* FindObjectIncludingInactive(std::string_view nameOrPath) { return FindImpl(nameOrPath, true); }

Object* Instantiate(const Prefab& prefab, Object* parent) {
    if (!prefab.builder_) {
        Debug::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    // The scope ends after the builder has returned, so the hooks run before the caller gets the
    // object, unless an outer scope is still open.
    BuildScope scope;
    return prefab.builder_(parent);
}

namespace {
Object* CloneInto(const Object& original, Object* parent) {
    Object* copy = Object::Create(original.name(), parent);
    copy->set_localPosition(original.localPosition());
    copy->set_localScale(original.localScale());
    copy->set_localRotation(original.localRotation());
    copy->set_layer(original.layer());
    // Set before components are attached: the copy of an inactive object is then already inactive
    // when the batch is flushed, and its components are not woken.
    copy->SetActive(original.activeSelf());
    for (const auto& c : original.components()) {
        // The base copy constructor carries over enabled_ and not the life-cycle flags, so the
        // clone goes through Awake and Start itself.
        auto cloned = c->Clone();
        if (!cloned) {
            Debug::LogWarning("Instantiate: component " + c->typeName() + " of '" + original.name() +
                              "' cannot be copied and was left out");
            continue;
        }
        World::AttachTo(copy, std::move(cloned));
    }
    for (std::size_t i = 0; i < original.childCount(); ++i) CloneInto(*original.GetChild(i), copy);
    return copy;
}
}  // namespace

Object* Instantiate(const Object& original, Object* parent) {
    BuildScope scope;
    return CloneInto(original, parent);
}

BuildScope::BuildScope() { ++World::Get().batchDepth; }
BuildScope::~BuildScope() {
    World& w = World::Get();
    // The depth is already 0 during the flush, so components added by those hooks wake at once
    // instead of joining a batch.
    if (--w.batchDepth == 0) w.FlushBatch();
}

}  // namespace engine
