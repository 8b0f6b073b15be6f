/*
 * Holds the latest analytics answer and passes it to subscribers, both kept in one shared object
 * that is emptied on engine reset.
 */
#include "services/ConsentHub.h"

#include "platform/engine/Engine.h"

namespace {
struct Hub {
    std::optional<bool> analytics;
    engine::Event<bool> changed;
};
Hub& TheHub() {
    static Hub h;
    // The static initialiser registers the reset hook only once, however often the hub is used.
    static const bool hooked = [] {
        engine::Engine::onReset().Subscribe([] {
            h.analytics.reset();
            h.changed.Clear();
        });
        return true;
    }();
    (void)hooked;
    return h;
}
}  // namespace

void ConsentHub::SetAnalytics(bool allowed) {
    // Stored before the event fires, so a handler that reads analytics() sees the new answer.
    TheHub().analytics = allowed;
    TheHub().changed.Invoke(allowed);
}
std::optional<bool> ConsentHub::analytics() { return TheHub().analytics; }
void ConsentHub::SubscribeAnalytics(const void* owner, std::function<void(bool)> handler) {
    TheHub().changed.Subscribe(owner, handler);
    if (TheHub().analytics && handler) handler(*TheHub().analytics);
}
void ConsentHub::Unsubscribe(const void* owner) { TheHub().changed.Unsubscribe(owner); }
