#pragma once
// The ad network a desktop player meets: house ads drawn by the game itself. A load answers
// after `loadDelay` seconds of real time, filled with probability `fill`; an interstitial is
// a full-screen card with a close button, a rewarded video a card with a countdown that
// grants its reward only when it runs to its end, a banner a strip along the screen edge.
// While a full-screen ad is up the game beneath takes no pointer and no key, and its clock
// stands still (time scale 0), as a phone pauses a game under an ad.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/sdk/ads/AdNetwork.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace ads {

class LocalAdNetwork final : public AdNetwork {
public:
    // One house ad: a picture (a sprite name of the assets), a title and a line under it, and
    // the scene it promotes (none: any), which it is not shown in: the player is there already.
    struct Creative {
        std::string title;
        std::string sprite;
        std::string line;
        std::string scene;
    };
    // Seconds of real time a banner shows one house ad before the next.
    static constexpr float kBannerRotateSeconds = 30.0f;
    enum class Showing { None, Interstitial, Rewarded };

    LocalAdNetwork();
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    // Knobs (the automation driver's `ads` command sets them).
    float fill = 1.0f;               // share of loads that fill, 0..1
    float loadDelay = 1.5f;          // seconds of real time before a load answers
    bool failNextLoad = false;       // the next load answers no fill whatever `fill` says
    bool failNextShow = false;       // the next show fails to display
    float rewardedSeconds = 15.0f;   // length of a rewarded video

    void SetCreatives(std::vector<Creative> creatives) { creatives_ = std::move(creatives); }
    void Seed(std::uint32_t seed) { rng_.seed(seed); }

    Showing showing() const { return showing_; }
    const std::string& showingAdUnitId() const { return showingId_; }
    // Seconds of the rewarded video still to watch (0 once the reward is granted).
    float rewardedRemaining() const { return remaining_; }
    bool bannerVisible() const;
    // The house ad on the banner (empty while no banner shows).
    std::string bannerText() const;
    // Load requests received so far, by kind ("interstitial", "rewarded", "banner").
    int requests(const std::string& kind) const;

    // Closes the full-screen ad on screen, as its close button does; with `watched` a
    // rewarded video first runs to its end. False when no full-screen ad is up.
    bool CloseAd(bool watched);
    // Taps the ad's picture (a click notification).
    bool ClickAd();

    // One frame of `realDt` seconds; run by the network's own persistent host object.
    void Tick(float realDt);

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

private:
    enum class Kind { Interstitial, Rewarded, Banner };
    struct PendingLoad {
        Kind kind;
        std::string id;
        float remaining;
    };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        bool loaded = false;
        bool visible = false;
        std::string placement;
    };

    void EnsureHost();
    void Post(std::function<void()> notification);
    void RequestLoad(Kind kind, const std::string& id);
    void FinishLoad(const PendingLoad& load);
    void ShowFullScreen(Kind kind, const std::string& id);
    void BuildCard(Kind kind);
    void CloseCard();
    void UpdateCountdown();
    void RefreshBanner();
    void RotateBanner();
    const Creative& NextCreative();

    std::vector<Creative> creatives_;
    std::size_t nextCreative_ = 0;
    std::mt19937 rng_{20240301u};
    std::vector<PendingLoad> loads_;
    std::vector<std::function<void()>> posted_;
    std::set<std::string> loadedInterstitials_, loadedRewarded_;
    std::map<std::string, Banner> banners_;
    std::map<std::string, int> requests_;
    Showing showing_ = Showing::None;
    std::string showingId_;
    float remaining_ = 0.0f;
    bool rewardGranted_ = false;
    float savedTimeScale_ = 1.0f;
    engine::Ref<engine::Object> host_, card_, bannerStrip_;
    engine::Ref<engine::Text> bannerLabel_;
    float bannerShown_ = 0.0f;     // seconds the banner's ad has been up
    std::string bannerScene_;      // the scene the banner's ad was chosen in
    engine::Ref<engine::Text> countdown_;
};

}  // namespace ads
