/*
 * Carries work to whichever thread runs Update. Both Enqueue overloads end in one mutex-guarded
 * queue, a plain action being turned into a coroutine first, and Update starts the queued
 * coroutines in arrival order. The first component to wake becomes the registered one that Exists
 * and Instance report.
 */
#include "ads/OmnarisMainThreadDispatcher.h"

#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"

namespace AdNetworks {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> entries;
};

// Process-wide: entries queued while no dispatcher lives run once one starts its passes.
Queue& queue() {
    static Queue q;
    return q;
}

engine::Ref<OmnarisMainThreadDispatcher>& registered() {
    static engine::Ref<OmnarisMainThreadDispatcher> r;
    // The static initialiser subscribes to the engine reset once, however often registered() is
    // called. A reset drops both the registration and the pending work.
    static const bool hooked = [] {
        engine::Engine::onReset().Subscribe([] {
            registered().reset();
            std::lock_guard lock(queue().mutex);
            queue().entries.clear();
        });
        return true;
    }();
    (void)hooked;
    return r;
}

}  // namespace

void OmnarisMainThreadDispatcher::Enqueue(engine::Sequence sequence) {
    // std::function needs a copyable callable; sharing the sequence provides that even if it can
    // only be moved. It is moved out when run, so an entry works once.
    auto shared = std::make_shared<engine::Sequence>(std::move(sequence));
    engine::Ref<OmnarisMainThreadDispatcher> self(this);
    std::lock_guard lock(queue().mutex);
    queue().entries.push_back([self, shared] {
        if (auto* d = self.get()) d->StartCoroutine(std::move(*shared));
    });
}

void OmnarisMainThreadDispatcher::Enqueue(std::function<void()> action) { Enqueue(ActionWrapper(std::move(action))); }

// The action is taken by value so the coroutine frame owns it; a reference could dangle before the
// body runs.
engine::Sequence OmnarisMainThreadDispatcher::ActionWrapper(std::function<void()> action) {
    if (action) action();
    co_return;
}

bool OmnarisMainThreadDispatcher::Exists() { return registered().get() != nullptr; }

OmnarisMainThreadDispatcher& OmnarisMainThreadDispatcher::Instance() {
    if (auto* d = registered().get()) return *d;
    throw std::logic_error("No OmnarisMainThreadDispatcher object exists in the scene. Add one to a scene object.");
}

void OmnarisMainThreadDispatcher::Awake() {
    if (registered().get()) return;
    registered() = this;
    engine::Object* root = gameObject()->root();
    engine::DontDestroyOnLoad(root);
}

void OmnarisMainThreadDispatcher::OnDestroy() {
    // A duplicate that never registered must not clear the registration of the live one.
    if (registered().get() == this) registered().reset();
}

void OmnarisMainThreadDispatcher::Update() {
    for (;;) {
        std::function<void()> entry;
        {
            std::lock_guard lock(queue().mutex);
            if (queue().entries.empty()) return;
            entry = std::move(queue().entries.front());
            queue().entries.pop_front();
        }
        try {
            // The entry has already been popped, so one that throws is not retried.
            entry();
        } catch (const std::exception& e) {
            // A failing entry ends this pass; the rest run next frame.
            engine::Debug::LogError(std::string("OmnarisMainThreadDispatcher: ") + e.what());
            return;
        }
    }
}

}  // namespace AdNetworks
