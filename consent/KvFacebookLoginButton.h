#pragma once
// Offers the player a login with a social network account. Its button (the first button
// among the component's children) shows only when remote configuration enables it and the
// player has never logged in successfully on this device. A successful login is counted in
// the stored settings, reported to the stats server and hides the button.
//
// The component also reports app activation to the social network's SDK, on creation and on
// every return from pause, but only once the player's analytics consent allows it. Offline,
// or when the remote values cannot be fetched, the button follows the fallback values, and
// the values that arrive later decide again.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace engine {
class Button;
}
namespace login_sdk {
struct LoginResult;
}

class KvFacebookLoginButton : public engine::Component {
public:
    static constexpr const char* KEY_REMOTE_STATE = "facebook_login_button_enable";
    static constexpr const char* LOGINS_COUNT_KEY = "facebook_logins_count";

    // What the player is told of a login's outcome (the app shows it as a notice).
    static inline std::function<void(const std::string&)> tellPlayer;
    static constexpr const char* kSignedInMessage = "You are signed in.";
    static constexpr const char* kCancelledMessage = "Sign-in cancelled.";
    static constexpr const char* kFailedMessage = "Sign-in failed. Please try again later.";

    bool remoteStateDefault = false;
    bool isStarted = false;

    static std::int32_t successfullLoginsCount();
    static void set_successfullLoginsCount(std::int32_t value);

    // Whether the button's object is active; writing shows or hides it (nothing without a button).
    bool State();
    void set_State(bool value);

    void Show() { set_State(true); }
    void Hide() { set_State(false); }
    void CheckEnable();
    // Starts a login; a press while one is under way does nothing.
    void Login();
    void SubmitLogin();
    void _ActivateApp();
    void Log(const std::string& msg) const;

    // A login has been asked for and has not been answered yet.
    bool loginPending() const { return _loginPending; }
    // A check is waiting for the remote values.
    bool checkPending() const { return _checkPending; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Button* Bt();
    void Decide();
    void WaitForRemoteValues();
    void RequestLogin();
    void OnLoginResult(const login_sdk::LoginResult& result);
    void OnConsent(bool allowed);
    static void Tell(const std::string& text);

    engine::Ref<engine::Button> _bt;
    bool _loginPending = false;
    bool _checkPending = false;
    // Waiting for remote values that may not come soon: decide from the fallbacks if they cannot.
    bool _awaitingRemote = false;
    // An activation to report once consent allows it.
    bool _activationDue = false;
    bool _consentAllowed = false;
};
