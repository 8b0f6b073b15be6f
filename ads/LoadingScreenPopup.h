#pragma once
// The ad-break panel in front of a full-screen ad: an optional countdown, then up to 4 s of
// waiting for the unit to have an ad loaded, then the unit's show or fail action. It hides
// when the unit closes or fails the ad, or by itself after a safety timeout.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdsTypes.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace engine {
class Text;
}

namespace AdNetworks {

class AdUnit;

class LoadingScreenPopup : public engine::Component {
public:
    class AdsLoadingScreenRemoteTiming {
    public:
        AdsLoadingScreenRemoteTiming() = default;
        explicit AdsLoadingScreenRemoteTiming(std::string defaultRemoteKey) : RemoteKeyDefault(std::move(defaultRemoteKey)) {}
        std::string RemoteKeyDefault;
        float _timing = 2.5f;
        bool _isRemote = false;
        std::string _keyRemote;
        float timing() const;
    };
    class AdsLoadingScreenTimings {
    public:
        AdsLoadingScreenRemoteTiming _timeToShow, _startingCount;
        float timeToShow() const { return _timeToShow.timing(); }
        int startingCount() const;
    };

    static constexpr float _timeToShow = 4.0f;
    static constexpr const char* kAdBreakTitle = "Ad break";
    static constexpr const char* kAdBreakHint = "The game goes on right after the ad";
    static constexpr const char* kLoadingHint = "Loading the ad...";
    static constexpr const char* kNoAdHint = "No ad this time. Back to the game!";

    AdsLoadingScreenTimings _timings;
    bool isSetLegacy = true;
    float _timeAdsBreakCounting = 2.5f;
    std::int32_t _adsBreakCountingTicks = 3;
    engine::Ref<engine::Object> _panel;
    engine::Ref<engine::Text> _textCountdown;
    engine::Ref<engine::Object> _counterPanel;
    // The game's panel also has a title, a hint line and a turning spinner; a panel without
    // them shows only the countdown.
    engine::Ref<engine::Text> _textTitle, _textHint;
    engine::Ref<engine::Object> _spinner;
    const AdsLoadingScreenTimings* _timingsCurrent = nullptr;
    bool _isShowing = false;
    float timer = 0.0f;
    float timeEnabled = 0.0f;
    bool _isTimeStop = false;
    float _timescale = 1.0f;

    // The registered panel, or the first one in the loaded scenes, or null.
    static LoadingScreenPopup* instance();
    // Builds the game's panel (a dark full-screen card with the countdown) as a persistent
    // object and registers it.
    static LoadingScreenPopup* Create();

    const AdsLoadingScreenTimings& timings() const { return _timingsCurrent ? *_timingsCurrent : _timings; }
    float timeAdsBreakCounting() const { return isSetLegacy ? _timeAdsBreakCounting : timings().timeToShow(); }
    int _startingCount() const { return isSetLegacy ? _adsBreakCountingTicks + 1 : timings().startingCount(); }
    bool isAdsBreak() const { return _isAdsBreak; }
    void set_isAdsBreak(bool value) { _isAdsBreak = value; }
    bool State() const;
    void set_State(bool value);
    float TimeSinceShowed() const;
    // The countdown label's text ("" outside an ad break).
    std::string countdownText() const;

    void Show(AdUnit* unit, std::function<void()> onShow, std::function<void()> onFail);
    void Hide();
    void SetTimings(const AdsLoadingScreenTimings* timings) { _timingsCurrent = timings; }
    void OnAdStatus(LoadStatus status);
    engine::Sequence Showing(float preShowingTime, bool isAdsBreak);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void _Hide();
    void _SetTime(bool isTime);
    // The panel's texts for an ad break or a plain spinner, and once no ad can follow.
    void ShowLook(bool isAdsBreak);
    void ShowNoAd();
    void Unsubscribe();

    bool _isAdsBreak = false;
    AdUnit* _adUnit = nullptr;
    // The unit can go first (its manager is destroyed while the panel is up): then the
    // pointer is never followed.
    std::weak_ptr<const void> _adUnitLifetime;
    AdUnit* liveUnit() const { return _adUnitLifetime.expired() ? nullptr : _adUnit; }
    std::function<void()> _actionOnShow, _onFail;
    engine::CoroutineId _sequence = 0;
};

}  // namespace AdNetworks
