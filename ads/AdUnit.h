#pragma once
// One advertising placement bound to one SDK ad unit identifier: its load/show state, the
// retries after failures, the show and click counters, and the close notification.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsTypes.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace AdNetworks {

class AdNetworksManager;
class AdNetworksHelper;
class OmnarisMainThreadDispatcher;

class CallerContainer {
public:
    engine::Ref<AdNetworksManager> caller;
};

class AdUnit {
public:
    static constexpr float _TIME_TO_WAIT = 90.0f;
    static constexpr bool _isSetGlobalPlacements = true;
    // Failed loads retry after 5 s, doubling after each further failure up to 5 minutes.
    static constexpr float kRetryFirst = 5.0f;
    static constexpr float kRetryMax = 300.0f;

    AdUnit();
    virtual ~AdUnit();
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    std::string _unitName;
    AdUnitType _unitType = AdUnitType::none;
    std::unique_ptr<CallerContainer> c;
    bool GDPRConsent = false;
    std::string _name;
    std::string identifier;
    engine::Event<> OnClosed;
    bool _isInitialized = false;
    std::int32_t counterShow = 0;
    std::int32_t counterClick = 0;
    bool isNotReadyDebug = false;
    LoadStatus _loadStatus = LoadStatus::none;
    engine::Event<LoadStatus> onStatusChanged;
    bool _isNeedToShow = false;
    // Token of the latest show request (or banner hide): a counter, so that two requests in
    // the same frame never share one.
    std::uint64_t _timeShowWait = 0;
    bool isWaitForShowing = false;
    engine::Event<> OnShowed;
    static engine::Event<AdUnitType>& OnAdsTypeShowed();

    AdNetworksManager* _caller();
    OmnarisMainThreadDispatcher* mainThreadDispatcher();
    AdNetworksHelper* helper();
    const std::string& name() const { return _name; }
    std::int32_t counterShowTotal() const;
    void set_counterShowTotal(std::int32_t value);
    std::int32_t counterClickTotal() const;
    void set_counterClickTotal(std::int32_t value);
    LoadStatus loadStatus() const;
    void set_loadStatus(LoadStatus value);
    bool isIdentifierValid() const { return !identifier.empty(); }
    bool isCanLoad();
    // Seconds the next failed load waits before it retries.
    float retryDelay() const { return _retryDelay; }

    virtual void CountersReset(bool isTotal);
    virtual void Initialize(bool consent, AdNetworksManager* caller);
    virtual void Show();
    virtual void _ShowAds() = 0;
    virtual void _AdsNotShowedHandler() = 0;
    virtual void Show(bool isForced);
    // Cancels every timer and wait of the unit and returns it to `none`, uninitialised.
    virtual void Dispose();
    virtual void Load();
    virtual void OnLoadingFailed();
    virtual void OnShowFailed();
    virtual void OnLoaded();
    virtual void _OnClosed();
    virtual void _OnAdsShowTrigger();

    bool IsLoaded();
    // Expires when the unit is destroyed (a dispose keeps it): for those holding a plain
    // pointer to the unit, such as the ad-break panel.
    std::weak_ptr<const void> lifetime() const { return _lifetime; }
    std::string GetAdUnitPrefsIdentifier(const std::string& postfix) const;
    AdUnit* GetDefaultUnitSameType();
    engine::Sequence WaitInitAndLoad(std::function<void()> action);
    void Log(const std::string& message);
    bool IsInterstitialAdsDisabled();

protected:
    // Timers and waits run on the manager; the unit keeps their ids to cancel them.
    engine::CoroutineId Track(engine::CoroutineId id);
    void CancelTimers();
    void RetryLoadAfter(float seconds);
    // A request found the unit idle (`none`) or `failed`: it loads now, in place of any retry
    // still waiting, so the request is served by this load or by its own timeout.
    void LoadForRequest();
    // The ad-break screen, when one exists.
    void HideAdBreakScreen();

    float _retryDelay = kRetryFirst;
    std::vector<engine::CoroutineId> _timers;
    // The pending retry of a failed load (a delay or a wait for the network).
    engine::CoroutineId _retryTimer = 0;
    // Raised by Dispose: delayed work of an earlier life of the unit does nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

private:
    std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);
};

template <typename T>
class AdUnits {
public:
    std::shared_ptr<T> _adUnit = std::make_shared<T>();
    std::vector<std::shared_ptr<T>> _adUnitsCustom;
    bool _isNotReadyDebug = false;

    T* adUnit() const { return _adUnit.get(); }
    const std::vector<std::shared_ptr<T>>& adUnitsCustom() const { return _adUnitsCustom; }

    T* GetAdUnit(const std::string& name) const {
        if (!name.empty())
            for (const auto& u : _adUnitsCustom)
                if (u && u->name() == name) return u.get();
        return _adUnit.get();
    }
    template <typename F>
    void ForEach(F f) const {
        if (_adUnit) f(*_adUnit);
        for (const auto& u : _adUnitsCustom)
            if (u) f(*u);
    }
    void Initialize(bool consent, AdNetworksManager* caller) {
        ForEach([&](T& u) { u.Initialize(consent, caller); });
    }
    void Dispose() {
        ForEach([](T& u) { u.Dispose(); });
    }
    bool isShowing() const {
        bool any = false;
        ForEach([&](T& u) { any = any || u.loadStatus() == LoadStatus::showing; });
        return any;
    }
    std::int32_t countersShow() const { return Sum([](T& u) { return u.counterShow; }); }
    std::int32_t countersShowTotal() const { return Sum([](T& u) { return u.counterShowTotal(); }); }
    std::int32_t countersClick() const { return Sum([](T& u) { return u.counterClick; }); }
    std::int32_t countersClickTotal() const { return Sum([](T& u) { return u.counterClickTotal(); }); }
    void CountersReset(bool isTotal) {
        ForEach([&](T& u) { u.CountersReset(isTotal); });
    }
    bool isNotReadyDebug() const { return _isNotReadyDebug; }
    void set_isNotReadyDebug(bool value) {
        _isNotReadyDebug = value;
        ForEach([&](T& u) { u.isNotReadyDebug = value; });
    }

protected:
    template <typename F>
    std::int32_t Sum(F f) const {
        std::int32_t s = 0;
        ForEach([&](T& u) { s += f(u); });
        return s;
    }
};

}  // namespace AdNetworks
