/*
 * Shows the driver how the social login stands and lets it give the player's answer. LoginCommand
 * turns the result word into an answer, offers it to the open dialog and, if that was not
 * answered, keeps it for the next login. It returns the same LoginState() snapshot that the state
 * provider publishes.
 */
#include "app/LoginAutomation.h"

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "consent/KvFacebookLoginButton.h"
#include "platform/engine/Object.h"
#include "platform/sdk/login/LocalSocialLogin.h"

namespace app {
namespace {

using nlohmann::json;
using login_sdk::LocalSocialLogin;

json LoginState() {
    LocalSocialLogin& sdk = LocalSocialLogin::Shared();
    // Inactive buttons are found too, so `button` tells that one exists and `shown` tells whether
    // its State() holds.
    KvFacebookLoginButton* button = engine::FindObjectOfType<KvFacebookLoginButton>(/*includeInactive=*/true);
    return {{"button", button != nullptr},
            {"shown", button && button->State()},
            {"pending", button && button->loginPending()},
            {"logins", KvFacebookLoginButton::successfullLoginsCount()},
            {"dialog", sdk.dialog() != nullptr},
            {"activations", sdk.activations()}};
}

// QA: answers the open sign-in window, or makes the next login answer so without one.
json LoginCommand(const json& req) {
    const std::string result = Automation::StringArg(req, "result");
    LocalSocialLogin::Answer answer;
    if (result == "success") answer = LocalSocialLogin::Answer::SignIn;
    else if (result == "cancelled") answer = LocalSocialLogin::Answer::Cancel;
    else if (result == "failed") answer = LocalSocialLogin::Answer::Fail;
    else throw AutomationError("\"result\" must be \"success\", \"cancelled\" or \"failed\"");
    LocalSocialLogin& sdk = LocalSocialLogin::Shared();
    const bool answered = sdk.AnswerDialog(answer);
    if (!answered) sdk.SetNextAnswer(answer);
    return {{"answered", answered}, {"login", LoginState()}};
}

}  // namespace

void InstallLoginAutomation() {
    // Only the login key is written, which leaves whatever other providers put under services in
    // place.
    Automation::AddStateProvider([](json& state) { state["services"]["login"] = LoginState(); });
    Automation::AddCommand("login", LoginCommand);
}

}  // namespace app
