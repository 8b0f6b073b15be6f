/*
 * Starts coroutines on a shared HelperMono object, which is created on first need.
 */
#include "services/Coroutines.h"

#include "services/HelperMono.h"

namespace {

// The action is a by-value parameter, so it lives in the coroutine's frame until the wait ends.
engine::Sequence RunDelayed(std::function<void()> action, float delay) {
    if (delay == 0.0f)
        co_await engine::NextFrame();
    else
        co_await engine::WaitForSeconds(delay);
    if (action) action();
}

}  // namespace

void Coroutines::CheckHelperMono() {
    if (HelperMono::instance()) return;
    engine::Object::Create("MonoHelper")->AddComponent<HelperMono>();
}

engine::Object* Coroutines::Helper() {
    CheckHelperMono();
    HelperMono* host = HelperMono::instance();
    return host ? host->gameObject() : nullptr;
}

engine::CoroutineId Coroutines::ActionDelayed(std::function<void()> action, float delay) {
    return StartCoroutine(RunDelayed(std::move(action), delay));
}

engine::CoroutineId Coroutines::StartCoroutine(engine::Sequence sequence) {
    CheckHelperMono();
    HelperMono* host = HelperMono::instance();
    // The host is looked up again after the check; an id of 0 means nothing was started.
    return host ? host->StartCoroutine(std::move(sequence)) : 0;
}
