/*
 * Queues the callbacks of initialisations and logins until CompleteInit() or Answer() releases
 * them through a next-frame call. The object must outlive a frame in which an initialisation is
 * due, since that call uses it directly.
 */
#include "platform/sdk/login/ScriptedSocialLogin.h"

#include "platform/engine/Tween.h"

namespace login_sdk {
namespace {

// Runs `f` on the main loop in the next frame, whatever the time scale.
void NextFrame(std::function<void()> f) { engine::Tweens::delayedCall(nullptr, 0.0f, std::move(f)).setIgnoreTimeScale(); }

}  // namespace

void ScriptedSocialLogin::Init(std::function<void()> onInitComplete) {
    ++initRequests;
    initWaiting_.push_back(std::move(onInitComplete));
}

void ScriptedSocialLogin::CompleteInit() {
    NextFrame([this] {
        initialized = true;
        // Taken when the frame comes, so an Init() made after CompleteInit() but before then is
        // completed too.
        auto waiting = std::move(initWaiting_);
        initWaiting_.clear();
        for (auto& f : waiting)
            if (f) f();
    });
}

void ScriptedSocialLogin::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) {
    logins.push_back(permissions);
    waiting_.push_back(std::move(callback));
}

void ScriptedSocialLogin::Answer(LoginResult result) {
    if (waiting_.empty()) return;
    // Removed at once, not in the next frame, so two calls in a row answer two different logins,
    // oldest first.
    LoginCallback callback = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    NextFrame([callback, result] {
        if (callback) callback(result);
    });
}

}  // namespace login_sdk
