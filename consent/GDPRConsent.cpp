/*
 * Carries the provider's two answers to listeners and to the stored settings. One instance
 * survives scene changes; its Start waits briefly and then asks, and each answer comes back
 * through its own submit method. The analytics answer also goes to ConsentHub and is stored, so
 * that the next run can begin with it, while the ads answer is kept in the component only.
 */
#include "consent/GDPRConsent.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/sdk/consent/ConsentPlugin.h"
#include "platform/storage/Prefs.h"
#include "services/ConsentHub.h"

namespace {

// Works on its own copy of the text. "TRUE" gives true, while "1", "yes" or "true " with a
// trailing space give false. The lambda takes unsigned char because tolower is undefined for
// negative values.
bool IsTrue(std::string v) {
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return v == "true";
}

}  // namespace

// A key that was never stored reads as 0, so the first run starts with analytics off.
bool GDPRConsent::isAnalyticsEnabledLastTime() { return engine::Prefs::GetInt(ANALYTICS_LAST_TIME_KEY, 0) == 1; }
void GDPRConsent::set_isAnalyticsEnabledLastTime(bool value) { engine::Prefs::SetInt(ANALYTICS_LAST_TIME_KEY, value ? 1 : 0); }
bool GDPRConsent::isInternetConnectionAvailable() { return net::Reachability::IsReachable(); }

void GDPRConsent::Log(const std::string& line) const {
    if (isLog) engine::Debug::Log("GDPRConsent: " + line);
}

void GDPRConsent::Awake() {
    // A duplicate removes itself before it sets _registered, so its OnDestroy leaves the instance
    // pointer alone.
    if (_instance && _instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    _instance = this;
    _registered = true;
    engine::DontDestroyOnLoad(gameObject());
    static int serial = 0;
    gameObject()->set_name(gameObject()->name() + "_" + std::to_string(++serial));
    // The last run's answer stands in until the provider replies.
    _usageAnalytics = isAnalyticsEnabledLastTime();
    if (EffectivePublisherID() == defaultPublisherID) engine::Debug::LogWarning("USE DEFAULT GDPR PULISHER ID");
}

void GDPRConsent::OnDestroy() {
    if (_registered && _instance == this) _instance = nullptr;
}

std::string GDPRConsent::EffectivePublisherID() const {
    // all_of is true for an empty range, so an empty identifier counts as blank just as one made
    // of spaces does.
    const bool blank = std::all_of(publisherID.begin(), publisherID.end(), [](unsigned char c) { return std::isspace(c); });
    return blank ? defaultPublisherID : publisherID;
}

void GDPRConsent::Start() {
    // Keeps a rejected duplicate from asking the player a second time, should its Start still run.
    if (_instance != this) return;
    StartCoroutine([](GDPRConsent* self) -> engine::Sequence {
        co_await engine::WaitForSecondsRealtime(0.1f);
        self->_GetConsent();
    }(this));
}

void GDPRConsent::_GetConsent() {
    // The connection test only chooses a log line; the request goes ahead either way.
    if (!isInternetConnectionAvailable()) Log("No internet connection! Asking anyway: the dialog is local.");
    Log("Get consent!");
    const std::string publisher = EffectivePublisherID();
    engine::Debug::Log("GDPRConsent [static]: called for publisherId:" + publisher);
    consent_sdk::ConsentPlugin* plugin = consent_sdk::ConsentPlugin::Current();
    if (!plugin) {
        engine::Debug::LogError("GDPRConsent: no consent provider is installed; no request is made");
        return;
    }
    Log("static getConsent called for plugin. Name = " + gameObject()->name());
    // The player may answer much later, so the callbacks check that the component still exists.
    engine::Ref<GDPRConsent> self(this);
    plugin->GetUserConsent(publisher, {[self](const std::string& v) {
                                           if (auto* s = self.get()) s->submitUserConsentAnalytics(v);
                                       },
                                       [self](const std::string& v) {
                                           if (auto* s = self.get()) s->submitUserConsentAds(v);
                                       }});
}

void GDPRConsent::submitUserConsentAnalytics(const std::string& value) {
    Log("submitUserConsentAnalytics called with value:" + value);
    // Flag and value are set before the event fires, so a handler that reads the state, or
    // subscribes another, already sees the new answer.
    _isConsentAnalyticsSet = true;
    _isConsentAnalytics = IsTrue(value);
    OnAnalyticsConsent.Invoke(_isConsentAnalytics);
    ConsentHub::SetAnalytics(_isConsentAnalytics);
    _usageAnalytics = _isConsentAnalytics;
    set_isAnalyticsEnabledLastTime(_isConsentAnalytics);
}

void GDPRConsent::submitUserConsentAds(const std::string& value) {
    Log("submitUserConsentAds called with value:" + value);
    _isConsentAdsSet = true;
    _isConsentAds = IsTrue(value);
    OnAdsConsent.Invoke(_isConsentAds);
}

void GDPRConsent::SubscribeAnalytics(const void* owner, std::function<void(bool)> handler) {
    OnAnalyticsConsent.Subscribe(owner, handler);
    // A late subscriber gets the known answer here and later ones through the event. The handler
    // was passed on as a copy, so it is still usable.
    if (_isConsentAnalyticsSet && handler) handler(_isConsentAnalytics);
}

void GDPRConsent::SubscribeAds(const void* owner, std::function<void(bool)> handler) {
    OnAdsConsent.Subscribe(owner, handler);
    if (_isConsentAdsSet && handler) handler(_isConsentAds);
}
