#pragma once
// The social login of a desktop build: the game's own sign-in window, plainly marked as a
// local test sign-in (no account, nothing leaves the computer), with Sign in and Cancel.
// Signing in answers a fresh random token from the system's cryptographic source; Cancel,
// Escape or the window going away any other way answer a cancelled login.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/sdk/login/SocialLogin.h"

namespace engine {
class Object;
}

namespace login_sdk {

class LocalSocialLogin : public SocialLogin {
public:
    enum class Answer { SignIn, Cancel, Fail };

    // The instance SocialLogin::Current() answers unless another one is installed.
    static LocalSocialLogin& Shared();
    // 32 bytes of the system's cryptographic random source, as hexadecimal text.
    static std::string NewToken();

    ~LocalSocialLogin() override;
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override { ++activations_; }
    // A second login while one is open fails at once ("a login is already in progress").
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) override;

    // The window on screen, or null: "SocialLoginDialog" with "Dim" and "Panel" ("Banner/Text",
    // "Banner/Subtitle", "Title", "Body", "Body2", "Cancel", "SignIn").
    engine::Object* dialog() const { return dialog_.get(); }
    // Ends the open window as its buttons would (Fail: as a network error); false when none is open.
    bool AnswerDialog(Answer answer);
    // QA: the next login answers this way in the next frame, without showing the window.
    void SetNextAnswer(Answer answer) { nextAnswer_ = answer; }
    std::optional<Answer> nextAnswer() const { return nextAnswer_; }
    // App activations reported so far.
    int activations() const { return activations_; }
    // A login is waiting for its answer.
    bool loginWaiting() const { return static_cast<bool>(waiting_); }

private:
    void Open();
    void Finish(Answer answer);
    void Close();

    bool initialized_ = false;
    std::vector<std::function<void()>> initWaiting_;
    int activations_ = 0;
    std::optional<Answer> nextAnswer_;
    LoginCallback waiting_;
    engine::Ref<engine::Object> dialog_;
    // Tells a window's leftovers (a late Escape, its destruction) which login they belong to.
    std::shared_ptr<std::uint64_t> serial_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace login_sdk
