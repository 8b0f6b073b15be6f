#pragma once
#include <cstdint>
#include <functional>
#include <string>

// What the reward alerts ask of the advertising subsystem: an interstitial after a collect and
// a rewarded video before a doubling. The local default shows no interstitial and grants every
// video at once, so the alerts work without an ad network.
class ICSAlertAds {
public:
    virtual ~ICSAlertAds() = default;
    virtual void ShowInterstitial() = 0;
    // `done` is told whether the player watched the video to its end.
    virtual void ShowRewardedVideo(const std::string& placement, std::function<void(bool watched)> done) = 0;
};

// What the alerts report to the stats server: the player's level. The local default sends nothing.
class ICSAlertStats {
public:
    virtual ~ICSAlertStats() = default;
    virtual void SubmitScore(std::int32_t score, bool newRecord) = 0;
};

// The services the alerts use; the ad manager and the stats sender install themselves here.
class CSAlertServices {
public:
    static ICSAlertAds& ads();
    static ICSAlertStats& stats();
    // Null restores the local default. The caller keeps the service alive while installed.
    static void SetAds(ICSAlertAds* ads);
    static void SetStats(ICSAlertStats* stats);
};
