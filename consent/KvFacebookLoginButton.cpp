/*
 * Three separate flows meet in this component. Visibility runs from CheckEnable to Decide, either
 * at once or after waiting for the remote values, with Update ending a wait that has become
 * hopeless. Login runs from Login through an optional SDK initialisation to OnLoginResult, whose
 * stored count then keeps the button hidden. Activation is marked due by Awake and by each return
 * from pause, and OnConsent reports it when analytics is allowed.
 */
#include "consent/KvFacebookLoginButton.h"

#include "consent/NetworkStatsSender.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/sdk/login/SocialLogin.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/UI.h"
#include "services/ConsentHub.h"
#include "services/FirebaseRemoteConfigController.h"

using Remote = FirebaseRemoteConfigController;

namespace {

// Remote values will not come soon: the network is down, or a fetch has failed already (the
// controller retries on its own).
bool RemoteValuesDelayed() {
    if (!net::Reachability::IsReachable()) return true;
    Remote* remote = Remote::instance();
    // Without a controller there is no failure to count, so the result is false while the network
    // is up.
    return remote && remote->failedFetches() > 0;
}

}  // namespace

std::int32_t KvFacebookLoginButton::successfullLoginsCount() { return engine::Prefs::GetInt(LOGINS_COUNT_KEY, 0); }
void KvFacebookLoginButton::set_successfullLoginsCount(std::int32_t value) { engine::Prefs::SetInt(LOGINS_COUNT_KEY, value); }

engine::Button* KvFacebookLoginButton::Bt() {
    // Inactive children are included because Hide deactivates the button's object; without that, a
    // hidden button could not be found and shown again. The lookup repeats while the reference is
    // empty.
    if (!_bt) _bt = gameObject()->GetComponentInChildren<engine::Button>(/*includeInactive=*/true);
    return _bt.get();
}

bool KvFacebookLoginButton::State() {
    engine::Button* b = Bt();
    return b && b->gameObject()->activeSelf();
}

void KvFacebookLoginButton::set_State(bool value) {
    if (engine::Button* b = Bt()) b->gameObject()->SetActive(value);
}

void KvFacebookLoginButton::Log(const std::string&) const {}

void KvFacebookLoginButton::Awake() {
    // Activation is reported once the analytics answer allows it, never before.
    _activationDue = true;
    ConsentHub::SubscribeAnalytics(this, [this](bool allowed) { OnConsent(allowed); });
}

void KvFacebookLoginButton::OnDestroy() { ConsentHub::Unsubscribe(this); }

void KvFacebookLoginButton::OnConsent(bool allowed) {
    _consentAllowed = allowed;
    // A repeated grant reports nothing new, and a refusal leaves the activation due, so a later
    // grant still reports it.
    if (allowed && _activationDue) {
        _activationDue = false;
        _ActivateApp();
    }
}

void KvFacebookLoginButton::OnApplicationPause(bool paused) {
    if (paused) return;
    _activationDue = true;
    // Replays the last known answer, since the hub need not send it again after a pause.
    OnConsent(_consentAllowed);
}

void KvFacebookLoginButton::_ActivateApp() {
    login_sdk::SocialLogin& sdk = login_sdk::SocialLogin::Current();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    sdk.Init([] { login_sdk::SocialLogin::Current().ActivateApp(); });
}

void KvFacebookLoginButton::Start() {
    isStarted = true;
    // The scene's value becomes the key's registered default (the first registration wins).
    Remote::AddDefault(KEY_REMOTE_STATE, remoteStateDefault ? "true" : "false");
    CheckEnable();
}

void KvFacebookLoginButton::OnEnable() {
    // The first enabling comes before Start, which registers the remote default and makes the
    // first check itself.
    if (isStarted) CheckEnable();
}

void KvFacebookLoginButton::CheckEnable() {
    _awaitingRemote = false;
    if (!Remote::isUpdated()) {
        // Registered even when the fallbacks decide below, so that values arriving later run the
        // check again.
        WaitForRemoteValues();
        // Offline, or after a failed fetch, the fallbacks decide until the values come.
        _awaitingRemote = !RemoteValuesDelayed();
        if (_awaitingRemote) {
            // Hidden while the answer is open, so the button does not appear and then vanish.
            Hide();
            return;
        }
    }
    Decide();
}

void KvFacebookLoginButton::Update() {
    // Still waiting, and the values will not come soon after all: the fallbacks decide.
    if (_awaitingRemote && !Remote::isUpdated() && RemoteValuesDelayed()) {
        _awaitingRemote = false;
        Decide();
    }
}

void KvFacebookLoginButton::Decide() {
    // One successful login outweighs the remote setting: with a count of 1 the button stays hidden
    // even if the remote value is true.
    if (successfullLoginsCount() == 0 && Remote::GetValue<bool>(KEY_REMOTE_STATE, remoteStateDefault)) Show();
    else Hide();
}

void KvFacebookLoginButton::WaitForRemoteValues() {
    if (_checkPending) return;  // one check waits, however often the component is enabled
    Remote* remote = Remote::instance();
    if (!remote) return;
    _checkPending = true;
    engine::Ref<KvFacebookLoginButton> self(this);
    remote->ExecuteWhenInited([self] {
        if (KvFacebookLoginButton* s = self.get()) {
            // Cleared before the check, which may have to register a new wait.
            s->_checkPending = false;
            s->CheckEnable();
        }
    });
}

void KvFacebookLoginButton::Login() {
    if (_loginPending) return;
    // Set before either path and cleared in OnLoginResult, so it also covers the time the SDK
    // takes to initialise.
    _loginPending = true;
    login_sdk::SocialLogin& sdk = login_sdk::SocialLogin::Current();
    if (sdk.IsInitialized()) {
        RequestLogin();
        return;
    }
    engine::Ref<KvFacebookLoginButton> self(this);
    sdk.Init([self] {
        if (KvFacebookLoginButton* s = self.get()) s->RequestLogin();
    });
}

void KvFacebookLoginButton::RequestLogin() {
    engine::Ref<KvFacebookLoginButton> self(this);
    login_sdk::SocialLogin::Current().LogInWithReadPermissions({}, [self](const login_sdk::LoginResult& result) {
        if (KvFacebookLoginButton* s = self.get()) s->OnLoginResult(result);
    });
}

void KvFacebookLoginButton::OnLoginResult(const login_sdk::LoginResult& result) {
    _loginPending = false;
    // The token alone decides success. Without one, a cancelled login is only told to the player,
    // while a failure is logged as well.
    if (!result.accessToken) {
        if (!result.cancelled) engine::Debug::LogWarning("Social login failed: " + result.error);
        Tell(result.cancelled ? kCancelledMessage : kFailedMessage);
        return;
    }
    // Counted before hiding, so any later Decide reaches the same result.
    set_successfullLoginsCount(successfullLoginsCount() + 1);
    SubmitLogin();
    Hide();
    Tell(kSignedInMessage);
}

void KvFacebookLoginButton::Tell(const std::string& text) {
    if (tellPlayer) tellPlayer(text);
}

void KvFacebookLoginButton::SubmitLogin() {
    if (NetworkStatsSender* stats = NetworkStatsSender::instance()) stats->SubmitCustomStats({{"type", "fb_login"}}, true);
}
