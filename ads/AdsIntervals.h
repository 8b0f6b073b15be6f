#pragma once
// Pacing of interstitials: one clock for the whole run, the rule of each interstitial unit,
// the remotely adjustable delays, and the placement text handed to the SDK with every show.
// Elapsed times are measured on the engine's monotonic real-time clock, so moving the device
// clock neither blocks ads nor removes their pacing.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/DateTime.h"

namespace AdNetworks {

class AdsIntervals {
public:
    static inline bool isInitied = false;
    static constexpr const char* FIRST_LAUNCH_DATE_KEY = "FIRST_LAUNCH_DATE";

    static void Initialize();
    static void CheckInit();
    // A full-screen ad closed now.
    static void OnAdsWatch();

    // Real-time seconds since start at which the last full-screen ad closed (the start until then).
    static double lastTimeShow();
    static double secondsAfterLastAds();
    static double secondsAfterInit();
    static engine::DateTime firstLauncDate();
    static void set_firstLauncDate(engine::DateTime value);
    static double secondsAfterFirstLaunch();

private:
    static double Now();
    static inline double _initTime = 0.0;
    static inline double _lashShowTime = 0.0;
};

class RemoteInterval {
public:
    RemoteInterval(std::string remoteKeyDefault, bool isRemote, std::string remoteKeyCustom, float delaySet);

    float delay;
    bool isRemote;
    std::string remoteKeyCustom;
    std::string remote_key_default;

    const std::string& remoteDelayKeyCurrent() const { return remoteKeyCustom.empty() ? remote_key_default : remoteKeyCustom; }
    // The remote value once fetched values are applied (a negative one too: a negative first
    // delay stands for the normal delay); a missing or unparsable remote value keeps the local one.
    float Delay() const;
};

class IntervalsSetting {
public:
    static constexpr const char* KEY_REMOTE_INTER_DELAY = "inter_delay";
    static constexpr const char* KEY_REMOTE_INTER_DELAY_FIRST = "first_inter_delay";

    float delayBetweenAds = 0.0f;
    bool isRemote = false;
    std::string remoteKeyCustom;
    float delayFirst = -1.0f;
    bool isRemoteFirst = false;
    std::string remoteKeyFirstCustom;
    std::optional<RemoteInterval> _intervalNormal, _intervalFirst;
    bool isInited = false;

    void InitCheck();
    // The delay between ads; a negative remote value keeps the local one.
    float NormalDelay() const;
    float DelayCurrent();
    bool isAllowedToShow();
    static bool isShowedOnce();
};

class IntervalsSettings {
public:
    IntervalsSetting intervals;

    static bool isShowedOnce() { return _isShowedOnce; }
    static void ResetForTesting() { _isShowedOnce = false; }
    float DelayCurrent() { return intervals.DelayCurrent(); }
    bool isAdsAllowed() { return intervals.isAllowedToShow(); }
    void SetAdsShowed();
    IntervalsSetting& GetCurrentRule() { return intervals; }

private:
    static inline bool _isShowedOnce = false;
};

class Placements {
public:
    static constexpr const char* PLACEMENT_KEY_REMOTE = "max_placement";

    static void RetrievePlacements();
    static void OnFirebaseUpdate();
    static void Set(std::optional<std::string> plc);
    static std::string Get();
    static void AddPlacementCustom(const std::string& placement, std::string identifier);
    static std::string _GetPlacementsCust();

private:
    static inline std::optional<std::string> _placementCurrent;
    static inline bool _isRetrieved = false;
    static inline bool _isSubscribed = false;
    // Kept in insertion order, as the map of the original enumerates.
    static inline std::vector<std::pair<std::string, std::string>> _placementsCustom;
    friend struct AdsStaticsReset;
};

// A configuration record that no logic reads.
struct PlacementsSettings {
    std::vector<std::string> placementsToSet;
    bool isSetAdsIntervalPlacement = false;
};

}  // namespace AdNetworks
