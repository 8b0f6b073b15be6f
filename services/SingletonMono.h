#pragma once
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"

// A component of which one instance exists per run: it survives scene loads, is created on
// demand when code asks for it before any scene provides one, and a later copy placed in a
// scene removes itself. T is the concrete component type; each T has its own statics.
//
// Subclasses put their creation logic in AwakeSingleton(). A subclass that overrides Awake()
// must run SingletonMono<T>::Awake() inside it.
template <typename T>
class SingletonMono : public engine::Component {
public:
    // The instance, created on demand; null when it was destroyed during this very frame.
    static T* instance() {
        HookReset();
        if (!_instance) InitInstance();
        return _instance.get();
    }

    // The instance if there is one, never creating it (for code that only looks).
    static T* existing() {
        HookReset();
        return _instance.get();
    }

    static void InitInstance() {
        HookReset();
        // An instance destroyed in this frame (typically at shutdown) is not brought back.
        if (_destroyedTime == engine::Time::time()) return;
        if (T* existing = _instance.get()) {
            engine::DontDestroyOnLoad(existing->gameObject());
            return;
        }
        if (T* active = engine::FindObjectOfType<T>()) {
            _instance = active;
            return;
        }
        // An inactive one (a template kept in the scene): spawn a persistent copy of it.
        auto all = engine::FindObjectsOfType<T>(/*includeInactive=*/true);
        if (!all.empty()) {
            engine::Object* copy = engine::Instantiate(*all.front()->gameObject());
            engine::DontDestroyOnLoad(copy);
            if (T* t = copy->GetComponent<T>()) {
                _instance = t;
                return;
            }
            engine::Destroy(copy);  // T could not be copied; make a fresh one instead
        }
        engine::Object* host = engine::Object::Create(engine::PlainTypeName<T>());
        engine::DontDestroyOnLoad(host);
        host->AddComponent<T>();  // its creation hook registers it
    }

    // The creation hook.
    void Awake() override { Init(); }
    void OnDestroy() override {
        if (_instance.get() == this) _instance.reset();
        _destroyedTime = engine::Time::time();
    }

    void Init() {
        HookReset();
        T* self = static_cast<T*>(this);
        if (!_instance) {
            _instance = self;
            _destroyedTime = -1.0f;
            engine::DontDestroyOnLoad(gameObject());
            AwakeSingleton();
        } else if (_instance.get() != self) {
            gameObject()->SetActive(false);
            engine::Destroy(gameObject());
        } else {
            AwakeSingleton();
        }
    }

    virtual void AwakeSingleton() {}

protected:
    static inline engine::Ref<T> _instance;
    static inline float _destroyedTime = -1.0f;

private:
    // A fresh world (Engine::Reset) starts this type over, as a new process would.
    static void HookReset() {
        static const bool hooked = [] {
            engine::Engine::onReset().Subscribe([] {
                _instance.reset();
                _destroyedTime = -1.0f;
            });
            return true;
        }();
        (void)hooked;
    }
};
