/*
 * Connects the banner, interstitial and rewarded units to the ad SDK. Initialize takes the current
 * SDK instance and subscribes to its events, Load sends its request through the helper's delayed
 * action, and _ShowAds hands over the current placement. Answers come back as SDK events, which
 * are passed to inherited handlers such as OnLoaded and _OnClosed. A non-null _sdk marks a
 * connected unit: Dispose unsubscribes and clears it, which also turns requests still waiting in
 * the delay into no-ops.
 */
#include "ads/MaxAdsUnits.h"


#include "ads/AdNetworksHelper.h"
#include "ads/AdNetworksManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace AdNetworks {
// Banner

ads::BannerPosition MaxAdsBannerUnit::ConvertPosition(Position pos) {
    return pos == Position::Top ? ads::BannerPosition::TopCenter : ads::BannerPosition::BottomCenter;
}

void MaxAdsBannerUnit::Initialize(bool consent, AdNetworksManager* caller) {
    _unitName = "banner";
    // A unit without a valid identifier stops here, before it has an SDK, and a second call cannot
    // subscribe twice.
    if (!isIdentifierValid() || isInitialized) return;
    _sdk = &ads::AdNetwork::Current();
    _caller_ = caller;
    // Subscribed before the first load, so that no answer to it is missed.
    Subscribe();
    isInitialized = true;
    BannerAdUnit::Initialize(consent, caller);
}

void MaxAdsBannerUnit::Subscribe() {
    // The SDK's events are not tied to one unit, so handlers compare the id they get with their
    // own. The lambda reads identifier through this when the event arrives, not when it
    // subscribes.
    auto mine = [this](const std::string& id) { return id == identifier; };
    _sdk->OnBannerAdLoadedEvent.Subscribe(this, [this, mine](const std::string& id) {
        if (mine(id)) OnLoaded();
    });
    _sdk->OnBannerAdLoadFailedEvent.Subscribe(this, [this, mine](const std::string& id, const ads::ErrorInfo&) {
        if (mine(id)) OnLoadingFailed();
    });
    _sdk->OnBannerAdClickedEvent.Subscribe(this, [this, mine](const std::string& id) {
        if (!mine(id)) return;
        counterClick += 1;
        set_counterClickTotal(counterClickTotal() + 1);
    });
    _sdk->OnBannerAdExpandedEvent.Subscribe(this, [](const std::string&) {});
    _sdk->OnBannerAdCollapsedEvent.Subscribe(this, [](const std::string&) {});
}

// Goes ahead only from none or failed, so a banner that is loading, loaded or showing is left
// alone. After a failure the old banner must be destroyed first, because Create returns at once
// while _isBannerCreated is set.
void MaxAdsBannerUnit::Load() {
    const LoadStatus s = loadStatus();
    if (s != LoadStatus::none && s != LoadStatus::failed) return;
    Destroy();
    Create();
}

void MaxAdsBannerUnit::Destroy() {
    if (_isBannerCreated && _sdk) {
        _sdk->DestroyBanner(identifier);
        _isBannerCreated = false;
    }
    // Set even when there was no banner to destroy, so a failed status is cleared as well.
    set_loadStatus(LoadStatus::none);
}

void MaxAdsBannerUnit::Create() {
    if (_isBannerCreated || !isCanLoad()) return;
    AdNetworksHelper* h = helper();
    if (!h || !_sdk) return;
    // The delayed action may run after the unit is gone. It checks this token before it reads
    // anything through this, so the order of the two tests matters: the token covers a destroyed
    // unit, _sdk a disposed one.
    std::weak_ptr<bool> alive = _alive;
    Track(h->ActionDelayedMaxDepends([this, alive] {
        if (!alive.expired() && _sdk) _sdk->CreateBanner(identifier, position());
    }));
    // Status and flag change when the request is scheduled, not when the SDK gets it, so another
    // Load during the delay returns early and does not create a second banner.
    set_loadStatus(LoadStatus::loading);
    _isBannerCreated = true;
}

void MaxAdsBannerUnit::_ShowAds() {
    BannerAdUnit::_ShowAds();
    const std::string placement = Placements::Get();
    Log("Show with placements: " + placement);
    if (!_sdk) return;
    // ShowBanner takes no placement, unlike the full-screen calls, so it has to be set on the
    // banner beforehand.
    _sdk->SetBannerPlacement(identifier, placement);
    Log("Show banner");
    _sdk->ShowBanner(identifier);
}

void MaxAdsBannerUnit::Hide() {
    BannerAdUnit::Hide();
    if (_sdk && _isBannerCreated) _sdk->HideBanner(identifier);
}

void MaxAdsBannerUnit::_AdsNotShowedHandler() { Log("not showed!"); }

// The subscriptions are keyed by this and their handlers capture it, so they must go before the
// unit does. Clearing isInitialized lets a later Initialize connect the unit again.
void MaxAdsBannerUnit::Dispose() {
    BannerAdUnit::Dispose();
    if (isIdentifierValid() && _sdk) {
        _sdk->OnBannerAdLoadedEvent.Unsubscribe(this);
        _sdk->OnBannerAdLoadFailedEvent.Unsubscribe(this);
        _sdk->OnBannerAdClickedEvent.Unsubscribe(this);
        _sdk->OnBannerAdExpandedEvent.Unsubscribe(this);
        _sdk->OnBannerAdCollapsedEvent.Unsubscribe(this);
        if (_isBannerCreated) _sdk->DestroyBanner(identifier);
    }
    _isBannerCreated = false;
    isInitialized = false;
    _sdk = nullptr;
}

// Interstitial

void MaxAdsInterstitialAdUnit::Initialize(bool consent, AdNetworksManager* caller) {
    _unitName = "interstitial";
    // Keeps a second call from subscribing again. Without a valid identifier the SDK part is
    // skipped and _sdk is not set here, but the base Initialize still runs.
    if (_isInitialized) return;
    if (isIdentifierValid()) {
        _sdk = &ads::AdNetwork::Current();
        auto mine = [this](const std::string& id) { return id == identifier; };
        // Asks for an ad as soon as the SDK reports that it is ready; Load itself still checks
        // isCanLoad.
        _sdk->OnSdkInitializedEvent.Subscribe(this, [this](const ads::SdkConfiguration&) { Load(); });
        _sdk->OnInterstitialLoadedEvent.Subscribe(this, [this, mine](const std::string& id) {
            if (mine(id)) OnLoaded();
        });
        _sdk->OnInterstitialLoadFailedEvent.Subscribe(this, [this, mine](const std::string& id, const ads::ErrorInfo&) {
            if (mine(id)) OnLoadingFailed();
        });
        _sdk->OnInterstitialAdFailedToDisplayEvent.Subscribe(this, [this, mine](const std::string& id, const ads::ErrorInfo&) {
            if (mine(id)) OnShowFailed();
        });
        _sdk->OnInterstitialDisplayedEvent.Subscribe(this, [](const std::string&) {});
        _sdk->OnInterstitialClickedEvent.Subscribe(this, [this, mine](const std::string& id) {
            if (!mine(id)) return;
            counterClick += 1;
            set_counterClickTotal(counterClickTotal() + 1);
        });
        _sdk->OnInterstitialHiddenEvent.Subscribe(this, [this, mine](const std::string& id) {
            if (!mine(id)) return;
            // The game's clock stands still while the ad is up: the time it was up is real time.
            const float now = engine::Time::realtimeSinceStartup();
            // tstamp was set in _ShowAds: an ad shown at 100 s and hidden at 130.5 s logs a delay
            // of 30.5.
            Log("@@@ HIDDEN ADS AT " + Number(engine::Time::time()) + " DELAY " + Number(now - tstamp));
            // From here on tstamp holds the time the ad closed, until the next show overwrites it.
            tstamp = now;
            _OnClosed();
        });
    }
    InterstitialAdUnit::Initialize(consent, caller);
}

void MaxAdsInterstitialAdUnit::Load() {
    if (!isCanLoad()) return;
    // The base Load runs before the helper and SDK are checked, so it takes effect even when no
    // request can be sent.
    InterstitialAdUnit::Load();
    Log("LOAD Inter max");
    AdNetworksHelper* h = helper();
    if (!h || !_sdk) return;
    std::weak_ptr<bool> alive = _alive;
    // Same guard as for the banner: nothing is sent if the unit was destroyed or disposed during
    // the delay.
    Track(h->ActionDelayedMaxDepends([this, alive] {
        if (!alive.expired() && _sdk) _sdk->LoadInterstitial(identifier);
    }));
}

// The pause is triggered and the start time taken before the SDK call, so the game is told to
// pause before the ad is requested and the logged delay covers the whole showing.
void MaxAdsInterstitialAdUnit::_ShowAds() {
    _OnAdsShowTrigger();
    if (auto* m = _caller()) m->TriggerPauseForAds();
    tstamp = engine::Time::realtimeSinceStartup();
    const std::string placement = Placements::Get();
    Log("Show with placements: " + placement);
    if (_sdk) _sdk->ShowInterstitial(identifier, placement);
}

void MaxAdsInterstitialAdUnit::_AdsNotShowedHandler() { Log("not showed!"); }

void MaxAdsInterstitialAdUnit::Dispose() {
    if (_sdk) {
        _sdk->OnSdkInitializedEvent.Unsubscribe(this);
        _sdk->OnInterstitialLoadedEvent.Unsubscribe(this);
        _sdk->OnInterstitialLoadFailedEvent.Unsubscribe(this);
        _sdk->OnInterstitialAdFailedToDisplayEvent.Unsubscribe(this);
        _sdk->OnInterstitialDisplayedEvent.Unsubscribe(this);
        _sdk->OnInterstitialClickedEvent.Unsubscribe(this);
        _sdk->OnInterstitialHiddenEvent.Unsubscribe(this);
    }
    // A load still waiting in the delay finds this null and sends nothing.
    _sdk = nullptr;
    InterstitialAdUnit::Dispose();
}

// Rewarded

void MaxAdsRewardedAdUnit::Initialize(bool consent, AdNetworksManager* caller) {
    _unitName = "rewarded";
    if (_isInitialized) return;
    if (isIdentifierValid()) {
        _sdk = &ads::AdNetwork::Current();
        auto mine = [this](const std::string& id) { return id == identifier; };
        _sdk->OnRewardedAdLoadedEvent.Subscribe(this, [this, mine](const std::string& id) {
            if (!mine(id)) return;
            Log("OnRewardedAdLoadedEvent");
            OnLoaded();
        });
        _sdk->OnRewardedAdLoadFailedEvent.Subscribe(this, [this, mine](const std::string& id, const ads::ErrorInfo&) {
            if (!mine(id)) return;
            Log("OnRewardedAdLoadFailedEvent");
            OnLoadingFailed();
        });
        _sdk->OnRewardedAdDisplayedEvent.Subscribe(this, [this, mine](const std::string& id) {
            if (!mine(id)) return;
            Log("OnRewardedAdDisplayedEvent");
            counterReward += 1;
            set_counterRewardTotal(counterRewardTotal() + 1);
            // Cleared at the start of each view, so a reward from an earlier ad cannot count for
            // this one.
            _isRewarded = false;
            _isDisplayed = true;
        });
        _sdk->OnRewardedAdFailedToDisplayEvent.Subscribe(this, [this, mine](const std::string& id, const ads::ErrorInfo& e) {
            if (!mine(id)) return;
            Log("OnRewardedAdFailedToDisplayEvent code: " + std::to_string(e.code));
            OnShowFailed();
            // One of two paths answers the failure: _OnError when an error callback is set,
            // otherwise the watch callback is told false and cleared.
            if (IsHasOnErrorCallback()) {
                Log("ErrorCallback - EXIST.");
                _OnError();
            } else {
                Log("NO ErrorCallback - Invoke&Clear");
                InvokeAndClear(false);
            }
        });
        _sdk->OnRewardedAdHiddenEvent.Subscribe(this, [this, mine](const std::string& id) {
            if (!mine(id)) return;
            Log("OnRewardedAdHiddenEvent");
            _OnClosed();
        });
        _sdk->OnRewardedAdClickedEvent.Subscribe(this, [this](const std::string&) {
            counterClick += 1;
            set_counterClickTotal(counterClickTotal() + 1);
        });
        _sdk->OnRewardedAdReceivedRewardEvent.Subscribe(this, [this, mine](const std::string& id, const ads::Reward&) {
            const bool concerns = mine(id);
            Log("Rewarded " + id + "  " + identifier + " " + (concerns ? "True" : "False"));
            if (concerns) _isRewarded = true;
        });
    } else {
        Log("No identifier - skip");
    }
    RewardedAdUnit::Initialize(consent, caller);
}

void MaxAdsRewardedAdUnit::Load() {
    if (!isCanLoad()) return;
    RewardedAdUnit::Load();
    AdNetworksHelper* h = helper();
    if (!h || !_sdk) return;
    // One SDK request per attempt, after the short delay.
    std::weak_ptr<bool> alive = _alive;
    Track(h->ActionDelayedMaxDepends([this, alive] {
        if (!alive.expired() && _sdk) _sdk->LoadRewardedAd(identifier);
    }));
}

// A unit without an identifier passes the request to the default unit of its type, together with
// both callbacks; one with an identifier goes through the base Show.
void MaxAdsRewardedAdUnit::Show(std::function<void(bool)> onRewardVideoWatched, bool isForced) {
    if (identifier.empty()) {
        Log("(default_identifier) intervals is OK - show default ads");
        // Null as well when the default unit is of another class, which then counts as having no
        // default.
        auto* def = dynamic_cast<MaxAdsRewardedAdUnit*>(GetDefaultUnitSameType());
        // Moved out and cleared here, so the error callback goes with this request and cannot fire
        // for a later one.
        auto onError = std::move(_onErrorNext);
        _onErrorNext = nullptr;
        // The default unit may be this very unit; calling Show on it would then recurse without
        // end, so the caller is told false instead.
        if (def && def != this) {
            def->SetOnErrorCallback(std::move(onError));
            def->Show(std::move(onRewardVideoWatched), isForced);
        } else if (onRewardVideoWatched) {
            onRewardVideoWatched(false);  // nothing can serve it
        }
        return;
    }
    RewardedAdUnit::Show(std::move(onRewardVideoWatched), isForced);
}

// As for the interstitial, the pause comes before the SDK call. The result arrives later through
// the displayed, failed-to-display, reward and hidden events.
void MaxAdsRewardedAdUnit::_ShowAds() {
    _OnAdsShowTrigger();
    if (auto* m = _caller()) m->TriggerPauseForAds();
    const std::string placement = Placements::Get();
    Log("Show with placements: " + placement);
    if (_sdk) _sdk->ShowRewardedAd(identifier, placement);
}

// Unlike the other two units, which only log, this one has a caller waiting for a yes or no, so a
// show that did not happen is answered with false.
void MaxAdsRewardedAdUnit::_AdsNotShowedHandler() {
    Log("Not showed! OnReward(false)");
    InvokeAndClear(false);
}

void MaxAdsRewardedAdUnit::Dispose() {
    RewardedAdUnit::Dispose();
    if (_sdk) {
        _sdk->OnRewardedAdLoadedEvent.Unsubscribe(this);
        _sdk->OnRewardedAdLoadFailedEvent.Unsubscribe(this);
        _sdk->OnRewardedAdDisplayedEvent.Unsubscribe(this);
        _sdk->OnRewardedAdFailedToDisplayEvent.Unsubscribe(this);
        _sdk->OnRewardedAdHiddenEvent.Unsubscribe(this);
        _sdk->OnRewardedAdClickedEvent.Unsubscribe(this);
        _sdk->OnRewardedAdReceivedRewardEvent.Unsubscribe(this);
    }
    // With this null, a delayed load still waiting does nothing and _ShowAds no longer reaches the
    // SDK.
    _sdk = nullptr;
}

}  // namespace AdNetworks
