#pragma once
// The single entry point of advertising: interstitials between actions, rewarded videos for
// a reward, the banner. It starts the mediation SDK once the player's ads answer is known,
// initialises the configured units when the SDK is ready and routes requests to them.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdNetworksHelper.h"
#include "ads/MaxAdsUnits.h"
#include "ads/OmnarisMainThreadDispatcher.h"
#include "platform/engine/Event.h"
#include "services/SingletonMono.h"

namespace AdNetworks {

class BannerOverlay;

class AdNetworksManager : public SingletonMono<AdNetworksManager> {
public:
    AdNetworksManager();

    std::string googleAppId;
    std::string maxSdkKey;
    std::shared_ptr<AdsSettings> settingsDefault;
    std::shared_ptr<AdsSettings> _adsSettingsToUse;
    bool autoInitialize = true;
    std::string adsEnabledPlayerPrefString = "OMNARIS_ADS_ENABLED";
    bool isShowBannerOverlay = true;
    bool isShowBannerOverlayAlways = true;
    bool _isLog = true;
    bool isMaxDebugging = false;
    bool _isNotReadyDebug = false;
    engine::Event<> onPauseForAds;
    bool _gdprConcent = false;
    bool _isMaxInitSubscribed = false;
    float _initTime = 0.0f;
    static inline bool _isLogging = true;

    // The instance when one lives; never creates one.
    static AdNetworksManager* existing() { return _instance.get(); }

    bool IsInitialized() const { return _isInitialized; }
    AdsSettings* adUnitsCurrent() const { return _adsSettingsToUse.get(); }
    AdNetworksHelper& helper() { return _helper; }
    OmnarisMainThreadDispatcher* mainThreadDispatcher();
    bool IsShowBannerOverlayAlways() const { return isShowBannerOverlayAlways; }
    bool isLog() const { return _isLog; }
    MaxAdsBannerUnit* banner() { return GetBanner(""); }
    MaxAdsInterstitialAdUnit* interstitial() { return GetInterstitial(""); }
    MaxAdsRewardedAdUnit* rewardedVideo() { return GetRewardedVideo(""); }
    float secondsAfterInit() const;
    bool _showBannerOverlayNow() const;
    void set_showBannerOverlayNow(bool value);
    BannerOverlay* bannerOverlay() const;

    bool AdsEnabled() const;
    void set_AdsEnabled(bool value);
    static bool StoredAdsEnabled();
    bool isBlockLoading() const { return _isNotReadyDebug; }
    void set_isBlockLoading(bool value);

    void ShowInterstitial();
    void ShowInterstitial(const std::string& identifier);
    void ShowInterstitial(const char* identifier) { ShowInterstitial(std::string(identifier)); }
    void ShowInterstitial(std::function<void()> onAdClosed);
    void ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier);
    void ShowInterstitial(bool isForced, const std::string& identifier);
    void ShowInterstitial(bool isForced, std::function<void()> onAdClosed);
    void ShowRewardedVideo(std::function<void(bool)> onRewardVideoWatched, const std::string& identifier = "",
                           bool isForced = false, const std::string& placement = "",
                           std::function<void()> onShowingError = nullptr);
    void ShowBanner(const std::string& unitName = "", const std::string& placement = "", bool isForced = false);
    void HideBanner();
    bool IsBannerShowing() const;
    bool IsShowingInterstitial() const;
    bool IsShowingRewardedVideo() const;
    bool IsInterstitialLoaded(const std::string& identifier = "") const;
    bool RewardedVideoLoaded(const std::string& name = "") const;
    bool IsRewardedVideoReady(const std::string& identifier = "") const;
    void DisableAds() { set_AdsEnabled(false); }

    // Waits for the player's ads answer, then initialises with it.
    void RequestConsentAndInitialize();
    void Initialize(bool GDPRConsent);
    void Initialize(std::shared_ptr<AdsSettings> settings, bool GDPRConsent);
    // A changed ads answer during the run: the SDK hears it at once and the units' next
    // requests go out with it; nothing is reset or reloaded, an ad on screen stays.
    void SetGDPRConsent(bool GDPRConsent);
    void Reset();
    MaxAdsBannerUnit* GetBanner(const std::string& name) const;
    MaxAdsInterstitialAdUnit* GetInterstitial(const std::string& name) const;
    MaxAdsRewardedAdUnit* GetRewardedVideo(const std::string& name) const;
    void TriggerPauseForAds();
    engine::CoroutineId WaitForInit(std::function<void()> action);
    void SetBannerOverlay(bool isBannerShowing);
    static void Log(const std::string& msg);
    void OnMaxSdkInitialized(const ads::SdkConfiguration& configuration);

    // A rewarded request ended without a video on screen: the player is told so.
    void OnRewardedNotAvailable();
    // The last message shown to the player ("" before any).
    const std::string& lastMessage() const { return _lastMessage; }
    static constexpr const char* kNoVideoMessage = "No video available right now.\nPlease try again later.";

    void AwakeSingleton() override;
    void Start() override;
    void OnDestroy() override;

private:
    void _ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier, bool isForced);
    engine::Sequence WaitForInitCo(std::function<void()> action);
    engine::Sequence ConsentStep(std::uint64_t generation);
    engine::Sequence StartStep(std::uint64_t generation);
    void ConfigureAdBreak(AdUnitDelayed* unit);
    template <typename F>
    bool AnyShowing(F collection) const;

    bool _isInitialized = false;
    AdNetworksHelper _helper;
    engine::Ref<OmnarisMainThreadDispatcher> _mainThreadDispatcher;
    engine::Ref<engine::Object> _bannerOverlay;
    // Each Initialize starts a new generation; an SDK ready counts only while a start of the
    // current generation waits for it.
    std::uint64_t _generation = 0;
    std::uint64_t _awaitingReady = 0;
    std::string _lastMessage;
};

}  // namespace AdNetworks
