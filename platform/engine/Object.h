#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {

class Object;
class Sequence;

// Plain class name of a type, without namespaces ("engine::Image" -> "Image").
std::string PlainTypeName(const std::type_info& type);
template <typename T>
std::string PlainTypeName() {
    return PlainTypeName(typeid(T));
}

// Handle of a running timed sequence (0: none).
using CoroutineId = std::uint64_t;

// Behaviour attached to a scene object. The engine calls the hooks in this order:
// Awake (once, when the object is first active), OnEnable (each time it becomes active and
// enabled), Start (once, before its first Update), Update and LateUpdate every frame while
// active and enabled, OnDisable (each time it stops being active and enabled), OnDestroy
// (once, at the end of the frame in which it was destroyed, if it was ever awake).
//
// During destroy the dying subtree is closed (docs/ENGINE.md): components added to it and
// children created under it by OnDisable/OnDestroy are inert and freed with it, moving objects
// into or out of it is refused.
class Component : public Lifetime {
public:
    Component() = default;
    Component(const Component& other) : Lifetime(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object* gameObject() const { return object_; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;

    // Demangled class name without namespace ("CSReels"); used by tools listing the tree.
    std::string typeName() const;

    template <typename T>
    T* GetComponent() const;

    // Timed sequences hosted by this component: they stop when it is destroyed or its object
    // is deactivated. Starting on an inactive object logs an error and returns 0.
    CoroutineId StartCoroutine(Sequence sequence);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    // Copy of this component for Instantiate(original); components opt in through Cloneable.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Object;
    friend struct World;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;       // Awake ran
    bool started_ = false;      // Start ran
    bool live_ = false;         // between OnEnable and OnDisable
    bool batched_ = false;      // waiting for its scene or template to finish building
    bool destroying_ = false;
    std::size_t slot_ = 0;      // index in the world's update list
};

// Lets a component be copied by Instantiate(original): class Foo : public Cloneable<Foo> {...}.
template <typename Derived, typename Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// A scene object: name, active flag, parent, ordered children (the sibling index is draw
// order), a 2D transform and components. Owned by the scene tree; refer to it with Ref<>.
class Object final : public Lifetime {
public:
    // Creates an object in the current scene (as a root when parent is null).
    static Object* Create(std::string name, Object* parent = nullptr);
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    // Names from the scene root, joined by "/".
    std::string path() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    // Destroy has been called; the object goes away at the end of the frame.
    bool destroying() const { return destroying_; }

    Object* parent() const { return parent_; }
    Object* root();
    // Moves the object under another parent (null: scene root) at `index` (-1: last).
    void SetParent(Object* parent, int index = -1);
    std::size_t childCount() const { return children_.size(); }
    Object* GetChild(std::size_t index) const { return children_.at(index).get(); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    bool IsChildOf(const Object* ancestor) const;

    // Finds a descendant by a relative path of names ("Layout/Share"), active or not.
    Object* Find(std::string_view path) const;

    // Transform, relative to the parent. Rotation is degrees about the screen normal.
    Vec2 localPosition() const { return localPosition_; }
    void set_localPosition(Vec2 p) { localPosition_ = p; }
    Vec2 localScale() const { return localScale_; }
    void set_localScale(Vec2 s) { localScale_ = s; }
    float localRotation() const { return localRotation_; }
    void set_localRotation(float degrees) { localRotation_ = degrees; }
    // World transform, composed through the parents.
    Vec2 position() const;
    void set_position(Vec2 world);
    Vec2 lossyScale() const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    // Name of the layer used by point tests ("Default" unless set).
    const std::string& layer() const { return layer_; }
    void set_layer(std::string layer) { layer_ = std::move(layer); }

    // Objects that survive scene loads are roots marked with this flag.
    bool persistent() const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend struct World;
    friend class Component;
    explicit Object(std::string name);
    void Attach(std::unique_ptr<Component> component);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string layer_ = "Default";
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec2 localPosition_;
    Vec2 localScale_ = Vec2::one();
    float localRotation_ = 0.0f;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroying_ = false;
};

template <typename T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}

// Destroys an object (with its children) or a component at the end of the current frame.
void Destroy(Object* object);
void Destroy(Component* component);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(Object* object);

// Roots of the loaded scene and the persistent objects, in creation order.
std::vector<Object*> RootObjects();
// Finds an active object by name, or by path from a root ("Canvas/BottomPanel/Spin").
Object* FindObject(std::string_view nameOrPath);
// Same, including inactive objects.
Object* FindObjectIncludingInactive(std::string_view nameOrPath);

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Object* r : RootObjects())
        if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Object* r : RootObjects())
        for (auto* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

// A template: a builder that makes a fresh copy under the given parent each time it is spawned.
// Hooks of the copy's components run once the builder has finished, so the builder can wire
// references between its parts first.
class Prefab {
public:
    using Builder = std::function<Object*(Object* parent)>;
    Prefab() = default;
    explicit Prefab(Builder builder) : builder_(std::move(builder)) {}
    explicit operator bool() const { return static_cast<bool>(builder_); }

private:
    friend Object* Instantiate(const Prefab&, Object*);
    Builder builder_;
};

Object* Instantiate(const Prefab& prefab, Object* parent = nullptr);
// Copies a live object with its children; components are copied when they are Cloneable.
Object* Instantiate(const Object& original, Object* parent = nullptr);

// While one lives, components added to objects wait for their Awake/OnEnable until the last
// guard ends; scenes and templates are built under one, so their parts can find each other.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
