/*
 * Connects the game's services to their local back-ends and shows their condition to the
 * automation driver. SetUpServices installs each provider and its address before creating the
 * object that works with it, so the order of its steps matters. The back-ends are function-local
 * statics, so every caller shares one instance and the registered pointers stay valid while the
 * game runs. Small adapters carry consent answers and remote values to advertising, and alert
 * scores to the stats sender. The driver's commands act on these same objects and answer with
 * their state after the change.
 */
#include "app/ServicesSetup.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "ads/AdNetworksManager.h"
#include "ads/AdsExternal.h"
#include "app/Automation.h"
#include "consent/GAIDGetter.h"
#include "consent/GDPRConsent.h"
#include "consent/MobileNativePopupsController.h"
#include "consent/NetworkStatsSender.h"
#include "consent/RateUsPopupController.h"
#include "minigames/CSAlertServices.h"
#include "platform/net/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/sdk/analytics/AnalyticsBackend.h"
#include "platform/sdk/consent/LocalConsentDialog.h"
#include "platform/sdk/remoteconfig/RemoteConfigSource.h"
#include "platform/storage/Prefs.h"
#include "services/FirebaseInitializer.h"
#include "services/FirebaseLogger.h"
#include "minigames/CSTopPanel.h"
#include "services/FirebaseRemoteConfigController.h"

namespace app {
namespace {

using nlohmann::json;

consent_sdk::LocalConsentDialog& Dialog() { return LocalConsent(); }

// The ad manager starts with the player's ads answer: at once when it is known, otherwise
// when it arrives. A later answer (the privacy page) reaches the running manager at once.
class ConsentForAds final : public AdNetworks::IAdsConsent {
public:
    // Passes the first ads answer to the caller and later ones to the ad manager. Without a
    // consent object the answer is an immediate refusal, so the caller is not left waiting.
    void RequestAdsAnswer(std::function<void(bool)> answer) override {
        GDPRConsent* c = GDPRConsent::instance();
        if (!c) {
            if (answer) answer(false);
            return;
        }
        c->OnAdsConsent.Unsubscribe(this);  // one listener, for the latest request
        // Shared by the copies of the listener, so that they agree on whether the first answer was
        // delivered. If the player accepts and later refuses, the callback gets true once, and the
        // refusal goes to SetGDPRConsent. Each new request starts with a fresh flag.
        auto answered = std::make_shared<bool>(false);
        c->SubscribeAds(this, [answered, answer](bool consent) {
            if (!*answered) {
                *answered = true;
                if (answer) answer(consent);
            } else if (auto* m = AdNetworks::AdNetworksManager::existing()) {
                // A change that arrives while no manager exists is not passed on from here.
                m->SetGDPRConsent(consent);
            }
        });
    }
};

using Remote = FirebaseRemoteConfigController;

// Advertising reads the remote values through this.
class RemoteForAds final : public AdNetworks::IAdsRemoteValues {
public:
    bool IsUpdated() const override { return Remote::isUpdated(); }
    std::optional<std::string> GetString(const std::string& key) const override {
        // Held in a local so that the iterator and the end it is compared with belong to the same
        // map. A missing key gives no value, which differs from a key whose text is empty.
        const auto values = Remote::Values();
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};
// One object for the whole run: advertising keeps its address, and SetUpServices uses that address
// as the subscriber of the update relay.
RemoteForAds& ForAds() {
    static RemoteForAds r;
    return r;
}

remote_sdk::LocalRemoteConfig& RemoteSource() { return LocalRemoteSource(); }

// A command-line address is kept in the settings; an empty one forgets it. One kept by an
// older version with a user name or password in it is forgotten: it would reach the log.
std::string KeptSetting(const char* key, const std::string& given) {
    // An empty argument leaves the stored address as it is, while "none" overwrites it with an
    // empty text. A run without the option therefore uses the address given in an earlier run.
    if (!given.empty()) {
        engine::Prefs::SetString(key, given == "none" ? "" : given);
    }
    std::string kept = engine::Prefs::GetString(key, "");
    // Tests what is stored after the write above, so an address given just now is checked as well.
    // The warning names the setting's key and leaves out the address, which would put the password
    // in the log.
    if (!kept.empty() && net::HasUserInfo(kept)) {
        engine::Debug::LogWarning(std::string("The kept address \"") + key + "\" carries a user name or password: forgotten");
        engine::Prefs::DeleteKey(key);
        kept.clear();
    }
    return kept;
}

// The interstitial delay and the failed fetch count appear only when their owners exist, so a
// reader of the state must allow for missing keys.
json RemoteState() {
    json values = json::object();
    for (const auto& [k, v] : Remote::Values()) values[k] = v;
    json state = {{"updated", Remote::isUpdated()}, {"values", values}};
    // Asks for the amount with 500 as the default and 0 to MOST_REWARDED_COINS as the range.
    state["freeCoins"] = Remote::GetValueInRange("rewarded_coins_amount", 500, 0, CSTopPanel::MOST_REWARDED_COINS);
    if (auto* m = AdNetworks::AdNetworksManager::existing())
        state["interstitialDelay"] = m->settingsDefault->interstitialUnits().adUnit()->intervals.DelayCurrent();
    if (Remote* c = Remote::instance()) state["failedFetches"] = c->failedFetches();
    return state;
}

// The alerts' level reports reach the stats sender.
class AlertStats final : public ICSAlertStats {
public:
    void SubmitScore(std::int32_t score, bool newRecord) override {
        // Without a sender the score is dropped, not kept for later.
        if (NetworkStatsSender* s = NetworkStatsSender::instance()) s->SubmitScore(score, newRecord);
    }
};

// Accepts JSON booleans only: 1 or "true" raises an error that names the argument.
bool BoolArg(const json& req, const char* name) {
    const json& v = Automation::Arg(req, name);
    if (!v.is_boolean()) throw AutomationError(std::string("\"") + name + "\" must be true or false");
    return v.get<bool>();
}

// An unanswered question is null, which keeps it apart from a refusal. Analytics accepted with ads
// still open gives true and null.
json ConsentState() {
    GDPRConsent* c = GDPRConsent::instance();
    json answers = {{"dialog", Dialog().dialog() != nullptr}};
    answers["analytics"] = c && c->isConsentAnalyticsSet() ? json(c->isConsentAnalytics()) : json(nullptr);
    answers["ads"] = c && c->isConsentAdsSet() ? json(c->isConsentAds()) : json(nullptr);
    return answers;
}

json AnalyticsState() {
    json state = {{"advertisingId", GAIDGetter::isGaidSet()}, {"statsServer", !NetworkStatsSender::baseUrl.empty()},
                  {"online", net::Reachability::IsReachable()}};
    FirebaseLogger* logger = FirebaseLogger::instance();
    NetworkStatsSender* stats = NetworkStatsSender::instance();
    // A service that does not exist counts as zero, so the keys are present in either case.
    state["queuedEvents"] = logger ? logger->queued() : 0;
    state["queuedReports"] = stats ? stats->queued() : 0;
    state["sentReports"] = stats ? stats->sentRequests() : 0;
    state["failedReports"] = stats ? stats->failedRequests() : 0;
    const analytics_sdk::AnalyticsCollector& collector = LocalAnalyticsBackend().collector;
    state["collector"] = {{"configured", !collector.url.empty()}, {"queued", collector.queued()},
                          {"sent", collector.sent()}, {"dropped", collector.dropped()}};
    return state;
}

// QA knobs: whether the network counts as reachable.
json ServicesKnobs(const json& req) {
    // The argument is optional: without it the command only reports the present setting.
    if (req.contains("online")) net::Reachability::SetReachable(BoolArg(req, "online"));
    return {{"online", net::Reachability::IsReachable()}};
}

json PopupsState() {
    auto* c = MobileNativePopupsController::instance();
    return {{"showing", MobileNativePopupsController::isShowingNow()},
            {"queued", c ? c->queued() : 0},
            {"busy", c && c->preloaderShown()}};
}

// Shows or hides the native busy indicator, as a scene control would (QA).
json PreloaderCommand(const json& req) {
    auto* c = MobileNativePopupsController::instance();
    if (!c) throw AutomationError("the native popups are not available");
    if (BoolArg(req, "show"))
        c->PreloaderShow();
    else
        c->PreloaderHide();
    return {{"popups", PopupsState()}};
}

// Shows the rate-us prompt's rate dialog now, as a scene control would (QA).
json RateUsCommand(const json&) {
    RateUsPopupController* r = RateUsPopupController::instance();
    if (!r) throw AutomationError("the rate-us prompt is not available");
    r->RateUsDialogShow();
    return {{"popups", PopupsState()}};
}

json ConsentCommand(const json& req) {
    // Both arguments are read before Change is called, so a bad one raises an error with neither
    // answer altered.
    Dialog().Change({BoolArg(req, "analytics"), BoolArg(req, "ads")});
    return {{"consent", ConsentState()}};
}

}  // namespace

consent_sdk::LocalConsentDialog& LocalConsent() {
    static consent_sdk::LocalConsentDialog dialog;
    return dialog;
}

analytics_sdk::LocalAnalytics& LocalAnalyticsBackend() {
    static analytics_sdk::LocalAnalytics backend;
    return backend;
}

remote_sdk::LocalRemoteConfig& LocalRemoteSource() {
    static remote_sdk::LocalRemoteConfig source;
    return source;
}

void SetUpServices(const Options& o) {
    // Static because only its address is handed over, and requests come after this function has
    // returned.
    static ConsentForAds forAds;
    // The dialog appears in a windowed run, and offscreen only when asked for. A headless run
    // without askConsent leaves it off.
    Dialog().showDialog = !o.offscreen() || o.askConsent;
    // The dialog is configured and made current before the GDPRConsent component is created, so
    // the component cannot start without a provider.
    consent_sdk::ConsentPlugin::SetCurrent(&Dialog());
    AdNetworks::AdsExternal::SetConsent(&forAds);
    engine::Object::Create("GDPRConsent")->AddComponent<GDPRConsent>();

    // The address is set before the source becomes current and before the initializer is created,
    // so no fetch started from there can see an unset address.
    RemoteSource().url = KeptSetting("remote_config_url", o.remoteConfigUrl);
    remote_sdk::RemoteConfigSource::SetCurrent(&RemoteSource());
    AdNetworks::AdsExternal::SetRemote(&ForAds());
    FirebaseInitializer::instance();
    // The collector's address is in place before the logger exists. The stats sender below follows
    // the same order.
    LocalAnalyticsBackend().collector.url = KeptSetting("analytics_url", o.analyticsUrl);
    analytics_sdk::AnalyticsBackend::SetCurrent(&LocalAnalyticsBackend());
    FirebaseLogger::instance();
    NetworkStatsSender::baseUrl = KeptSetting("stats_url", o.statsUrl);
    NetworkStatsSender::instance();
    MobileNativePopupsController::storeAddress = "https://play.google.com";
    RateUsPopupController::instance();
    static AlertStats alertStats;
    CSAlertServices::SetStats(&alertStats);
    // Passes the controller's updates on to whoever listens to the advertising adapter, so
    // advertising needs no knowledge of the controller.
    if (Remote* remote = Remote::instance())
        remote->onUpdated.Subscribe(&ForAds(), [] { ForAds().onUpdated.Invoke(); });
}

void InstallServicesAutomation() {
    // The provider calls the state functions each time it runs, so the driver gets present values
    // and not those from installation.
    Automation::AddStateProvider([](json& state) { state["services"] = {{"consent", ConsentState()}, {"remote", RemoteState()}, {"analytics", AnalyticsState()}, {"popups", PopupsState()}}; });
    Automation::AddCommand("consent", ConsentCommand);
    Automation::AddCommand("services", ServicesKnobs);
    Automation::AddCommand("rate_us", RateUsCommand);
    Automation::AddCommand("preloader", PreloaderCommand);
    InstallServicesQaKnobs();
}

}  // namespace app
