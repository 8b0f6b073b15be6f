#pragma once
// The three kinds of placement: full-screen units with the optional ad-break screen in front
// (interstitials with pacing and a close callback, rewarded videos with a result), and
// banners with a position and show-on-load.
#include <functional>
#include <optional>

#include "ads/AdUnit.h"
#include "ads/AdsIntervals.h"
#include "ads/LoadingScreenPopup.h"

namespace AdNetworks {

class AdUnitDelayed : public AdUnit {
public:
    bool _isShowAdsBreakPopup = false;
    bool _isAdsBreakCustomTimings = false;
    LoadingScreenPopup::AdsLoadingScreenTimings _adsBreakTimings;

    bool isShowAdBreakPopup() const { return _isShowAdsBreakPopup; }
    const LoadingScreenPopup::AdsLoadingScreenTimings* adsBreakingTimingsCurrent() const {
        return _isAdsBreakCustomTimings ? &_adsBreakTimings : nullptr;
    }

    using AdUnit::Show;
    void Show(bool isForced) override;
    void _OnClosed() override;
};

class BannerAdUnit : public AdUnit {
public:
    enum class Position : std::int32_t { Top = 0, Bottom = 1 };
    Position adPosition = Position::Bottom;
    bool isShowOnLoad = false;

    void Initialize(bool consent, AdNetworksManager* caller) override;
    void OnLoaded() override;
    virtual void Hide();
    void _ShowAds() override;
};

class InterstitialAdUnit : public AdUnitDelayed {
public:
    IntervalsSettings intervals;
    std::function<void()> _onClosedCurrent;
    bool _isSkipTimeCheck = false;

    void Show() override { Show(nullptr, false, false); }
    void Show(std::function<void()> onClosed) { Show(std::move(onClosed), false, false); }
    void Show(bool isForced) override { Show(nullptr, isForced, false); }
    void Show(std::function<void()> onClosed, bool isForced, bool isSkipTimerCheck);
    float GetDelayCurrent() { return intervals.DelayCurrent(); }
    bool IsShowAllowed() { return intervals.isAdsAllowed(); }
    bool IsReady() { return IsLoaded() && IsShowAllowed(); }

    void Initialize(bool consent, AdNetworksManager* caller) override;
    void _OnAdsShowTrigger() override;
    void _OnClosed() override;
    void Dispose() override;
};

class RewardedAdUnit : public AdUnitDelayed {
public:
    engine::Event<bool> OnRewardVideoWatched;
    std::function<void(bool)> _onRewardVideoWatchedCurrent;
    bool _isRewarded = false;
    std::int32_t counterReward = 0;
    std::function<void()> _onError;

    std::int32_t counterRewardTotal() const;
    void set_counterRewardTotal(std::int32_t value);
    bool IsHasOnErrorCallback() const { return static_cast<bool>(_onError); }
    // A show request of this unit waits for its answer.
    bool isRequestPending() const { return _isRequestPending; }

    void Initialize(bool consent, AdNetworksManager* caller) override;
    void Show() override;
    void Show(bool isForced) override;
    virtual void Show(std::function<void(bool)> onRewardVideoWatched, bool isForced);
    // Kept for the next request, which takes it when it is accepted: a refused request never
    // replaces the error callback of the one under way.
    void SetOnErrorCallback(std::function<void()> onError) { _onErrorNext = std::move(onError); }
    void InvokeAndClear();
    void InvokeAndClear(bool isReward);
    void _OnError();
    void _OnClosed() override;
    void CountersReset(bool isTotal) override;
    void Dispose() override;

protected:
    // Every accepted request ends in exactly one answer: the result callback or the error one.
    bool _isRequestPending = false;
    // The current request's video reached the screen.
    bool _isDisplayed = false;
    // The error callback given for the next request.
    std::function<void()> _onErrorNext;
};

}  // namespace AdNetworks
