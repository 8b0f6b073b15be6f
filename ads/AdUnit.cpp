/*
 * Keeps the load and show state of one ad unit and decides when to load, retry, wait or give up. A
 * unit goes from none to loading to loaded to showing, and back to none when the ad closes, which
 * starts the next load; a failure leads to failed and a later retry. All changes go through
 * set_loadStatus, which counts shows and tells the listeners. Timers and waits run on the manager
 * given to Initialize, and Dispose cancels them and makes callbacks already under way ineffective.
 */
#include "ads/AdUnit.h"

#include <algorithm>

#include "ads/AdNetworksHelper.h"
#include "ads/AdNetworksManager.h"
#include "ads/LoadingScreenPopup.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/Prefs.h"

namespace AdNetworks {
AdUnit::AdUnit() : c(std::make_unique<CallerContainer>()) {}

AdUnit::~AdUnit() { *_alive = false; }

// One event for all units of every type; the type is passed as the argument.
engine::Event<AdUnitType>& AdUnit::OnAdsTypeShowed() {
    static engine::Event<AdUnitType> e;
    return e;
}

AdNetworksManager* AdUnit::_caller() {
    if (!c) c = std::make_unique<CallerContainer>();
    return c->caller.get();
}

OmnarisMainThreadDispatcher* AdUnit::mainThreadDispatcher() {
    auto* m = _caller();
    return m ? m->mainThreadDispatcher() : nullptr;
}

AdNetworksHelper* AdUnit::helper() {
    auto* m = _caller();
    return m ? &m->helper() : nullptr;
}

std::int32_t AdUnit::counterShowTotal() const { return engine::Prefs::GetInt(GetAdUnitPrefsIdentifier("show"), 0); }
void AdUnit::set_counterShowTotal(std::int32_t value) {
    engine::Prefs::SetInt(GetAdUnitPrefsIdentifier("show"), value);
    Log("show++  " + std::to_string(counterShow));
}
std::int32_t AdUnit::counterClickTotal() const { return engine::Prefs::GetInt(GetAdUnitPrefsIdentifier("click"), 0); }
void AdUnit::set_counterClickTotal(std::int32_t value) {
    engine::Prefs::SetInt(GetAdUnitPrefsIdentifier("click"), value);
    Log("click++  " + std::to_string(counterClick));
}

// With the debug flag set, a loaded ad is reported as still loading, so Show takes the waiting
// path although the stored status stays loaded.
LoadStatus AdUnit::loadStatus() const {
    return _loadStatus == LoadStatus::loaded && isNotReadyDebug ? LoadStatus::loading : _loadStatus;
}

// Setting the same status again does nothing, so a repeated showing is not counted twice. The new
// status is stored before the listeners run, so they read the current value.
void AdUnit::set_loadStatus(LoadStatus v) {
    if (v == _loadStatus) return;
    if (v == LoadStatus::showing) {
        counterShow += 1;
        set_counterShowTotal(counterShowTotal() + 1);
        Log("Show++   " + std::to_string(counterShow));
    }
    _loadStatus = v;
    Log(std::string("Status changed: ") + Name(v));
    onStatusChanged(v);
}

// Only interstitials can be switched off. Without a manager the stored setting decides.
bool AdUnit::IsInterstitialAdsDisabled() {
    auto* m = _caller();
    return _unitType == AdUnitType::interstitial && !(m ? m->AdsEnabled() : AdNetworksManager::StoredAdsEnabled());
}

// Refuses while a load is running or an ad is ready, which keeps a unit to one load at a time
// whoever calls Load. The first test also covers a loaded ad held back by the debug flag, matching
// loadStatus().
bool AdUnit::isCanLoad() {
    if (_loadStatus == LoadStatus::loading || (_loadStatus == LoadStatus::loaded && isNotReadyDebug)) {
        Log("Already loading");
        return false;
    }
    if (_loadStatus == LoadStatus::loaded) {
        Log("Already loaded");
        return false;
    }
    if (IsInterstitialAdsDisabled()) {
        Log("Not load! Ads disabled!");
        return false;
    }
    return true;
}

void AdUnit::Initialize(bool consent, AdNetworksManager* caller) {
    if (!c) c = std::make_unique<CallerContainer>();
    // Stored before the identifier check, because a unit without an identifier still needs the
    // manager to find the default unit of its type in IsLoaded.
    c->caller = caller;
    if (identifier.empty()) {
        Log("No identifier on init. Skipping.");
        return;
    }
    // A second initialisation changes nothing (no second load, no second subscription).
    if (_isInitialized) return;
    _isInitialized = true;
    // Must precede Load, since requests go out with this consent value.
    GDPRConsent = consent;
    Log("AdUnit Initialized");
    Load();
}

void AdUnit::Load() {
    if (isCanLoad()) set_loadStatus(LoadStatus::loading);
}

// A unit without an identifier answers for the default unit of its type, and answers false when
// there is none or it has no identifier either.
bool AdUnit::IsLoaded() {
    AdUnit* u = this;
    if (identifier.empty()) {
        u = GetDefaultUnitSameType();
        if (!u || u->identifier.empty()) return false;
    }
    return u->_isInitialized && !u->isNotReadyDebug && u->_loadStatus == LoadStatus::loaded;
}

void AdUnit::Show() { Show(false); }

// Shows a loaded ad at once. Otherwise it makes sure a load is running, and then a forced request
// with a connection waits for the ad, while any other request is answered as not shown; its load
// continues for the next request.
void AdUnit::Show(bool isForced) {
    if (isWaitForShowing) {
        Log("Show skip, cuz unit already waiting for showing!");
        return;
    }
    Log(std::string("Show ") + Name(loadStatus()) + "  " + Number(engine::Time::time()));
    if (IsInterstitialAdsDisabled()) {
        Log("Ads is disabled!");
        return;
    }
    _isNeedToShow = true;
    // Marks this request as the latest. If it took 4 and Dispose later raises the counter to 5,
    // the delayed callback compares 4 with 5 and shows nothing.
    const std::uint64_t token = ++_timeShowWait;
    switch (loadStatus()) {
        case LoadStatus::loaded:
            Log("Status OK - Showing");
            // Set before _ShowAds, so that a failure reported from inside that call is not
            // overwritten by showing.
            set_loadStatus(LoadStatus::showing);
            _ShowAds();
            return;
        case LoadStatus::none:
            Log("Trying to show but not loaded and non loading - Load.");
            LoadForRequest();
            break;
        case LoadStatus::failed:
            LoadForRequest();
            break;
        default:
            break;
    }
    AdNetworksHelper* h = helper();
    if (h && h->isInternetConnectionAvailable() && isForced) {
        Log("Forced showing!");
        // helper() returns non-null only when a manager exists, so the pointer needs no test here.
        auto* m = _caller();
        std::weak_ptr<bool> alive = _alive;
        Track(m->StartCoroutine(WaitInitAndLoad([this, token, alive] {
            if (alive.expired()) return;
            if (_timeShowWait == token) {
                engine::Debug::Log("SHOW  " + std::to_string(token) + " == " + std::to_string(_timeShowWait));
                // Unforced, so if the ad is no longer loaded the request ends as not shown and
                // does not begin a second wait.
                Show();
            } else {
                engine::Debug::Log("Not show! : " + std::to_string(token) + " == " + std::to_string(_timeShowWait));
            }
        })));
        return;
    }
    _AdsNotShowedHandler();
}

// Waits for initialisation and then for the ad, with one timer for both: time spent on the first
// is taken from the second. If initialisation uses up half of _TIME_TO_WAIT, half is left for
// loading.
engine::Sequence AdUnit::WaitInitAndLoad(std::function<void()> action) {
    if (identifier.empty()) {
        Log("No identifier. Skip.");
        co_return;
    }
    Log("Wait initAndLoad");
    isWaitForShowing = true;
    float timer = 0.0f;
    while (!_isInitialized && timer < _TIME_TO_WAIT) {
        co_await engine::NextFrame();
        timer += engine::Time::deltaTime();
    }
    while (loadStatus() != LoadStatus::loaded && timer < _TIME_TO_WAIT) {
        co_await engine::NextFrame();
        timer += engine::Time::deltaTime();
    }
    // Success is the ad being there, not the clock: a wait ending exactly at the limit
    // without an ad is a failure too.
    if (_isInitialized && loadStatus() == LoadStatus::loaded) {
        Log("Wait OK!");
        if (!_isNeedToShow) {
            Log("Show dismissed!");
            isWaitForShowing = false;
            _AdsNotShowedHandler();
        } else if (isWaitForShowing) {
            Log("SHOWING after waiting");
            // Cleared before the action, because the action calls Show, which returns at once
            // while this flag is set.
            isWaitForShowing = false;
            if (action) action();
        } else {
            Log("Cancelled by NoWaiting!");
            _AdsNotShowedHandler();
        }
    } else {
        Log("Wait FAIL (" + Number(timer) + ")");
        isWaitForShowing = false;
        // The caller still gets its answer: the show did not take place.
        _AdsNotShowedHandler();
    }
    isWaitForShowing = false;
}

// Finished ids are removed first, so repeated retries do not make the list grow. The id 0 means
// nothing was started and is not kept.
engine::CoroutineId AdUnit::Track(engine::CoroutineId id) {
    std::erase_if(_timers, [](engine::CoroutineId t) { return !engine::SequenceScheduler::IsRunning(t); });
    if (id) _timers.push_back(id);
    return id;
}

void AdUnit::CancelTimers() {
    auto* m = _caller();
    for (auto id : _timers)
        if (m) m->StopCoroutine(id);
    _timers.clear();
}

void AdUnit::RetryLoadAfter(float seconds) {
    AdNetworksHelper* h = helper();
    if (!h) return;
    std::weak_ptr<bool> alive = _alive;
    _retryTimer = Track(h->ActionDelayed([this, alive] {
        if (!alive.expired()) Load();
    }, seconds));
}

// Replaces a pending retry with a load now. The retry is stopped first so that it does not fire
// later for a failure already dealt with.
void AdUnit::LoadForRequest() {
    if (_loadStatus != LoadStatus::none && _loadStatus != LoadStatus::failed) return;
    if (_loadStatus == LoadStatus::failed) Log("Failed - load now for the request");
    if (_retryTimer) {
        if (auto* m = _caller()) m->StopCoroutine(_retryTimer);
        _retryTimer = 0;
    }
    Load();
}

void AdUnit::HideAdBreakScreen() {
    if (auto* popup = LoadingScreenPopup::instance()) popup->Hide();
}

void AdUnit::OnLoaded() {
    Log(std::string("Loaded ") + Name(loadStatus()));
    _retryDelay = kRetryFirst;
    set_loadStatus(LoadStatus::loaded);
}

// Each failure in a row doubles the wait: kRetryFirst, then twice and four times that, up to
// kRetryMax, until OnLoaded resets it. Without a connection the retry waits for the network and
// not for the delay. The status becomes failed first, because isCanLoad would refuse the retry
// while it is still loading.
void AdUnit::OnLoadingFailed() {
    Log(std::string("Load failed ") + Name(loadStatus()));
    set_loadStatus(LoadStatus::failed);
    AdNetworksHelper* h = helper();
    if (!h) return;
    const float delay = _retryDelay;
    _retryDelay = std::min(_retryDelay * 2.0f, kRetryMax);
    if (h->isInternetConnectionAvailable()) {
        Log("Retry after " + Number(delay) + "s...");
        RetryLoadAfter(delay);
    } else {
        Log("NO INTERNET - waiting");
        std::weak_ptr<bool> alive = _alive;
        _retryTimer = Track(h->WaitInternetConnection([this, alive] {
            if (!alive.expired()) Load();
        }));
    }
}

void AdUnit::OnShowFailed() {
    Log("Show Failed - Retry after 5s...");
    set_loadStatus(LoadStatus::failed);
    // A failed show uses the first delay and leaves the doubling for failed loads untouched.
    RetryLoadAfter(kRetryFirst);
    if (_unitType != AdUnitType::banner) {
        engine::Debug::Log("####### HIDE ON FAILED");
        HideAdBreakScreen();
    }
}

void AdUnit::_OnClosed() {
    Log(std::string("Closed ") + Name(loadStatus()));
    // Becomes none before OnClosed, so a show requested from there can start its own load; the
    // Load at the end then finds it loading and does nothing.
    set_loadStatus(LoadStatus::none);
    OnClosed();
    if (_unitType != AdUnitType::banner) HideAdBreakScreen();
    Load();
}

void AdUnit::_OnAdsShowTrigger() {
    OnShowed();
    OnAdsTypeShowed()(_unitType);
}

// Returns the unit to its state before Initialize, so it can be initialised again. The timers go
// first and the manager reference last, because stopping timers and logging both need the manager.
void AdUnit::Dispose() {
    CancelTimers();
    _retryTimer = 0;
    // Work already under way for this life of the unit does nothing from now on.
    *_alive = false;
    // Callbacks hold weak pointers to the old flag; replacing it makes those expire, while
    // callbacks of the next life get the new one.
    _alive = std::make_shared<bool>(true);
    isWaitForShowing = false;
    _isNeedToShow = false;
    ++_timeShowWait;
    _retryDelay = kRetryFirst;
    _isInitialized = false;
    set_loadStatus(LoadStatus::none);
    Log("Unit Dispose");
    if (c) c->caller.reset();
}

// Clears either the stored totals or this run's counters, not both. An ad on screen still counts:
// 7 shows become 1 while one is showing, otherwise 0.
void AdUnit::CountersReset(bool isTotal) {
    const bool showing = _loadStatus == LoadStatus::showing;
    if (isTotal) {
        engine::Prefs::SetInt(GetAdUnitPrefsIdentifier("click"), 0);
        engine::Prefs::SetInt(GetAdUnitPrefsIdentifier("show"), 0);
        if (showing) engine::Prefs::SetInt(GetAdUnitPrefsIdentifier("show"), 1);
    } else {
        counterShow = showing ? 1 : 0;
        counterClick = 0;
    }
}

// For the names "A" and "B" the show counter is stored under "c_A_B_show". Changing either name
// therefore starts new totals.
std::string AdUnit::GetAdUnitPrefsIdentifier(const std::string& postfix) const { return "c_" + _unitName + "_" + _name + "_" + postfix; }

// The manager's lookups return null until it is initialised, so callers must handle null.
AdUnit* AdUnit::GetDefaultUnitSameType() {
    auto* m = _caller();
    if (!m) return nullptr;
    switch (_unitType) {
        case AdUnitType::banner: return m->GetBanner("");
        case AdUnitType::interstitial: return m->GetInterstitial("");
        case AdUnitType::rewarded_video: return m->GetRewardedVideo("");
        case AdUnitType::none: break;
    }
    return nullptr;
}

void AdUnit::Log(const std::string& message) {
    auto* m = _caller();
    const std::string line = _unitName + " " + _name + ": " + message;
    if (_isInitialized) {
        if (m && m->isLog()) AdNetworksManager::Log(line);
    } else {
        // Before initialisation the manager's isLog is not consulted; only the static logging flag
        // can silence these lines.
        AdNetworksManager::Log("[NOT-INTIED] " + line);
    }
}

}  // namespace AdNetworks
