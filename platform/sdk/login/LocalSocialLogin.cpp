/*
 * Runs one login at a time through a sign-in window drawn by the game. Init must finish first;
 * LogInWithReadPermissions then keeps the callback in waiting_ and either opens the window or
 * queues a preset answer. The buttons, Escape, the window's destruction and AnswerDialog all end
 * in Finish, which closes the window and hands over the result. The shared counter serial_ moves
 * on with each finished login and when the object is destroyed, so a delayed call that remembers
 * an older number does nothing.
 */
#include "platform/sdk/login/LocalSocialLogin.h"

#include <sys/random.h>

#include <array>
#include <stdexcept>

#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "platform/sdk/DialogKit.h"
#include "platform/ui/Input.h"
#include "platform/ui/UI.h"

namespace login_sdk {
namespace {

using engine::Color;
using namespace sdk::dialog_kit;

// Initialisation takes a moment, as a real SDK's does.
constexpr float kInitSeconds = 0.1f;

void NextFrame(std::function<void()> f) { engine::Tweens::delayedCall(nullptr, 0.0f, std::move(f)).setIgnoreTimeScale(); }

// Sits on the window: Escape cancels it, and so does the window going away unanswered.
class DialogWatch : public engine::Component, public engine::KeyHandler {
public:
    std::function<void()> cancel;
    bool OnKey(const std::string& key) override {
        if (key != "escape" || !cancel) return false;
        // Runs a copy: the handler leads to Close(), which empties `cancel`, and a function must
        // not be destroyed while it is running.
        auto c = cancel;
        c();
        return true;
    }
    void OnDestroy() override {
        // Close() empties `cancel` before it destroys the window, so there is something to run
        // here just when the window went away by another route. The cancellation waits for the
        // next frame, outside the destruction.
        if (auto c = std::move(cancel)) NextFrame(c);
    }
};

}  // namespace

LocalSocialLogin& LocalSocialLogin::Shared() {
    static LocalSocialLogin shared;
    return shared;
}

// Two digits a byte, high half first, make 64 characters: the byte 0xAF becomes "af". Throws
// std::runtime_error when the random source fails, which Finish() reports as a failed login.
std::string LocalSocialLogin::NewToken() {
    std::array<unsigned char, 32> bytes{};
    // getentropy fills up to 256 bytes in one call, on every libc we build with.
    if (::getentropy(bytes.data(), bytes.size()) != 0) throw std::runtime_error("the system's random source cannot be read");
    static const char* hex = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += hex[b >> 4];
        token += hex[b & 15];
    }
    bytes.fill(0);
    return token;
}

LocalSocialLogin::~LocalSocialLogin() {
    ++*serial_;  // nothing left over may answer
    Close();
}

void LocalSocialLogin::Init(std::function<void()> onInitComplete) {
    if (initialized_) {
        // Even when there is nothing left to do, the completion comes in the next frame and not
        // from inside this call.
        if (onInitComplete) NextFrame(std::move(onInitComplete));
        return;
    }
    // An empty callback is queued as well, because the list's length tells whether the timer is
    // already running: the first entry starts it, and later ones wait for the same completion.
    initWaiting_.push_back(std::move(onInitComplete));
    if (initWaiting_.size() > 1) return;  // one initialisation at a time
    // The lambda shares ownership of the counter, so it can still compare the numbers after this
    // object is gone; the destructor's increment then stops it before it touches a member.
    engine::Tweens::delayedCall(nullptr, kInitSeconds, [this, serial = serial_, at = *serial_] {
        if (*serial != at) return;
        initialized_ = true;
        // The list is moved out first, so the loop does not depend on a member that a callback
        // could reach.
        auto waiting = std::move(initWaiting_);
        initWaiting_.clear();
        for (auto& f : waiting)
            if (f) f();
    }).setIgnoreTimeScale();
}

void LocalSocialLogin::LogInWithReadPermissions(const std::vector<std::string>&, LoginCallback callback) {
    // Refused before anything is stored, so the login in progress keeps its own callback.
    if (waiting_) {
        NextFrame([callback] {
            if (callback) callback(LoginResult::Failed("a login is already in progress"));
        });
        return;
    }
    if (!initialized_) {
        NextFrame([callback] {
            if (callback) callback(LoginResult::Failed("the login service is not initialised"));
        });
        return;
    }
    // A filled waiting_ is what marks a login as in progress. A caller without a callback gets one
    // that does nothing; with an empty one Finish() would return early and leave the window open.
    waiting_ = callback ? std::move(callback) : [](const LoginResult&) {};
    if (nextAnswer_) {
        const Answer answer = *nextAnswer_;
        // A preset answer serves one login; the next one shows the window again.
        nextAnswer_.reset();
        NextFrame([this, answer, serial = serial_, at = *serial_] {
            if (*serial == at) Finish(answer);
        });
        return;
    }
    Open();
}

bool LocalSocialLogin::AnswerDialog(Answer answer) {
    if (!dialog_) return false;
    Finish(answer);
    return true;
}

// The counter, the window and waiting_ are all settled before the callback runs, so the callback
// may start another login at once. Without a waiting login nothing happens, which makes a second
// answer harmless.
void LocalSocialLogin::Finish(Answer answer) {
    if (!waiting_) return;
    ++*serial_;
    Close();
    LoginCallback callback = std::move(waiting_);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    waiting_ = nullptr;
    switch (answer) {
        case Answer::SignIn:
            try {
                callback(LoginResult::Success(NewToken()));
            } catch (const std::runtime_error& e) {
                callback(LoginResult::Failed(e.what()));
            }
            return;
        case Answer::Cancel:
            callback(LoginResult::Cancelled());
            return;
        case Answer::Fail:
            callback(LoginResult::Failed("the test sign-in could not reach its server"));
            return;
    }
}

void LocalSocialLogin::Close() {
    engine::Object* o = dialog_.get();
    dialog_.reset();
    if (!o) return;
    // Without this the window's destruction would queue a cancellation for a login that is already
    // being answered.
    if (auto* watch = o->GetComponent<DialogWatch>()) watch->cancel = nullptr;
    engine::Destroy(o);
}

void LocalSocialLogin::Open() {
    engine::BuildScope scope;
    engine::Object* root = engine::CreateUIObject("SocialLoginDialog", nullptr);
    // Above the payment sheet's 1000 and below the popups, which start at 1790.
    root->AddComponent<engine::Canvas>()->set_sortingOrder(1500);
    root->AddComponent<engine::CanvasScaler>()->set_matchWidthOrHeight(0.5f);
    engine::Object* dim = engine::CreateUIObject("Dim", root);
    engine::RectTransform::Of(dim)->Stretch();
    dim->AddComponent<engine::Image>()->set_color(Color::black().WithAlpha(0.7f));

    engine::Object* panel = Board("Panel", root, {0.0f, 0.0f}, {1000.0f, 860.0f});
    Title("Title", panel, "Sign in to Lucky Slots", 430.0f, 1000.0f);
    // What this window is, plainly, on a strip of its own under the title.
    engine::Object* banner = Box("Banner", panel, {0.0f, 230.0f}, {900.0f, 150.0f}, {0.24f, 0.35f, 0.6f, 1.0f});
    Label("Text", banner, "LOCAL TEST SIGN-IN", {0.0f, 22.0f}, {860.0f, 76.0f}, 60, Color::white(), true);
    Label("Subtitle", banner, "Simulated on this device: no account, no network", {0.0f, -42.0f}, {860.0f, 46.0f}, 34,
          Color::white(), false);
    Label("Body", panel, "A test account made up on this device signs in.", {0.0f, 90.0f}, {900.0f, 60.0f}, 40, kInk,
          false);
    Label("Body2", panel, "No name, e-mail or password is asked for or shared.", {0.0f, 25.0f}, {900.0f, 56.0f}, 36, kGrey,
          false);

    // The window's handlers hold the counter weakly and may outlive this object; a failed lock()
    // tells them it is gone. If the window opened at 4, Sign in moves the counter to 5, and a late
    // Escape that still remembers 4 is ignored.
    const std::weak_ptr<std::uint64_t> serial = serial_;
    const std::uint64_t at = *serial_;
    // Answers this window's login, unless it has been answered already.
    auto answer = [this, serial, at](Answer a) {
        auto s = serial.lock();
        if (s && *s == at) Finish(a);
    };
    auto button = [&](const char* name, float x, const char* caption, bool primary, Answer a) {
        engine::Object* o = GameButton(name, panel, {x, -230.0f}, {420.0f, 150.0f}, caption, primary);
        o->AddComponent<engine::Button>()->onClick.Subscribe(o, [answer, a] { answer(a); });
    };
    button("Cancel", -230.0f, "Cancel", false, Answer::Cancel);
    button("SignIn", 230.0f, "Sign in", true, Answer::SignIn);
    root->AddComponent<DialogWatch>()->cancel = [answer] { answer(Answer::Cancel); };
    // The window belongs to the system, not to the scene under it.
    engine::DontDestroyOnLoad(root);
    dialog_ = root;
}

}  // namespace login_sdk
