// Recovery of the ad units after failures: a wanted banner comes back, a player's request on
// a failed unit loads at once, every rewarded request gets its own single answer, and what the
// close line and the ad-break panel tell.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdsMessage.h"
#include "ads/LoadingScreenPopup.h"
#include "platform/ui/UI.h"
#include "tests/ads/AdsFixture.h"

namespace {

using namespace ads_test;
using AdNetworks::LoadingScreenPopup;
using AdNetworks::LoadStatus;

class AdRecoveryTest : public AdsTest {
protected:
    // The answers the requests of a test got; members, so that a request still under way
    // when a check ends the test is answered into live storage at the tear-down.
    std::vector<bool> answers;
    std::vector<std::string> said;

    // Steps `seconds`, answering every new banner request: no fill before `fillAt` (game
    // time since the call), an ad from then on.
    void AnswerBannerRequests(float seconds, float fillAt) {
        int answered = net.Count("CreateBanner");
        for (float t = 0.0f; t < seconds; t += kFrame) {
            engine::Engine::step(kFrame);
            if (net.Count("CreateBanner") == answered) continue;
            answered = net.Count("CreateBanner");
            if (t < fillAt) net.BannerLoadFailed("banner-1");
            else net.BannerLoaded("banner-1");
        }
    }
};

struct BannerCase {
    const char* name;
    bool offlineAtStart;  // the show on load meets no network
    bool hiddenMeanwhile;
    int shows;
};

// The banner shown on load while no ad fills comes up once one does, however long that takes;
// a banner hidden meanwhile stays hidden.
TEST_F(AdRecoveryTest, AWantedBannerIsShownWhenALaterLoadFills) {
    const std::vector<BannerCase> rows = {
        {"no fill for two minutes", false, false, 1},
        {"offline at start, online two minutes later", true, false, 1},
        {"hidden while it was failing", false, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto* m = Create();
        m->settingsDefault->bannerUnits().adUnit()->isShowOnLoad = true;
        online = !row.offlineAtStart;
        StepFor(5 * kFrame);
        net.SdkInitialized();
        AnswerBannerRequests(100.0f, 120.0f);
        EXPECT_EQ(net.Count("ShowBanner"), 0);
        ASSERT_NE(m->banner()->loadStatus(), LoadStatus::loaded);
        if (row.hiddenMeanwhile) m->HideBanner();
        online = true;
        AnswerBannerRequests(300.0f, 20.0f);
        ASSERT_STREQ(AdNetworks::Name(m->banner()->_loadStatus), row.shows ? "showing" : "loaded");
        EXPECT_EQ(net.Count("ShowBanner banner-1"), row.shows);
        EXPECT_EQ(m->IsBannerShowing(), row.shows == 1);
    }
}

struct FailedRequestCase {
    const char* name;
    bool withPopup;
    bool adBreak;
    bool rewarded;
};

// A unit that failed several loads waits minutes for its next automatic retry; a request
// meanwhile loads at once and is served by that load.
TEST_F(AdRecoveryTest, ARequestOnAFailedUnitLoadsAtOnceAndIsServedByThatLoad) {
    const std::vector<FailedRequestCase> rows = {
        {"rewarded behind the spinner", true, false, true},
        {"rewarded without a panel", false, false, true},
        {"forced interstitial behind the ad break", true, true, false},
        {"forced interstitial without a panel", false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        if (row.withPopup) LoadingScreenPopup::Create();
        auto* m = Create();
        m->settingsDefault->rewardedVideoUnits().adUnit()->_isShowAdsBreakPopup = row.adBreak;
        m->settingsDefault->interstitialUnits().adUnit()->_isShowAdsBreakPopup = row.adBreak;
        StepFor(5 * kFrame);
        net.SdkInitialized();
        StepFor(1.25f);
        const std::string load = row.rewarded ? "LoadRewardedAd" : "LoadInterstitial";
        auto fail = [&] {
            if (row.rewarded) net.RewardedLoadFailed("rew-1");
            else net.InterstitialLoadFailed("inter-1");
        };
        // Four failures: the next retry is 80 s away.
        for (float wait : {5.0f, 10.0f, 20.0f, 40.0f}) {
            fail();
            StepFor(wait + 0.25f);
        }
        fail();
        AdNetworks::AdUnit* unit = row.rewarded ? static_cast<AdNetworks::AdUnit*>(m->rewardedVideo()) : m->interstitial();
        ASSERT_EQ(unit->loadStatus(), LoadStatus::failed);
        ASSERT_EQ(unit->retryDelay(), 160.0f);
        StepFor(2.0f);

        const int before = net.Count(load);
        answers.clear();
        if (row.rewarded) m->ShowRewardedVideo([&](bool w) { answers.push_back(w); });
        else m->ShowInterstitial(true, "");
        StepFor(0.5f);
        ASSERT_EQ(net.Count(load), before + 1) << "the request asked for no ad";
        if (row.rewarded) net.RewardedLoaded("rew-1");
        else net.InterstitialLoaded("inter-1");
        StepFor(3.0f);
        if (row.rewarded) {
            ASSERT_EQ(net.Count("ShowRewardedAd rew-1"), 1);
            net.RewardedDisplayed("rew-1");
            net.RewardedReceivedReward("rew-1");
            net.RewardedHidden("rew-1");
        } else {
            ASSERT_EQ(net.Count("ShowInterstitial inter-1"), 1);
            net.InterstitialHidden("inter-1");
        }
        StepFor(0.25f);
        EXPECT_EQ(answers, row.rewarded ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(AdNetworks::AdsMessage::Current(), "");
    }
}

// A request whose load fails again is answered by its timeout, with no reward; its load took
// the place of the pending retry, so the next one follows the backoff (10 s), not the old timer.
TEST_F(AdRecoveryTest, ARequestWhoseLoadFailsAgainIsAnsweredOnceAndKeepsTheBackoff) {
    LoadingScreenPopup::Create();
    auto* m = CreateReady();
    net.RewardedLoadFailed("rew-1");  // retry due in 5 s
    m->ShowRewardedVideo([&](bool w) { answers.push_back(w); });
    StepFor(0.25f);
    ASSERT_EQ(net.Count("LoadRewardedAd rew-1"), 2);
    net.RewardedLoadFailed("rew-1");
    StepFor(4.5f);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(AdNetworks::AdsMessage::Current(), AdNetworks::AdNetworksManager::kNoVideoMessage);
    EXPECT_FALSE(LoadingScreenPopup::instance()->State());
    StepFor(5.0f);
    EXPECT_EQ(net.Count("LoadRewardedAd rew-1"), 2) << "the replaced retry still ran";
    StepFor(1.0f);
    EXPECT_EQ(net.Count("LoadRewardedAd rew-1"), 3);
}

// A second request while one is under way is refused with its own answer; the first keeps its
// error callback.
TEST_F(AdRecoveryTest, ARefusedSecondRequestLeavesTheFirstItsErrorCallback) {
    auto* m = CreateReady();
    net.RewardedLoaded("rew-1");
    m->ShowRewardedVideo([&](bool w) { said.push_back(w ? "first true" : "first false"); }, "", false, "",
                         [&] { said.push_back("first error"); });
    ASSERT_EQ(net.Count("ShowRewardedAd rew-1"), 1);
    m->ShowRewardedVideo([&](bool w) { said.push_back(w ? "second true" : "second false"); }, "", false, "",
                         [&] { said.push_back("second error"); });
    EXPECT_EQ(said, std::vector<std::string>{"second false"});
    net.RewardedFailedToDisplay("rew-1");
    StepFor(1.0f);
    EXPECT_EQ(said, (std::vector<std::string>{"second false", "first error"}));
}

// Calls `action` in the first frame its Update sees the ad-break panel down after it was up;
// it updates after the panel, in the same frame.
class AfterPanelHides : public engine::Component {
public:
    std::function<void()> action;
    bool wasUp = false;
    void Update() override {
        const bool up = LoadingScreenPopup::instance()->State();
        if (wasUp && !up && action) std::exchange(action, nullptr)();
        wasUp = up;
    }
};

struct HideFrameCase {
    const char* name;
    // Puts the panel up and, in some frame, takes it down.
    std::function<void(ads::ScriptedAdNetwork&, AdNetworks::AdNetworksManager&)> script;
};

// A rewarded request that arrives in the frame the panel goes down is served like any other.
TEST_F(AdRecoveryTest, ARequestInTheFrameThePanelHidesIsAnswered) {
    const std::vector<HideFrameCase> rows = {
        {"the safety hide of an ad break that never loads", [](auto&, auto& m) {
             m.interstitial()->_isShowAdsBreakPopup = true;
             m.ShowInterstitial(true, "");
         }},
        {"a unit hides the panel while it waits", [](auto&, auto& m) {
             m.interstitial()->_isShowAdsBreakPopup = true;
             m.ShowInterstitial(true, "");
             StepFor(1.0f);
             LoadingScreenPopup::instance()->Hide();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        LoadingScreenPopup::Create();
        auto* m = CreateReady();
        net.RewardedLoaded("rew-1");
        answers.clear();
        auto* probe = engine::Object::Create("Probe")->AddComponent<AfterPanelHides>();
        probe->action = [this, m] { m->ShowRewardedVideo([this](bool w) { answers.push_back(w); }); };
        row.script(net, *m);
        StepFor(5.0f);
        ASSERT_FALSE(probe->action) << "the panel never went down";
        ASSERT_EQ(net.Count("ShowRewardedAd rew-1"), 1) << "the request was dropped";
        net.RewardedDisplayed("rew-1");
        net.RewardedReceivedReward("rew-1");
        net.RewardedHidden("rew-1");
        EXPECT_EQ(answers, std::vector<bool>{true});
        // And the unit takes requests again.
        net.RewardedLoaded("rew-1");
        m->ShowRewardedVideo([&](bool w) { answers.push_back(w); });
        StepFor(0.25f);
        EXPECT_EQ(net.Count("ShowRewardedAd rew-1"), 2);
    }
}

// The manager and its units can go while the panel waits for one of them: the request is
// answered, and the panel leaves the gone unit alone and hides as usual.
TEST_F(AdRecoveryTest, ThePanelOutlivesTheUnitItWaitsFor) {
    LoadingScreenPopup* popup = LoadingScreenPopup::Create();
    auto* m = CreateReady();
    m->ShowRewardedVideo([this](bool w) { answers.push_back(w); });
    StepFor(0.25f);
    ASSERT_TRUE(popup->State());
    engine::Destroy(m->gameObject());
    StepFor(5.0f);
    EXPECT_FALSE(popup->State());
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// The close line tells how long the interstitial was up, in real time: the game's clock
// stands still meanwhile.
TEST_F(AdRecoveryTest, TheCloseLineGivesTheRealTimeTheInterstitialWasUp) {
    auto* m = CreateReady();
    net.InterstitialLoaded("inter-1");
    m->ShowInterstitial();
    ASSERT_EQ(net.Count("ShowInterstitial inter-1"), 1);
    engine::Time::set_timeScale(0.0f);
    StepFor(30.0f);
    net.InterstitialHidden("inter-1");
    EXPECT_TRUE(log.contains(" DELAY 30")) << "no DELAY 30 line";
    engine::Time::set_timeScale(1.0f);
}

struct PanelTextCase {
    const char* name;
    bool adBreak;
    float at;  // seconds after the panel came up
    bool loads;
    const char* title;  // "" : not shown
    const char* hint;
    bool spinner;
};

// What the panel tells the player: the ad break announces the ad; the spinner only says that an
// ad is loading; once no ad can follow, neither promises one.
TEST_F(AdRecoveryTest, ThePanelNeverPromisesAnAdThatDoesNotFollow) {
    const std::vector<PanelTextCase> rows = {
        {"ad break counting down", true, 1.0f, true, "Ad break", "The game goes on right after the ad", false},
        {"spinner while loading", false, 1.0f, false, "", "Loading the ad...", true},
        {"spinner after the wait failed", false, 4.1f, false, "", "No ad this time. Back to the game!", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        LoadingScreenPopup* popup = LoadingScreenPopup::Create();
        auto* m = CreateReady();
        if (row.loads) net.RewardedLoaded("rew-1");
        m->rewardedVideo()->_isShowAdsBreakPopup = row.adBreak;
        m->ShowRewardedVideo([](bool) {});
        StepFor(row.at);
        ASSERT_TRUE(popup->State());
        auto text = [](const char* path) {
            engine::Object* o = engine::FindObject(std::string("[_] LoadingScreenPopup/Panel/") + path);
            return o && o->activeInHierarchy() ? o->GetComponent<engine::Text>()->text() : std::string();
        };
        EXPECT_EQ(text("Title"), row.title);
        EXPECT_EQ(text("Hint"), row.hint);
        engine::Object* spinner = engine::FindObject("[_] LoadingScreenPopup/Panel/Spinner");
        EXPECT_EQ(spinner && spinner->activeInHierarchy(), row.spinner);
    }
}

}  // namespace
