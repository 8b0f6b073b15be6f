#pragma once
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace engine {

// The "one per process" rule of the game's managers: the first component of type T to come
// to life becomes `instance` and its object survives scene changes; a later copy (placed in
// another scene) destroys its own object and leaves the first one untouched.
//
//   class CSGameManager : public engine::Component {
//       static engine::SingleInstance<CSGameManager> instance;   // or a function-local static
//       void Awake() override { if (!instance.Claim(this)) return; ... }
//   };
template <typename T>
class SingleInstance {
public:
    T* get() const { return ref_.get(); }
    operator T*() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    explicit operator bool() const { return static_cast<bool>(ref_); }

    // True when `candidate` is (now) the instance; false when it was a duplicate, whose object
    // is then destroyed.
    bool Claim(T* candidate) {
        HookReset();
        if (!ref_) {
            ref_ = candidate;
            DontDestroyOnLoad(candidate->gameObject());
            return true;
        }
        if (ref_.get() == candidate) return true;
        Destroy(candidate->gameObject());
        return false;
    }

private:
    void HookReset() {
        if (hooked_) return;
        hooked_ = true;
        Engine::onReset().Subscribe(this, [this] { ref_.reset(); });
    }
    Ref<T> ref_;
    bool hooked_ = false;
};

}  // namespace engine
