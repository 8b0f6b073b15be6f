#pragma once
// The ad mediation SDK as the game's ad units use it: start-up with the player's consent, and
// load / show calls per ad unit identifier, answered later by notifications that name the
// identifier they concern. Notifications always arrive on the main loop, never inside the
// call that caused them.
#include <string>

#include "platform/engine/Event.h"

namespace ads {

enum class BannerPosition { TopCenter, BottomCenter };

// Whether the SDK thinks a consent dialog applies to this player.
enum class ConsentDialogState { Unknown, Applies, DoesNotApply };
const char* Name(ConsentDialogState state);

struct SdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

struct ErrorInfo {
    int code = 0;
    std::string message;
};

// Error codes the SDK reports.
inline constexpr int kErrorNoFill = 204;
inline constexpr int kErrorNotReady = -24;
inline constexpr int kErrorDisplayFailed = -23;

struct Reward {
    std::string label;
    int amount = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void SetHasUserConsent(bool consent) = 0;
    // Starts the SDK; OnSdkInitializedEvent follows, again after every later call.
    virtual void InitializeSdk() = 0;
    virtual void ShowMediationDebugger() = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;

    // A created banner loads by itself and reports loaded or failed; it is drawn only
    // between ShowBanner and HideBanner.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;

    engine::Event<const std::string&> OnInterstitialLoadedEvent;
    engine::Event<const std::string&, const ErrorInfo&> OnInterstitialLoadFailedEvent;
    engine::Event<const std::string&, const ErrorInfo&> OnInterstitialAdFailedToDisplayEvent;
    engine::Event<const std::string&> OnInterstitialDisplayedEvent;
    engine::Event<const std::string&> OnInterstitialClickedEvent;
    engine::Event<const std::string&> OnInterstitialHiddenEvent;

    engine::Event<const std::string&> OnRewardedAdLoadedEvent;
    engine::Event<const std::string&, const ErrorInfo&> OnRewardedAdLoadFailedEvent;
    engine::Event<const std::string&> OnRewardedAdDisplayedEvent;
    engine::Event<const std::string&, const ErrorInfo&> OnRewardedAdFailedToDisplayEvent;
    engine::Event<const std::string&> OnRewardedAdHiddenEvent;
    engine::Event<const std::string&> OnRewardedAdClickedEvent;
    engine::Event<const std::string&, const Reward&> OnRewardedAdReceivedRewardEvent;

    engine::Event<const std::string&> OnBannerAdLoadedEvent;
    engine::Event<const std::string&, const ErrorInfo&> OnBannerAdLoadFailedEvent;
    engine::Event<const std::string&> OnBannerAdClickedEvent;
    engine::Event<const std::string&> OnBannerAdExpandedEvent;
    engine::Event<const std::string&> OnBannerAdCollapsedEvent;

    // The network the game talks to; the app installs one at start. Without one, calls go to
    // a network that never answers (the game then runs without ads). The caller keeps it alive.
    static AdNetwork& Current();
    static void SetCurrent(AdNetwork* network);
};

}  // namespace ads
