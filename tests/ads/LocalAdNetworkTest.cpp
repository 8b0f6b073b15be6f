// The local ad network: load time and fill, the full-screen cards, the reward, the clock.
#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/sdk/ads/LocalAdNetwork.h"
#include "platform/ui/UI.h"
#include "tests/ads/AdsFixture.h"

namespace {

using namespace ads_test;

// Records the network's events in order as short strings, so one comparison checks both what was
// raised and in which order. Only the load events of interstitials are recorded, so showing or
// closing one adds nothing to the list. The tests call `local` directly; the fixture's scripted
// `net` stays the current network throughout.
class LocalAdNetworkTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        local.OnInterstitialLoadedEvent.Subscribe([this](const std::string& id) { heard.push_back("loaded " + id); });
        local.OnInterstitialLoadFailedEvent.Subscribe(
            [this](const std::string& id, const ads::ErrorInfo& e) { heard.push_back("failed " + id + " " + std::to_string(e.code)); });
        local.OnRewardedAdLoadedEvent.Subscribe([this](const std::string& id) { heard.push_back("loaded " + id); });
        local.OnRewardedAdDisplayedEvent.Subscribe([this](const std::string& id) { heard.push_back("displayed " + id); });
        local.OnRewardedAdFailedToDisplayEvent.Subscribe(
            [this](const std::string& id, const ads::ErrorInfo&) { heard.push_back("display failed " + id); });
        local.OnRewardedAdReceivedRewardEvent.Subscribe([this](const std::string& id, const ads::Reward&) { heard.push_back("reward " + id); });
        local.OnRewardedAdHiddenEvent.Subscribe([this](const std::string& id) { heard.push_back("hidden " + id); });
    }
    ads::LocalAdNetwork local;
    std::vector<std::string> heard;
};

TEST_F(LocalAdNetworkTest, LoadsAnswerAfterTheDelayFilledAsTheKnobsSay) {
    struct Case {
        float fill;
        bool failNext;
        const char* answer;
    };
    // Fill 1 loads and fill 0 fails. The third case shows that failNextLoad wins even over a fill
    // of 1.
    for (const Case c : {Case{1.0f, false, "loaded i"}, Case{0.0f, false, "failed i 204"}, Case{1.0f, true, "failed i 204"}}) {
        heard.clear();
        local.fill = c.fill;
        local.failNextLoad = c.failNext;
        local.loadDelay = 1.0f;
        local.LoadInterstitial("i");
        // Runs 63 frames of 1/64 s, one short of the delay, so an answer that comes a frame early
        // is caught.
        StepFor(1.0f - kFrame);
        EXPECT_TRUE(heard.empty());
        // Ends at 65/64 s, which leaves one frame of slack after the delay has passed.
        StepFor(2 * kFrame);
        EXPECT_EQ(heard, std::vector<std::string>{c.answer});
        // The flag works once: the load it fails also clears it. Only the third case sets it, so
        // only there does this prove anything.
        EXPECT_FALSE(local.failNextLoad);
        local.ShowInterstitial("i", "");  // uses the ad up, if there was one
        local.CloseAd(false);
    }
    // Loads that were not filled count as requests too.
    EXPECT_EQ(local.requests("interstitial"), 3);
}

TEST_F(LocalAdNetworkTest, RewardedCardGrantsOnlyWhenWatchedToTheEndAndFreezesTheGame) {
    local.loadDelay = 0.0f;
    local.rewardedSeconds = 3.0f;
    for (const bool toTheEnd : {false, true}) {
        SCOPED_TRACE(toTheEnd);
        heard.clear();
        local.LoadRewardedAd("r");
        StepFor(2 * kFrame);
        // A scale other than 1 shows later which value the ad hands back: this one or the one set
        // while it is up.
        engine::Time::set_timeScale(0.5f);
        local.ShowRewardedAd("r", "");
        EXPECT_EQ(local.showing(), ads::LocalAdNetwork::Showing::Rewarded);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        ASSERT_NE(engine::FindObject("[_] AdScreen/Card/Close"), nullptr);
        // Something restores the clock under the ad: the ad keeps it still and gives that back.
        engine::Time::set_timeScale(1.0f);
        // The card's countdown moves on although timeScale is 0, so it does not follow the game
        // clock. The passes stop at 2 s of 3, and one frame after the 3 s are over.
        StepFor(toTheEnd ? 3.0f + kFrame : 2.0f);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        // Both passes close with the same argument, so the reward in the second one comes from the
        // time watched alone.
        local.CloseAd(false);
        // The result is 1, not the 0.5 from before the show: the latest value set under the ad is
        // the one restored.
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        const std::vector<std::string> expected =
            toTheEnd ? std::vector<std::string>{"loaded r", "displayed r", "reward r", "hidden r"}
                     : std::vector<std::string>{"loaded r", "displayed r", "hidden r"};
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(LocalAdNetworkTest, ShowWithoutAnAdOrWithFailNextShowFailsToDisplay) {
    local.loadDelay = 0.0f;
    // Nothing has been loaded yet, so this show has to fail by itself, without failNextShow.
    local.ShowRewardedAd("r", "");
    StepFor(kFrame);
    local.LoadRewardedAd("r");
    StepFor(kFrame);
    local.failNextShow = true;
    local.ShowRewardedAd("r", "");
    StepFor(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"display failed r", "loaded r", "display failed r"}));
    // A failed show leaves no card open.
    EXPECT_EQ(local.showing(), ads::LocalAdNetwork::Showing::None);
}

// The banner's house ads take turns every 30 s and never promote the scene on screen: in
// Zombieland its own ad is passed over, and entering LuckyFarm moves the banner off LuckyFarm's.
TEST_F(LocalAdNetworkTest, BannerRotatesHouseAdsAndSkipsTheSceneOnScreen) {
    // The scenes are empty; the banner needs only the name of the scene on screen.
    for (const char* scene : {"Zombieland", "LuckyFarm"}) engine::SceneManager::Register(scene, [] {});
    local.SetCreatives({{"Zombieland", "", "graves", "Zombieland"},
                        {"LuckyFarm", "", "mill", "LuckyFarm"},
                        {"Store", "", "coins", ""}});
    local.loadDelay = 0.0f;
    engine::SceneManager::LoadScene("Zombieland");
    StepFor(kFrame);
    local.CreateBanner("b", ads::BannerPosition::BottomCenter);
    local.ShowBanner("b");
    StepFor(2 * kFrame);
    ASSERT_TRUE(local.bannerVisible());
    std::vector<std::string> shown{local.bannerText()};
    // Stops one second before the turn ends; the 1.5 s that follow end half a second into the next
    // turn.
    StepFor(ads::LocalAdNetwork::kBannerRotateSeconds - 1.0f);
    EXPECT_EQ(local.bannerText(), shown[0]) << "one ad stays up for its whole turn";
    StepFor(1.5f);
    // Each step is half a second longer than a turn, so the samples fall 0.5, 1 and 1.5 s into
    // their turns, away from the moment of change.
    for (int turn = 0; turn < 3; ++turn) {
        shown.push_back(local.bannerText());
        StepFor(ads::LocalAdNetwork::kBannerRotateSeconds + 0.5f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"AD  LuckyFarm - mill", "AD  Store - coins", "AD  LuckyFarm - mill",
                                               "AD  Store - coins"}));

    // The last step of the loop has brought LuckyFarm's ad round again, so it is the one on screen
    // when its scene loads.
    engine::SceneManager::LoadScene("LuckyFarm");
    StepFor(2 * kFrame);
    EXPECT_EQ(local.bannerText(), "AD  Store - coins") << "LuckyFarm's own ad gave way at once";
    // Only LuckyFarm's ad is ruled out here; Zombieland's may now take turns with the Store's.
    for (int turn = 0; turn < 4; ++turn) {
        StepFor(ads::LocalAdNetwork::kBannerRotateSeconds + 0.5f);
        EXPECT_NE(local.bannerText(), "AD  LuckyFarm - mill");
    }
}

}  // namespace
