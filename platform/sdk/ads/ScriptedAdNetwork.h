#pragma once
// The ad network of tests: records every call and answers nothing by itself. The test
// sends each notification when it wants it, so every outcome a real SDK can report (loaded,
// no fill, failed to display, hidden before or after the reward, answered twice, never
// answered) can be forced in any order.
#include <string>
#include <vector>

#include "platform/sdk/ads/AdNetwork.h"

namespace ads {

class ScriptedAdNetwork : public AdNetwork {
public:
    // Every call as one line: "LoadInterstitial inter-1", "ShowRewardedAd rew-1 placement", ...
    std::vector<std::string> calls;
    // Calls whose line starts with `prefix`.
    int Count(const std::string& prefix) const;
    // Forgets the recorded calls.
    void ClearCalls() { calls.clear(); }

    void SetHasUserConsent(bool consent) override;
    void InitializeSdk() override;
    void ShowMediationDebugger() override;
    void LoadInterstitial(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;

    // Notifications, sent at once.
    void SdkInitialized(ConsentDialogState state = ConsentDialogState::DoesNotApply);
    void InterstitialLoaded(const std::string& id) { OnInterstitialLoadedEvent(id); }
    void InterstitialLoadFailed(const std::string& id, int code = kErrorNoFill);
    void InterstitialFailedToDisplay(const std::string& id, int code = kErrorDisplayFailed);
    void InterstitialDisplayed(const std::string& id) { OnInterstitialDisplayedEvent(id); }
    void InterstitialClicked(const std::string& id) { OnInterstitialClickedEvent(id); }
    void InterstitialHidden(const std::string& id) { OnInterstitialHiddenEvent(id); }
    void RewardedLoaded(const std::string& id) { OnRewardedAdLoadedEvent(id); }
    void RewardedLoadFailed(const std::string& id, int code = kErrorNoFill);
    void RewardedDisplayed(const std::string& id) { OnRewardedAdDisplayedEvent(id); }
    void RewardedFailedToDisplay(const std::string& id, int code = kErrorDisplayFailed);
    void RewardedReceivedReward(const std::string& id, Reward reward = {"coins", 1});
    void RewardedHidden(const std::string& id) { OnRewardedAdHiddenEvent(id); }
    void RewardedClicked(const std::string& id) { OnRewardedAdClickedEvent(id); }
    void BannerLoaded(const std::string& id) { OnBannerAdLoadedEvent(id); }
    void BannerLoadFailed(const std::string& id, int code = kErrorNoFill);
    void BannerClicked(const std::string& id) { OnBannerAdClickedEvent(id); }
};

}  // namespace ads
