/*
 * Turns each call made on the network into one text line appended to `calls`, and turns each
 * helper call into an event raised with ready-made arguments. The two halves share no state: a
 * load or show request triggers no event, and a notification can be sent without any request
 * before it.
 */
#include "platform/sdk/ads/ScriptedAdNetwork.h"

#include <algorithm>

namespace ads {

// Matches plain text, not whole words: "LoadBanner x-1" would also match a line for "x-10", and an
// empty prefix counts every recorded line.
int ScriptedAdNetwork::Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(prefix); }));
}

void ScriptedAdNetwork::SetHasUserConsent(bool consent) { calls.push_back(std::string("SetHasUserConsent ") + (consent ? "true" : "false")); }
void ScriptedAdNetwork::InitializeSdk() { calls.push_back("InitializeSdk"); }
void ScriptedAdNetwork::ShowMediationDebugger() { calls.push_back("ShowMediationDebugger"); }
void ScriptedAdNetwork::LoadInterstitial(const std::string& id) { calls.push_back("LoadInterstitial " + id); }
// An empty placement still leaves the separating space, so the line for "inter-1" is
// "ShowInterstitial inter-1 " with a trailing blank; an exact comparison must include it.
void ScriptedAdNetwork::ShowInterstitial(const std::string& id, const std::string& placement) {
    calls.push_back("ShowInterstitial " + id + " " + placement);
}
void ScriptedAdNetwork::LoadRewardedAd(const std::string& id) { calls.push_back("LoadRewardedAd " + id); }
void ScriptedAdNetwork::ShowRewardedAd(const std::string& id, const std::string& placement) {
    calls.push_back("ShowRewardedAd " + id + " " + placement);
}
// Every position other than TopCenter is recorded as " bottom".
void ScriptedAdNetwork::CreateBanner(const std::string& id, BannerPosition position) {
    calls.push_back("CreateBanner " + id + (position == BannerPosition::TopCenter ? " top" : " bottom"));
}
void ScriptedAdNetwork::SetBannerPlacement(const std::string& id, const std::string& placement) {
    calls.push_back("SetBannerPlacement " + id + " " + placement);
}
void ScriptedAdNetwork::ShowBanner(const std::string& id) { calls.push_back("ShowBanner " + id); }
void ScriptedAdNetwork::HideBanner(const std::string& id) { calls.push_back("HideBanner " + id); }
void ScriptedAdNetwork::DestroyBanner(const std::string& id) { calls.push_back("DestroyBanner " + id); }

void ScriptedAdNetwork::SdkInitialized(ConsentDialogState state) { OnSdkInitializedEvent(SdkConfiguration{state}); }
// The failure helpers share the fixed message "scripted", so a listener can tell one failure from
// another only by the id and the code.
void ScriptedAdNetwork::InterstitialLoadFailed(const std::string& id, int code) { OnInterstitialLoadFailedEvent(id, ErrorInfo{code, "scripted"}); }
void ScriptedAdNetwork::InterstitialFailedToDisplay(const std::string& id, int code) {
    OnInterstitialAdFailedToDisplayEvent(id, ErrorInfo{code, "scripted"});
}
void ScriptedAdNetwork::RewardedLoadFailed(const std::string& id, int code) { OnRewardedAdLoadFailedEvent(id, ErrorInfo{code, "scripted"}); }
void ScriptedAdNetwork::RewardedFailedToDisplay(const std::string& id, int code) {
    OnRewardedAdFailedToDisplayEvent(id, ErrorInfo{code, "scripted"});
}
void ScriptedAdNetwork::RewardedReceivedReward(const std::string& id, Reward reward) { OnRewardedAdReceivedRewardEvent(id, reward); }
void ScriptedAdNetwork::BannerLoadFailed(const std::string& id, int code) { OnBannerAdLoadFailedEvent(id, ErrorInfo{code, "scripted"}); }

}  // namespace ads
