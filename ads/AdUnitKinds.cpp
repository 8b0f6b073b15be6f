/*
 * Runs the show, close and answer steps of banners, interstitials and rewarded videos on top of
 * the state kept by AdUnit. A full-screen show goes through AdUnitDelayed::Show, which hands the
 * unit to the ad-break popup with two continuations, or uses the base show when there is no popup.
 * Interstitials put a pacing check before that path and a close callback after it, while a
 * rewarded unit holds one pending request until InvokeAndClear or _OnError answers it.
 */
#include "ads/AdUnitKinds.h"


#include "ads/AdNetworksManager.h"
#include "ads/OmnarisMainThreadDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/Prefs.h"

namespace AdNetworks {

void AdUnitDelayed::Show(bool isForced) {
    LoadingScreenPopup* popup = LoadingScreenPopup::instance();
    if (!popup) {
        AdUnit::Show(isForced);
        return;
    }
    // The panel only waits for an ad: a unit with no load under way starts one now.
    LoadForRequest();
    if (isForced || IsLoaded()) {
        Log("Show with spinner...");
        std::weak_ptr<bool> alive = _alive;
        popup->Show(
            this,
            [this, alive] {
                if (alive.expired()) return;
                Log("SHOW AFTER spinner");
                // This path bypasses AdUnit::Show, so the status changes here, and before _ShowAds
                // so that anything the call triggers already finds the unit showing.
                set_loadStatus(LoadStatus::showing);
                _ShowAds();
            },
            [this, alive] {
                if (alive.expired()) return;
                Log("Can't show AFTER spinner");
                _AdsNotShowedHandler();
            });
        return;
    }
    Log("Can't show with spinner (not loaded)");
    _AdsNotShowedHandler();
}

void AdUnitDelayed::_OnClosed() {
    Log("_Closed! (add cooldown) HideSpinner");
    HideAdBreakScreen();
    // Rewarded videos close through here too, so watching one also restarts the pause before the
    // next interstitial.
    AdsIntervals::OnAdsWatch();
    AdUnit::_OnClosed();
}

void BannerAdUnit::Initialize(bool consent, AdNetworksManager* caller) {
    // Read before the base call, which may initialise the unit: a repeated Initialize then does
    // not request the show again.
    const bool first = !_isInitialized;
    _unitType = AdUnitType::banner;
    AdUnit::Initialize(consent, caller);
    if (first && _isInitialized && isShowOnLoad) {
        Log("Show banner on load");
        AdUnit::Show(true);
    }
}

void BannerAdUnit::OnLoaded() {
    // Sampled before the base call can change the status, so a refill of a banner already on
    // screen does not start a second show.
    const bool wasShowing = _loadStatus == LoadStatus::showing;
    AdUnit::OnLoaded();
    // A banner asked for and not hidden since comes up with the first load that fills, also
    // when its show gave up long before (no fill or no network for 90 s): the retries that
    // bring that load follow the unit's backoff.
    if (!wasShowing && _isNeedToShow && !isWaitForShowing && loadStatus() == LoadStatus::loaded) {
        Log("Show banner after load");
        AdUnit::Show(false);
    }
}

void BannerAdUnit::Hide() {
    Log("Hide    " + Number(engine::Time::time()));
    ++_timeShowWait;  // withdraws a waiting forced show
    // A hidden banner stays loaded; one that never showed keeps its true status.
    if (_loadStatus == LoadStatus::showing) set_loadStatus(LoadStatus::loaded);
    _isNeedToShow = false;
}

void BannerAdUnit::_ShowAds() {
    engine::Debug::Log("### _caller.SetBannerOverlay(true);");
    if (auto* m = _caller(); m && m->isShowBannerOverlay) m->SetBannerOverlay(true);
    _OnAdsShowTrigger();
}

void InterstitialAdUnit::Initialize(bool consent, AdNetworksManager* caller) {
    _unitType = AdUnitType::interstitial;
    AdUnitDelayed::Initialize(consent, caller);
}

void InterstitialAdUnit::Show(std::function<void()> onClosed, bool isForced, bool isSkipTimerCheck) {
    if (isSkipTimerCheck) {
        _isSkipTimeCheck = true;
    } else {
        const bool allowed = IsShowAllowed();
        // A default unit that shows in place of this one skips its own pacing steps, so this
        // wrapper marks the ad as shown when it closes.
        onClosed = [inner = std::move(onClosed), this] {
            intervals.SetAdsShowed();
            if (inner) inner();
        };
        _isSkipTimeCheck = false;
        if (!allowed) {
            Log("Showing NOT ALLOWED BY INTERVALS");
            // A refused request returns before _onClosedCurrent is touched: its own callback is
            // not called, and one stored by an earlier show stays.
            return;
        }
    }
    if (isIdentifierValid()) {
        _onClosedCurrent = std::move(onClosed);
        AdUnitDelayed::Show(isForced);
        return;
    }
    Log("(default_identifier) intervals is OK - show default ads");
    auto* def = dynamic_cast<InterstitialAdUnit*>(GetDefaultUnitSameType());
    // Passed on once: a default unit without identifier shows nothing.
    if (def && def != this) def->Show(std::move(onClosed), isForced, true);
}

void InterstitialAdUnit::_OnAdsShowTrigger() {
    AdUnitDelayed::_OnAdsShowTrigger();
    if (!_isSkipTimeCheck) intervals.SetAdsShowed();
}

void InterstitialAdUnit::_OnClosed() {
    OmnarisMainThreadDispatcher* d = mainThreadDispatcher();
    std::weak_ptr<bool> alive = _alive;
    auto closed = [this, alive] {
        if (alive.expired()) return;
        AdUnitDelayed::_OnClosed();
        // Moved out before the call, so a callback that requests another show can store a new one
        // without it being cleared here.
        auto callback = std::move(_onClosedCurrent);
        _onClosedCurrent = nullptr;
        if (callback) callback();
        Load();
    };
    if (d) d->Enqueue(std::function<void()>(closed));
    else closed();
}

void InterstitialAdUnit::Dispose() {
    _onClosedCurrent = nullptr;
    AdUnitDelayed::Dispose();
}

std::int32_t RewardedAdUnit::counterRewardTotal() const { return engine::Prefs::GetInt(GetAdUnitPrefsIdentifier("rew"), 0); }
void RewardedAdUnit::set_counterRewardTotal(std::int32_t value) {
    engine::Prefs::SetInt(GetAdUnitPrefsIdentifier("rew"), value);
    Log("rew++  " + std::to_string(counterReward));
}

void RewardedAdUnit::Initialize(bool consent, AdNetworksManager* caller) {
    _unitType = AdUnitType::rewarded_video;
    AdUnitDelayed::Initialize(consent, caller);
}

void RewardedAdUnit::Show() { AdUnitDelayed::Show(true); }

// The argument is ignored: a rewarded request is forced, so it may wait for a load instead of
// being refused.
void RewardedAdUnit::Show(bool /*isForced*/) {
    _isRewarded = false;
    AdUnitDelayed::Show(true);
}

void RewardedAdUnit::Show(std::function<void(bool)> onRewardVideoWatched, bool isForced) {
    // Taken before the pending check, so a refused request uses up its own error callback and
    // cannot leave it to a later request.
    auto onError = std::move(_onErrorNext);
    _onErrorNext = nullptr;
    if (_isRequestPending) {
        // One request at a time: the one under way keeps both its callbacks, this one is
        // refused through its own result callback.
        Log("Show refused, a request is already under way");
        if (onRewardVideoWatched) onRewardVideoWatched(false);
        return;
    }
    _onError = std::move(onError);
    _onRewardVideoWatchedCurrent = std::move(onRewardVideoWatched);
    // Set before Show, which can fail and answer within the call; set afterwards, it would leave
    // an answered request pending.
    _isRequestPending = true;
    _isDisplayed = false;
    Show(isForced);
}

void RewardedAdUnit::InvokeAndClear() {
    Log(std::string("!! InvokeAndClear  ") + (_isRewarded ? "True" : "False"));
    // State is copied and cleared before the callback runs, so the callback may start a new
    // request without being refused as pending or having its state wiped.
    const bool rewarded = _isRewarded;
    const bool displayed = _isDisplayed;
    auto callback = std::move(_onRewardVideoWatchedCurrent);
    _onRewardVideoWatchedCurrent = nullptr;
    _onError = nullptr;  // answered: its error callback can no longer be due
    _isRewarded = false;
    _isRequestPending = false;
    _isDisplayed = false;
    // A video that was displayed but closed without a reward yields callback(false) and no
    // unavailability notice.
    if (!rewarded && !displayed)
        if (auto* m = _caller()) m->OnRewardedNotAvailable();
    if (callback) {
        Log("INVOKE ");
        callback(rewarded);
    }
    OnRewardVideoWatched(rewarded);
}

void RewardedAdUnit::InvokeAndClear(bool isReward) {
    _isRewarded = isReward;
    InvokeAndClear();
}

// Answers through the error callback alone: the result callback is dropped and
// OnRewardVideoWatched is not raised.
void RewardedAdUnit::_OnError() {
    auto onError = std::move(_onError);
    const bool displayed = _isDisplayed;
    _onRewardVideoWatchedCurrent = nullptr;
    _onError = nullptr;
    _isRewarded = false;
    _isRequestPending = false;
    _isDisplayed = false;
    if (!displayed)
        if (auto* m = _caller()) m->OnRewardedNotAvailable();
    if (onError) onError();
}

void RewardedAdUnit::_OnClosed() {
    InvokeAndClear();
    AdUnitDelayed::_OnClosed();
}

void RewardedAdUnit::CountersReset(bool isTotal) {
    AdUnitDelayed::CountersReset(isTotal);
    // A reset during a show leaves 1 instead of 0; isTotal selects the stored total, otherwise the
    // session counter changes.
    const bool showing = _loadStatus == LoadStatus::showing;
    if (isTotal) engine::Prefs::SetInt(GetAdUnitPrefsIdentifier("rew"), showing ? 1 : 0);
    else counterReward = showing ? 1 : 0;
}

void RewardedAdUnit::Dispose() {
    // A request still under way is answered before the unit goes.
    if (_isRequestPending) InvokeAndClear(false);
    _onError = nullptr;
    _onErrorNext = nullptr;
    AdUnitDelayed::Dispose();
}

}  // namespace AdNetworks
