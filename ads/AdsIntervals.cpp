/*
 * Decides whether enough time has passed to show an interstitial, and builds the placement text.
 * Each IntervalsSetting picks its own delay, local or remote, and compares it with a clock shared
 * by the whole run, which restarts when a full-screen ad closes. Whether an ad has been shown yet
 * is shared as well and selects between the first and the normal delay. The placement is read once
 * remote values are applied, through a subscription if they are not there yet.
 */
#include "ads/AdsIntervals.h"

#include <algorithm>

#include "ads/AdNetworksHelper.h"
#include "ads/AdNetworksManager.h"
#include "ads/AdsExternal.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/storage/Prefs.h"
#include "services/VrDebug.h"

namespace AdNetworks {

// A fresh world (a new run) starts pacing and placements over.
struct AdsStaticsReset {
    AdsStaticsReset() {
        engine::Engine::onReset().Subscribe([] {
            AdsIntervals::isInitied = false;
            IntervalsSettings::ResetForTesting();
            // Must precede clearing the flag, which is the only record that a subscription exists;
            // its address serves as the subscription's key.
            if (Placements::_isSubscribed) AdsExternal::remote().onUpdated.Unsubscribe(&Placements::_isSubscribed);
            Placements::_placementCurrent.reset();
            Placements::_isRetrieved = false;
            Placements::_isSubscribed = false;
            Placements::_placementsCustom.clear();
        });
    }
};
static AdsStaticsReset adsStaticsReset;

double AdsIntervals::Now() { return engine::Time::unscaledTimeAsDouble(); }

void AdsIntervals::CheckInit() {
    if (isInitied) return;
    isInitied = true;
    Initialize();
}

void AdsIntervals::Initialize() {
    // The run's start on the monotonic clock.
    _initTime = 0.0;
    // Until an ad closes, the pause counts from the start: 40 s into the run, both elapsed times
    // are 40.
    _lashShowTime = _initTime;
}

void AdsIntervals::OnAdsWatch() {
    CheckInit();
    _lashShowTime = Now();
}

double AdsIntervals::lastTimeShow() {
    CheckInit();
    return _lashShowTime;
}
double AdsIntervals::secondsAfterLastAds() {
    CheckInit();
    return Now() - _lashShowTime;
}
double AdsIntervals::secondsAfterInit() {
    CheckInit();
    return Now() - _initTime;
}

engine::DateTime AdsIntervals::firstLauncDate() {
    if (engine::Prefs::HasKey(FIRST_LAUNCH_DATE_KEY)) {
        auto parsed = engine::DateTime::ParseIso(engine::Prefs::GetString(FIRST_LAUNCH_DATE_KEY), engine::DateTimeKind::Utc);
        return parsed ? *parsed : engine::DateTime::MinValue;
    }
    CheckInit();
    // Subtracting the run time gives the launch moment, not the moment of asking: a first call 30
    // s into the run stores a date 30 s back.
    const engine::DateTime start = engine::DateTime::SystemUtcNow() - engine::TimeSpan::FromSeconds(Now());
    set_firstLauncDate(start);
    return start;
}

void AdsIntervals::set_firstLauncDate(engine::DateTime value) { engine::Prefs::SetString(FIRST_LAUNCH_DATE_KEY, value.ToIso()); }

double AdsIntervals::secondsAfterFirstLaunch() {
    return (engine::DateTime::SystemUtcNow() - firstLauncDate()).TotalSeconds();
}

RemoteInterval::RemoteInterval(std::string remoteKeyDefault, bool remote, std::string keyCustom, float delaySet)
    : delay(delaySet), isRemote(remote), remoteKeyCustom(std::move(keyCustom)), remote_key_default(std::move(remoteKeyDefault)) {}

float RemoteInterval::Delay() const {
    if (!isRemote || !AdNetworksHelper::IsRemoteUpdated()) return delay;
    return AdNetworksHelper::GetRemote(remoteDelayKeyCurrent(), delay);
}

void IntervalsSetting::InitCheck() {
    if (isInited) return;
    isInited = true;
    // The settings are copied once, so set them before the first DelayCurrent: later changes to
    // the keys or remote switches do not reach these objects.
    _intervalNormal.emplace(KEY_REMOTE_INTER_DELAY, isRemote, remoteKeyCustom, delayBetweenAds);
    _intervalFirst.emplace(KEY_REMOTE_INTER_DELAY_FIRST, isRemoteFirst, remoteKeyFirstCustom, delayFirst);
}

bool IntervalsSetting::isShowedOnce() { return IntervalsSettings::isShowedOnce(); }

float IntervalsSetting::NormalDelay() const {
    // A negative pause between ads would switch pacing off: the local one stays then.
    const float v = _intervalNormal->Delay();
    return v < 0.0f ? delayBetweenAds : v;
}

float IntervalsSetting::DelayCurrent() {
    InitCheck();
    if (isShowedOnce()) return NormalDelay();
    // A negative first delay, local or remote, means the normal delay.
    const float f = _intervalFirst->Delay();
    // Zero is a valid first delay. With delayFirst 20 and delayBetweenAds 60, both local, the
    // result is 20 until an ad has been shown, then 60; with delayFirst -1 it is 60 from the
    // start.
    if (f >= 0.0f) {
        AdNetworksManager::Log("delay0 " + Number(f));
        return f;
    }
    const float normal = NormalDelay();
    AdNetworksManager::Log("delay1+ " + Number(normal));
    return normal;
}

bool IntervalsSetting::isAllowedToShow() {
    const double d = static_cast<double>(DelayCurrent());
    // With a delay of 60 and the last ad closed at 100 s, a show is refused at 130 s and allowed
    // from 160 s on.
    return AdsIntervals::secondsAfterLastAds() >= d && AdsIntervals::secondsAfterInit() >= d;
}

void IntervalsSettings::SetAdsShowed() {
    AdNetworksManager::Log("###### SET ADS SHOWED");
    // Static, so an ad shown by one unit moves the other interstitial units to their normal delay
    // too.
    _isShowedOnce = true;
}

void Placements::RetrievePlacements() {
    if (!AdsExternal::remote().IsUpdated()) {
        if (!_isSubscribed) {
            _isSubscribed = true;
            AdsExternal::remote().onUpdated.Subscribe(&_isSubscribed, [] { OnFirebaseUpdate(); });
        }
        return;
    }
    Set(AdsExternal::remote().GetString(PLACEMENT_KEY_REMOTE));
}

void Placements::OnFirebaseUpdate() {
    // Unsubscribing first makes this a one-time read: later updates do not replace the placement,
    // unless values are still not applied and RetrievePlacements subscribes again.
    AdsExternal::remote().onUpdated.Unsubscribe(&_isSubscribed);
    _isSubscribed = false;
    RetrievePlacements();
}

void Placements::Set(std::optional<std::string> plc) {
    _isRetrieved = true;
    _placementCurrent = std::move(plc);
    VrDebug::Log("Retrieved placement: " + _placementCurrent.value_or(""));
}

std::string Placements::Get() {
    // Custom placements are left out as well until the remote placement has been retrieved, even
    // if it turned out to have no value.
    if (!_isRetrieved) return "max_placement_invalid";
    return _placementCurrent.value_or("") + _GetPlacementsCust();
}

std::string Placements::_GetPlacementsCust() {
    std::string out;
    if (!_placementsCustom.empty()) {
        out = "|";
        // Custom texts "a" and "b" give "|a b", so a remote placement "main" becomes "main|a b".
        for (std::size_t i = 0; i < _placementsCustom.size(); ++i) out += (i ? " " : "") + _placementsCustom[i].second;
    }
    VrDebug::Log("Placement custom: " + out);
    return out;
}

void Placements::AddPlacementCustom(const std::string& placement, std::string identifier) {
    // With two entries stored, an unnamed placement gets the identifier "plc_2". A known
    // identifier keeps its position and only its text changes.
    if (identifier.empty()) identifier = "plc_" + std::to_string(_placementsCustom.size());
    auto it = std::find_if(_placementsCustom.begin(), _placementsCustom.end(), [&](const auto& e) { return e.first == identifier; });
    if (it != _placementsCustom.end()) it->second = placement;
    else _placementsCustom.emplace_back(identifier, placement);
}

}  // namespace AdNetworks
