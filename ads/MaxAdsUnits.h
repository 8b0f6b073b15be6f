/*
 * Puts one unit class per ad kind behind the shared unit bases and gathers them in per-kind
 * containers owned by a single settings object. Start-up, disposal and the not-ready debug flag
 * enter at the settings object and fan out to banners, interstitials and rewarded units in that
 * order. The consent value and the calling manager go unchanged to all three containers.
 */
#pragma once
// The ad units bound to the mediation SDK: each issues its kind's SDK calls and turns the
// SDK's notifications for its own identifier (compared exactly) into the unit's outcomes.
#include "ads/AdUnitKinds.h"
#include "platform/sdk/ads/AdNetwork.h"

namespace AdNetworks {

class MaxAdsBannerUnit : public BannerAdUnit {
public:
    static constexpr float _TIME_TO_WAIT = 90.0f;
    bool isInitialized = false;
    engine::Ref<AdNetworksManager> _caller_;
    bool _isBannerCreated = false;

    // Converted on each call rather than cached, so a later change to adPosition shows in the next
    // result.
    ads::BannerPosition position() const { return ConvertPosition(adPosition); }
    static ads::BannerPosition ConvertPosition(Position pos);

    void Initialize(bool consent, AdNetworksManager* caller) override;
    void Load() override;
    void _ShowAds() override;
    void Hide() override;
    void _AdsNotShowedHandler() override;
    void Dispose() override;

private:
    void Destroy();
    void Create();
    void Subscribe();
    ads::AdNetwork* _sdk = nullptr;
};

class MaxAdsInterstitialAdUnit : public InterstitialAdUnit {
public:
    float tstamp = 0.0f;  // real time of the last show or close

    void Initialize(bool consent, AdNetworksManager* caller) override;
    void Load() override;
    void _ShowAds() override;
    void _AdsNotShowedHandler() override;
    void Dispose() override;

private:
    ads::AdNetwork* _sdk = nullptr;
};

class MaxAdsRewardedAdUnit : public RewardedAdUnit {
public:
    void Initialize(bool consent, AdNetworksManager* caller) override;
    void Load() override;
    using RewardedAdUnit::Show;
    // An override hides the base's other Show overloads by name; the using-declaration above keeps
    // them callable through this type.
    void Show(std::function<void(bool)> onRewardVideoWatched, bool isForced) override;
    void _ShowAds() override;
    void _AdsNotShowedHandler() override;
    void Dispose() override;

private:
    ads::AdNetwork* _sdk = nullptr;
};

class AdUnitsBanners : public AdUnits<MaxAdsBannerUnit> {};
class AdUnitsInterstitials : public AdUnits<MaxAdsInterstitialAdUnit> {};
class AdUnitsRewardeds : public AdUnits<MaxAdsRewardedAdUnit> {
public:
    // Added up from the units' own counters on each call, so there is no stored total to keep in
    // step.
    std::int32_t countersReward() const { return Sum([](MaxAdsRewardedAdUnit& u) { return u.counterReward; }); }
};

// The ad configuration handed to the manager: its units, by kind.
class AdsSettings {
public:
    AdUnitsBanners _bannerUnits;
    AdUnitsInterstitials _interstitialUnits;
    AdUnitsRewardeds _rewardedVideoUnits;
    bool _isDebug = false;

    AdUnitsBanners& bannerUnits() { return _bannerUnits; }
    AdUnitsInterstitials& interstitialUnits() { return _interstitialUnits; }
    AdUnitsRewardeds& rewardedVideoUnits() { return _rewardedVideoUnits; }
    bool isNotReadyDebug() const { return _isDebug; }
    // Change the flag through this setter: writing _isDebug directly would alter what
    // isNotReadyDebug() reports here while the three containers kept their old value.
    void set_isNotReadyDebug(bool value) {
        _isDebug = value;
        _bannerUnits.set_isNotReadyDebug(value);
        _interstitialUnits.set_isNotReadyDebug(value);
        _rewardedVideoUnits.set_isNotReadyDebug(value);
    }
    void Initialize(bool consent, AdNetworksManager* caller) {
        _bannerUnits.Initialize(consent, caller);
        _interstitialUnits.Initialize(consent, caller);
        _rewardedVideoUnits.Initialize(consent, caller);
    }
    void Dispose() {
        _bannerUnits.Dispose();
        _interstitialUnits.Dispose();
        _rewardedVideoUnits.Dispose();
    }
};

}  // namespace AdNetworks
