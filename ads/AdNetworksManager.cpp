/*
 * Brings the mediation SDK up in steps and then hands show requests to the units held by the
 * current settings. The path runs from the ads answer through Initialize, which passes consent to
 * the SDK and starts it some frames later, to the SDK's ready event, which after a short delay
 * initialises the units. Until that last step _isInitialized is false and unit lookups return
 * null. Steps that are still pending carry the generation they were started with and quit when
 * Reset or a newer Initialize has moved it on.
 */
#include "ads/AdNetworksManager.h"


#include "ads/AdsExternal.h"
#include "ads/AdsMessage.h"
#include "ads/BannerOverlay.h"
#include "ads/LoadingScreenPopup.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/Prefs.h"

namespace AdNetworks {
namespace {

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

ads::AdNetwork& Sdk() { return ads::AdNetwork::Current(); }

}  // namespace

AdNetworksManager::AdNetworksManager() : settingsDefault(std::make_shared<AdsSettings>()), _helper(this) {}

void AdNetworksManager::AwakeSingleton() {
    _helper.SetHost(this);
    // Log is static and cannot read the instance's setting, so the setting is copied to the static
    // flag here; until then logging is on.
    _isLogging = _isLog;
    Log("Awake Adnetworks");
    // Nothing starts before the player's ads answer is known.
    if (autoInitialize && !_isInitialized) RequestConsentAndInitialize();
    if (isShowBannerOverlay && isShowBannerOverlayAlways) set_showBannerOverlayNow(true);
}

void AdNetworksManager::Start() { Placements::RetrievePlacements(); }

// The SDK's handler captures a raw pointer to this manager, so it has to be removed before the
// object goes. The units are disposed while the manager still works, because they stop their
// timers through it.
void AdNetworksManager::OnDestroy() {
    Sdk().OnSdkInitializedEvent.Unsubscribe(this);
    if (_adsSettingsToUse) _adsSettingsToUse->Dispose();
    SingletonMono<AdNetworksManager>::OnDestroy();
}

void AdNetworksManager::RequestConsentAndInitialize() {
    // The answer is taken on the next frame, so that the scene can still configure the
    // manager (its units) in the frame that created it.
    engine::Ref<AdNetworksManager> self(this);
    // The reference is passed as a parameter because coroutine parameters are copied into the
    // coroutine's frame. A capture would live in the lambda object, which is destroyed at the end
    // of this statement, before the coroutine resumes.
    StartCoroutine([](engine::Ref<AdNetworksManager> me) -> engine::Sequence {
        co_await engine::NextFrame();
        if (!me) co_return;
        Log("Waiting for the ads answer");
        AdsExternal::consent().RequestAdsAnswer([me](bool consent) {
            // The answer can take any length of time, so the manager is looked up again when it
            // arrives and the answer is dropped if the manager is gone.
            if (auto* m = me.get()) m->Initialize(consent);
        });
    }(self));
}

// Found or added on first use and then remembered; a dispatcher already placed on the object is
// reused, so no second one is added.
OmnarisMainThreadDispatcher* AdNetworksManager::mainThreadDispatcher() {
    if (!_mainThreadDispatcher) {
        auto* d = gameObject()->GetComponent<OmnarisMainThreadDispatcher>();
        _mainThreadDispatcher = d ? d : gameObject()->AddComponent<OmnarisMainThreadDispatcher>();
    }
    return _mainThreadDispatcher.get();
}

float AdNetworksManager::secondsAfterInit() const { return engine::Time::time() - _initTime; }

bool AdNetworksManager::_showBannerOverlayNow() const {
    engine::Object* o = _bannerOverlay.get();
    return o && o->activeSelf();
}

// The overlay object is built by the first call, whichever value it passes, and later calls only
// switch it on or off.
void AdNetworksManager::set_showBannerOverlayNow(bool value) {
    if (!_bannerOverlay) {
        engine::Object* o = engine::Object::Create("BannerOverlay", gameObject());
        o->AddComponent<BannerOverlay>();
        _bannerOverlay = o;
    }
    _bannerOverlay->SetActive(value);
}

BannerOverlay* AdNetworksManager::bannerOverlay() const {
    engine::Object* o = _bannerOverlay.get();
    return o ? o->GetComponent<BannerOverlay>() : nullptr;
}

// For units that have no manager to ask. It reads a fixed key, which matches AdsEnabled as long as
// adsEnabledPlayerPrefString keeps its default.
bool AdNetworksManager::StoredAdsEnabled() { return engine::Prefs::GetInt("OMNARIS_ADS_ENABLED", 1) == 1; }

// A missing entry counts as 1, so ads are on until someone switches them off. The rewarded and
// banner requests in this class do not consult it; interstitial requests do.
bool AdNetworksManager::AdsEnabled() const { return engine::Prefs::GetInt(adsEnabledPlayerPrefString, 1) == 1; }

void AdNetworksManager::set_AdsEnabled(bool value) { engine::Prefs::SetInt(adsEnabledPlayerPrefString, value ? 1 : 0); }

void AdNetworksManager::set_isBlockLoading(bool value) {
    _isNotReadyDebug = value;
    if (_adsSettingsToUse) _adsSettingsToUse->set_isNotReadyDebug(value);
}

void AdNetworksManager::Initialize(bool GDPRConsent) { Initialize(settingsDefault, GDPRConsent); }

// The settings are taken by value, so this call holds its own share. Initialising again with the
// settings already in use therefore survives Reset, which drops the manager's share.
void AdNetworksManager::Initialize(std::shared_ptr<AdsSettings> settings, bool GDPRConsent) {
    Log("INIT");
    const std::string bannerId = settings ? settings->bannerUnits().adUnit()->identifier : std::string();
    Log("INIT   " + bannerId + "  " + TrueFalse(GDPRConsent));
    if (_adsSettingsToUse) Reset();
    _adsSettingsToUse = std::move(settings);
    _gdprConcent = GDPRConsent;
    // The first call makes this 1. A second call passes through Reset, which makes it 2, and ends
    // at 3, so steps started with 1 no longer match. It is never 0 here, which leaves 0 free in
    // _awaitingReady to mean that nothing waits.
    const std::uint64_t generation = ++_generation;
    // Consent goes out after one frame and the SDK starts after three, so the SDK knows the answer
    // before it is initialised. Keep the second wait longer than the first.
    StartCoroutine(ConsentStep(generation));
    StartCoroutine(StartStep(generation));
}

void AdNetworksManager::SetGDPRConsent(bool GDPRConsent) {
    // An unchanged answer stops here and does not reach the SDK or the units again.
    if (GDPRConsent == _gdprConcent) return;
    Log(std::string("Consent changed: ") + TrueFalse(GDPRConsent));
    _gdprConcent = GDPRConsent;
    Sdk().SetHasUserConsent(GDPRConsent);
    if (!_adsSettingsToUse) return;
    auto set = [GDPRConsent](AdUnit& u) { u.GDPRConsent = GDPRConsent; };
    _adsSettingsToUse->bannerUnits().ForEach(set);
    _adsSettingsToUse->interstitialUnits().ForEach(set);
    _adsSettingsToUse->rewardedVideoUnits().ForEach(set);
}

engine::Sequence AdNetworksManager::ConsentStep(std::uint64_t generation) {
    co_await engine::NextFrame();
    if (generation != _generation) co_return;
    Log("INIT set consent");
    // Reads the field at this moment, not a value captured at the start, so an answer changed by
    // SetGDPRConsent during the wait is the one sent.
    Sdk().SetHasUserConsent(_gdprConcent);
}

engine::Sequence AdNetworksManager::StartStep(std::uint64_t generation) {
    for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
    if (generation != _generation) co_return;
    Log("INIT 1");
    // The flag is not cleared by Reset, so repeated initialisations share one subscription and one
    // ready event is handled once.
    if (!_isMaxInitSubscribed) {
        Log("INIT sub to max init event");
        Sdk().OnSdkInitializedEvent.Subscribe(this, [this](const ads::SdkConfiguration& c) { OnMaxSdkInitialized(c); });
        _isMaxInitSubscribed = true;
        Log("INIT 2");
    }
    Log("INIT max init sdk");
    // Set before the call below, so that a ready event raised from inside InitializeSdk would
    // already find its start waiting.
    _awaitingReady = generation;
    Sdk().InitializeSdk();
}

// Accepts a ready event once per start. With generation 3 waiting, the first event finds 3 == 3
// and clears the mark; a second finds 0 and is ignored. After a Reset the mark is 0 as well, so a
// late event from the abandoned start has no effect.
void AdNetworksManager::OnMaxSdkInitialized(const ads::SdkConfiguration& configuration) {
    Log(std::string("MaxSdk initialized! Consent: ") + ads::Name(configuration.consentDialogState) + " Init AdUnits!");
    // A ready that belongs to an earlier start, or a repeated one, initialises nothing.
    if (_awaitingReady == 0 || _awaitingReady != _generation) {
        Log("MaxSdk ready ignored: no start of the current init waits for it");
        return;
    }
    const std::uint64_t generation = _awaitingReady;
    _awaitingReady = 0;
    engine::Ref<AdNetworksManager> self(this);
    _helper.ActionDelayed([self, generation] {
        AdNetworksManager* m = self.get();
        // Reset or a new Initialize can happen during the 0.1 s delay, so the generation and the
        // settings are checked again.
        if (!m || generation != m->_generation || !m->_adsSettingsToUse) return;
        // Both fields are set before the units start. The Get methods return null while
        // _isInitialized is false, and MaxDependsDelay measures from _initTime, so units that load
        // at once get the longer delay.
        m->_isInitialized = true;
        m->_initTime = engine::Time::time();
        if (m->isMaxDebugging) Sdk().ShowMediationDebugger();
        Log("AdUnits Inited!");
        m->_adsSettingsToUse->Initialize(m->_gdprConcent, m);
    }, 0.1f);
}

// Takes the manager back to the state before initialisation. The banner is hidden first because
// HideBanner reaches the units only while _isInitialized is true and the settings are present.
// Raising the generation makes pending start steps end by themselves, so they need not be stopped
// one by one.
void AdNetworksManager::Reset() {
    Log("Reset");
    HideBanner();
    if (_adsSettingsToUse) {
        _adsSettingsToUse->Dispose();
        _adsSettingsToUse.reset();
    }
    // The units are gone: the manager is not initialised until the SDK is ready again.
    _isInitialized = false;
    _awaitingReady = 0;
    ++_generation;
}

engine::CoroutineId AdNetworksManager::WaitForInit(std::function<void()> action) {
    return StartCoroutine(WaitForInitCo(std::move(action)));
}

// Checks once per frame without a time limit; when the manager is already initialised the loop is
// skipped and the action runs without waiting a frame.
engine::Sequence AdNetworksManager::WaitForInitCo(std::function<void()> action) {
    Log("Waiting for init");
    while (!_isInitialized) co_await engine::NextFrame();
    if (action) action();
}

// The unit belongs to the current settings, so look it up for each use and do not keep it across
// Reset or Initialize. The empty name is the one used for the default unit.
MaxAdsBannerUnit* AdNetworksManager::GetBanner(const std::string& name) const {
    return _isInitialized && _adsSettingsToUse ? _adsSettingsToUse->bannerUnits().GetAdUnit(name) : nullptr;
}
MaxAdsInterstitialAdUnit* AdNetworksManager::GetInterstitial(const std::string& name) const {
    return _isInitialized && _adsSettingsToUse ? _adsSettingsToUse->interstitialUnits().GetAdUnit(name) : nullptr;
}
MaxAdsRewardedAdUnit* AdNetworksManager::GetRewardedVideo(const std::string& name) const {
    return _isInitialized && _adsSettingsToUse ? _adsSettingsToUse->rewardedVideoUnits().GetAdUnit(name) : nullptr;
}

// Called before Show so that the popup already holds this unit's choice and timings when the ad
// break begins. Without a popup or a unit nothing changes.
void AdNetworksManager::ConfigureAdBreak(AdUnitDelayed* unit) {
    LoadingScreenPopup* popup = LoadingScreenPopup::instance();
    if (!popup || !unit) return;
    popup->set_isAdsBreak(unit->isShowAdBreakPopup());
    popup->SetTimings(unit->adsBreakingTimingsCurrent());
}

void AdNetworksManager::ShowInterstitial() { _ShowInterstitial(nullptr, "", false); }
void AdNetworksManager::ShowInterstitial(const std::string& identifier) { _ShowInterstitial(nullptr, identifier, false); }
void AdNetworksManager::ShowInterstitial(std::function<void()> onAdClosed) { _ShowInterstitial(std::move(onAdClosed), "", false); }
void AdNetworksManager::ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier) {
    _ShowInterstitial(std::move(onAdClosed), identifier, false);
}
void AdNetworksManager::ShowInterstitial(bool isForced, const std::string& identifier) { _ShowInterstitial(nullptr, identifier, isForced); }
void AdNetworksManager::ShowInterstitial(bool isForced, std::function<void()> onAdClosed) {
    _ShowInterstitial(std::move(onAdClosed), "", isForced);
}

// Passes the request on only when ads are enabled, the units are initialised and no rewarded video
// is on screen. In each of those early exits onAdClosed is not called, so game flow must not
// depend on it there.
void AdNetworksManager::_ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier, bool isForced) {
    Log("Show Interstitial ...");
    if (!AdsEnabled()) {
        Log("NoAds");
        return;
    }
    if (!_isInitialized) {
        Log("Not initialized!");
        return;
    }
    if (IsShowingRewardedVideo()) {
        Log("Not showing interstitial! (Rewarded is showing now!)");
        return;
    }
    MaxAdsInterstitialAdUnit* unit = GetInterstitial(identifier);
    ConfigureAdBreak(unit);
    unit->Show(std::move(onAdClosed), isForced, false);
}

// Unlike an interstitial request, this one does not look at AdsEnabled, so rewarded videos stay on
// offer after DisableAds.
void AdNetworksManager::ShowRewardedVideo(std::function<void(bool)> onRewardVideoWatched, const std::string& identifier,
                                          bool isForced, const std::string& /*placement*/,
                                          std::function<void()> onShowingError) {
    Log("Show RewardedVideo...");
    if (!_isInitialized) {
        // Every rewarded request gets its answer, this one too: no video, no reward.
        OnRewardedNotAvailable();
        if (onRewardVideoWatched) onRewardVideoWatched(false);
        return;
    }
    MaxAdsRewardedAdUnit* unit = GetRewardedVideo(identifier);
    ConfigureAdBreak(unit);
    // Set before Show so that a failure during the call already finds this request's callback.
    unit->SetOnErrorCallback(std::move(onShowingError));
    unit->Show(std::move(onRewardVideoWatched), isForced);
}

// A request made too early is kept and repeated once the units exist. WaitForInit runs its action
// only after _isInitialized is true, so the repeated call takes the direct branch. The strings are
// captured by copy because the references may be gone by then.
void AdNetworksManager::ShowBanner(const std::string& unitName, const std::string& placement, bool isForced) {
    Log("Show Banner (s) " + unitName + " " + placement + " " + Number(engine::Time::time()));
    if (_isInitialized) {
        GetBanner(unitName)->Show(isForced);
        return;
    }
    WaitForInit([this, unitName, placement, isForced] {
        Log("Show Banner after waitInit ");
        ShowBanner(unitName, placement, isForced);
    });
}

void AdNetworksManager::HideBanner() {
    Log(std::string("Hide Banner ? ") + TrueFalse(_isInitialized));
    if (_isInitialized && _adsSettingsToUse) _adsSettingsToUse->bannerUnits().ForEach([](MaxAdsBannerUnit& u) { u.Hide(); });
    // Done even before initialisation, because the overlay exists independently of the units; in
    // the always-shown mode it stays.
    if (isShowBannerOverlay && !isShowBannerOverlayAlways) set_showBannerOverlayNow(false);
}

// Shares the readiness test between the three queries below; the argument only picks the
// collection. The lambdas return auto& because a plain return type would copy the collection.
template <typename F>
bool AdNetworksManager::AnyShowing(F collection) const {
    return _isInitialized && _adsSettingsToUse && collection(*_adsSettingsToUse).isShowing();
}

bool AdNetworksManager::IsBannerShowing() const {
    return AnyShowing([](AdsSettings& s) -> auto& { return s.bannerUnits(); });
}
bool AdNetworksManager::IsShowingInterstitial() const {
    return AnyShowing([](AdsSettings& s) -> auto& { return s.interstitialUnits(); });
}
bool AdNetworksManager::IsShowingRewardedVideo() const {
    return AnyShowing([](AdsSettings& s) -> auto& { return s.rewardedVideoUnits(); });
}

bool AdNetworksManager::IsInterstitialLoaded(const std::string& identifier) const {
    if (!_isInitialized) return false;
    auto* u = GetInterstitial(identifier);
    // Uses the raw status together with the debug flag, which gives the same answer as
    // loadStatus() == loaded.
    return u && u->_loadStatus == LoadStatus::loaded && !u->isNotReadyDebug;
}
bool AdNetworksManager::RewardedVideoLoaded(const std::string& name) const {
    auto* u = GetRewardedVideo(name);
    return _isInitialized && u && u->IsLoaded();
}
bool AdNetworksManager::IsRewardedVideoReady(const std::string& identifier) const { return RewardedVideoLoaded(identifier); }

void AdNetworksManager::TriggerPauseForAds() {
    Log("Trigger paause for ads");
    if (onPauseForAds.HasSubscribers()) {
        Log("Triggered paause for ads OK");
        onPauseForAds();
    }
}

void AdNetworksManager::SetBannerOverlay(bool isBannerShowing) {
    if (isShowBannerOverlay) set_showBannerOverlayNow(isBannerShowing);
}

void AdNetworksManager::Log(const std::string& msg) {
    if (_isLogging) engine::Debug::Log("### [ADS]: " + msg);
}

void AdNetworksManager::OnRewardedNotAvailable() {
    _lastMessage = kNoVideoMessage;
    Log("No rewarded video to show: the player is told");
    AdsMessage::Show(_lastMessage);
}

}  // namespace AdNetworks
