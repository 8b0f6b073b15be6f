#include "minigames/CSAlertServices.h"

#include <utility>

namespace {

class LocalAds final : public ICSAlertAds {
public:
    void ShowInterstitial() override {}
    void ShowRewardedVideo(const std::string& /*placement*/, std::function<void(bool)> done) override {
        if (done) done(true);
    }
};

class NoStats final : public ICSAlertStats {
public:
    void SubmitScore(std::int32_t /*score*/, bool /*newRecord*/) override {}
};

LocalAds localAds;
NoStats noStats;
ICSAlertAds* currentAds = &localAds;
ICSAlertStats* currentStats = &noStats;

}  // namespace

ICSAlertAds& CSAlertServices::ads() { return *currentAds; }
ICSAlertStats& CSAlertServices::stats() { return *currentStats; }
void CSAlertServices::SetAds(ICSAlertAds* ads) { currentAds = ads ? ads : &localAds; }
void CSAlertServices::SetStats(ICSAlertStats* stats) { currentStats = stats ? stats : &noStats; }
