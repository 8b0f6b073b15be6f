// The load/show state machine of the units, driven through the scripted network.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ads/AdsFixture.h"

namespace {

using namespace ads_test;
using AdNetworks::LoadStatus;

// Sends scripted network notices and player requests to a manager's banner, interstitial and
// rewarded units, then checks their status, the calls made to the network, the log and the stored
// counts. Requests go out about a second after initialisation, and a notice answers the request
// under way, so most tests begin with CreateReady, which leaves all three units loading. Retries
// and dispatched closes need game frames, so a test has to step before it can see their effect. An
// ad must be reported loaded before a plain show request can put it up.
class AdUnitTest : public AdsTest {};

struct Transition {
    const char* name;
    // Brings the units from "initialised, requests sent" to the state under test.
    std::function<void(ads::ScriptedAdNetwork&, AdNetworks::AdNetworksManager&)> script;
    // The statuses expected once the script has run, with no further step after it.
    LoadStatus banner, interstitial, rewarded;
};

TEST_F(AdUnitTest, StatusMachineTransitions) {
    using S = LoadStatus;
    const std::vector<Transition> rows = {
        {"initialised: every unit loading", [](auto&, auto&) {}, S::loading, S::loading, S::loading},
        {"loaded", [](auto& n, auto&) {
             n.BannerLoaded("banner-1");
             n.InterstitialLoaded("inter-1");
             n.RewardedLoaded("rew-1");
         }, S::loaded, S::loaded, S::loaded},
        {"load failed", [](auto& n, auto&) {
             n.BannerLoadFailed("banner-1");
             n.InterstitialLoadFailed("inter-1");
             n.RewardedLoadFailed("rew-1");
         }, S::failed, S::failed, S::failed},
        {"failed, 5 s later loading again", [](auto& n, auto&) {
             n.BannerLoadFailed("banner-1");
             n.InterstitialLoadFailed("inter-1");
             n.RewardedLoadFailed("rew-1");
             // Five seconds is the first retry delay, so the new requests are already out when the
             // statuses are read.
             StepFor(5.0f);
         }, S::loading, S::loading, S::loading},
        {"notices for another identifier change nothing", [](auto& n, auto&) {
             // Each identifier contains the real one, with something added behind or in front, so
             // a prefix or substring match would wrongly accept at least one of them.
             n.BannerLoaded("banner-1-x");
             n.InterstitialLoaded("xinter-1");
             n.RewardedLoaded("rew-10");
         }, S::loading, S::loading, S::loading},
        {"shown", [](auto& n, auto& m) {
             n.BannerLoaded("banner-1");
             n.InterstitialLoaded("inter-1");
             n.RewardedLoaded("rew-1");
             m.ShowBanner();
             m.ShowInterstitial();
             StepFor(kFrame);
         }, S::showing, S::showing, S::loaded},
        {"closed: loading the next at once", [](auto& n, auto& m) {
             n.InterstitialLoaded("inter-1");
             n.RewardedLoaded("rew-1");
             m.ShowRewardedVideo([](bool) {});
             // The rewarded ad is closed before the interstitial is requested, so the two
             // full-screen ads never overlap.
             n.RewardedHidden("rew-1");
             m.ShowInterstitial();
             n.InterstitialHidden("inter-1");
             StepFor(kFrame);  // the interstitial's close runs through the dispatcher
         }, S::loading, S::loading, S::loading},
        {"display failed", [](auto& n, auto& m) {
             n.InterstitialLoaded("inter-1");
             n.RewardedLoaded("rew-1");
             m.ShowInterstitial();
             // The two full-screen units differ after a failed display: the interstitial reads
             // loading again at once, while the rewarded unit reads failed.
             n.InterstitialFailedToDisplay("inter-1");
             m.ShowRewardedVideo([](bool) {});
             n.RewardedFailedToDisplay("rew-1");
         }, S::loading, S::failed, S::failed},
        {"banner hidden while showing reads loaded", [](auto& n, auto& m) {
             n.BannerLoaded("banner-1");
             m.ShowBanner();
             // Hiding keeps the ad that was already loaded, so the banner can be shown again
             // without a new request.
             m.HideBanner();
         }, S::loaded, S::loading, S::loading},
        {"banner hidden while loading keeps loading", [](auto&, auto& m) {
             // The forced show only waits for the load. Withdrawing it leaves the request to the
             // network running.
             m.ShowBanner("", "", true);
             m.HideBanner();
         }, S::loading, S::loading, S::loading},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Rebuilds the fixture for each row, so that no status, pending retry or waiting show
        // leaks into the next one.
        TearDown();
        SetUp();
        auto* m = CreateReady();
        row.script(net, *m);
        EXPECT_EQ(m->banner()->loadStatus(), row.banner);
        EXPECT_EQ(m->interstitial()->loadStatus(), row.interstitial);
        EXPECT_EQ(m->rewardedVideo()->loadStatus(), row.rewarded);
    }
}

TEST_F(AdUnitTest, StatusChangeToTheSameValueIsSilentAndShowingCountsOnce) {
    auto* m = CreateReady();
    auto* unit = m->interstitial();
    // The unit outlives this body (it is disposed in TearDown, which changes its status
    // again), so the counter is shared rather than a local the handler would outlive.
    auto events = std::make_shared<int>(0);
    unit->onStatusChanged.Subscribe([events](LoadStatus) { ++*events; });
    // Empties the log of the start-up lines, so that the check below sees only what the status
    // change writes.
    log.take();
    // CreateReady already left the unit loading, so this sets the value it has.
    unit->set_loadStatus(LoadStatus::loading);
    EXPECT_EQ(*events, 0);
    EXPECT_TRUE(log.take().empty());
    unit->set_loadStatus(LoadStatus::showing);
    // The repeated showing must not count as a second impression: the event, counterShow and the
    // stored value all stay at 1.
    unit->set_loadStatus(LoadStatus::showing);
    EXPECT_EQ(*events, 1);
    EXPECT_EQ(unit->counterShow, 1);
    EXPECT_EQ(engine::Prefs::GetInt("c_interstitial__show"), 1);
    EXPECT_TRUE(log.contains("### [ADS]: interstitial : Status changed: showing"));
}

TEST_F(AdUnitTest, FirstRequestsWaitOneSecondAfterInitThenOneRequestPerAttempt) {
    auto* m = Create();
    // Gives the start time to reach the network's initialisation. A ready notice that comes before
    // it is ignored.
    StepFor(5 * kFrame);
    net.SdkInitialized();
    StepFor(0.125f);  // 0.1 s of real time, then the units start
    ASSERT_TRUE(m->IsInitialized());
    // This makes 1.0 s since the ready notice but only about 0.9 s since the units started, so
    // their one-second wait is still running. The next step, to 1.25 s, takes them past it.
    StepFor(0.875f);
    EXPECT_EQ(net.Count("LoadRewardedAd"), 0);
    StepFor(0.25f);
    EXPECT_EQ(net.Count("LoadRewardedAd rew-1"), 1);
    EXPECT_EQ(net.Count("LoadInterstitial inter-1"), 1);
    EXPECT_EQ(net.Count("CreateBanner banner-1 bottom"), 1);
    net.RewardedLoadFailed("rew-1");
    // A little more than the first retry delay of 5 s and well short of a second attempt, so the
    // count shows exactly one retry.
    StepFor(5.25f);
    EXPECT_EQ(net.Count("LoadRewardedAd rew-1"), 2);
}

TEST_F(AdUnitTest, FailedLoadsBackOffFromFiveSecondsToFiveMinutesAndResetOnSuccess) {
    auto* m = CreateReady();
    auto* unit = m->interstitial();
    // The delay doubles from 5 s; after 160 it would be 320 but is capped at 300, and the second
    // 300 shows that it stays there.
    const std::vector<float> expected = {5, 10, 20, 40, 80, 160, 300, 300};
    for (float delay : expected) {
        SCOPED_TRACE(delay);
        // Taken before the failure is reported, so a retry sent at once would show up as early.
        const int before = net.Count("LoadInterstitial");
        net.InterstitialLoadFailed("inter-1");
        // Stops 1/16 s before the retry is due; the next step ends 1/16 s after it. The retry must
        // fall between the two.
        StepFor(delay - 0.0625f);
        EXPECT_EQ(net.Count("LoadInterstitial"), before) << "retried early";
        StepFor(0.125f);
        EXPECT_EQ(net.Count("LoadInterstitial"), before + 1) << "no retry after " << delay << " s";
    }
    net.InterstitialLoaded("inter-1");
    // One successful load drops the delay from 300 s back to 5.
    EXPECT_EQ(unit->retryDelay(), 5.0f);
    EXPECT_TRUE(log.contains("### [ADS]: interstitial : Retry after 5s..."));
    EXPECT_TRUE(log.contains("### [ADS]: interstitial : Retry after 300s..."));
}

TEST_F(AdUnitTest, OfflineFailureWaitsForTheNetworkCountingRealTime) {
    auto* m = CreateReady();
    online = false;
    net.InterstitialLoadFailed("inter-1");
    EXPECT_TRUE(log.contains("NO INTERNET - waiting"));
    engine::Time::set_timeScale(0.0f);  // a frozen game clock does not stop the checks
    // Longer than the first retry delay of 5 s, so an ordinary retry would have gone out by now.
    // The count of 1 is the request from the start.
    StepFor(12.0f);
    EXPECT_EQ(net.Count("LoadInterstitial"), 1);
    online = true;
    // The network is checked again within this time, and the load follows without another failure
    // notice.
    StepFor(5.25f);
    EXPECT_EQ(net.Count("LoadInterstitial"), 2);
    EXPECT_EQ(m->interstitial()->loadStatus(), LoadStatus::loading);
}

TEST_F(AdUnitTest, DisposeCancelsRetriesAndReturnsUnitsToNone) {
    auto* m = CreateReady();
    net.InterstitialLoadFailed("inter-1");
    net.RewardedLoadFailed("rew-1");
    // Taken before the reset, so that the units can still be reached through it afterwards.
    auto settings = m->_adsSettingsToUse;
    m->Reset();
    EXPECT_FALSE(m->IsInitialized());
    EXPECT_EQ(settings->interstitialUnits().adUnit()->loadStatus(), LoadStatus::none);
    EXPECT_EQ(settings->rewardedVideoUnits().adUnit()->loadStatus(), LoadStatus::none);
    // Drops the calls made up to and during the reset. What is counted next can only come from
    // something left running.
    net.ClearCalls();
    // Outlasts the 5 s retries that both failed units had pending.
    StepFor(20.0f);
    EXPECT_EQ(net.Count("Load"), 0) << "a retry called into a disposed unit";
    EXPECT_EQ(net.Count("DestroyBanner banner-1"), 0);  // destroyed at the reset, not later
}

TEST_F(AdUnitTest, ReadyOfAnEarlierStartIsIgnoredAndUnitsInitialiseOnce) {
    auto* m = CreateReady();
    int closes = 0;
    // Counts how often one close is reported. Units hooked up twice to the network would report it
    // twice.
    m->interstitial()->OnClosed.Subscribe([&] { ++closes; });
    // A second ready for the same start: nothing initialises twice.
    net.SdkInitialized();
    StepFor(0.25f);
    net.InterstitialLoaded("inter-1");
    m->ShowInterstitial();
    net.InterstitialHidden("inter-1");
    StepFor(kFrame);
    EXPECT_EQ(closes, 1);

    // The consent answer arrives again: reset, and the old ready (arriving before the new
    // start) does not make the manager ready.
    net.ClearCalls();
    m->Initialize(false);
    EXPECT_FALSE(m->IsInitialized());
    // Comes before any frame has passed since Initialize, so it can only belong to the earlier
    // start.
    net.SdkInitialized();
    StepFor(0.25f);
    EXPECT_FALSE(m->IsInitialized());
    StepFor(5 * kFrame);
    // InitializeSdk is the last call, which puts the consent answer before the start of the
    // network.
    EXPECT_EQ(net.calls.back(), "InitializeSdk");
    EXPECT_EQ(net.Count("SetHasUserConsent false"), 1);
    net.SdkInitialized();
    StepFor(0.25f);
    EXPECT_TRUE(m->IsInitialized());
    m->interstitial()->Initialize(false, m);  // a second initialisation changes nothing
    net.ClearCalls();
    // Covers the one-second wait before first requests. A unit initialised twice would send two.
    StepFor(1.25f);
    EXPECT_EQ(net.Count("LoadInterstitial inter-1"), 1);
}

TEST_F(AdUnitTest, AHideInTheSameFrameWithdrawsAWaitingForcedShow) {
    auto* m = CreateReady();
    m->ShowBanner("", "", true);  // loading: the forced show waits
    m->HideBanner();              // same frame, same game time: still a newer request
    // The ad arrives only after the hide, when the waiting show would otherwise go ahead.
    net.BannerLoaded("banner-1");
    StepFor(kFrame * 2);
    EXPECT_EQ(net.Count("ShowBanner"), 0);
    EXPECT_TRUE(log.contains("Show dismissed!"));
    EXPECT_EQ(m->banner()->loadStatus(), LoadStatus::loaded);
}

TEST_F(AdUnitTest, ClicksAndRewardsAreCountedUnderTheStoredKeys) {
    auto* m = CreateReady();
    LoadAll();
    net.InterstitialClicked("inter-1");
    net.BannerClicked("banner-1");
    m->ShowRewardedVideo([](bool) {});
    net.RewardedDisplayed("rew-1");
    net.RewardedClicked("other-id");  // every rewarded unit counts rewarded clicks
    EXPECT_EQ(engine::Prefs::GetInt("c_interstitial__click"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("c_banner__click"), 1);
    // No RewardedReceivedReward is sent in this test: showing and displaying the ad is enough for
    // this count.
    EXPECT_EQ(engine::Prefs::GetInt("c_rewarded__rew"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("c_rewarded__click"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("c_rewarded__show"), 1);
}

TEST_F(AdUnitTest, DisabledAdsStopInterstitialsOnly) {
    auto* m = CreateReady();
    m->DisableAds();
    EXPECT_FALSE(m->AdsEnabled());
    net.InterstitialLoadFailed("inter-1");
    net.RewardedLoaded("rew-1");
    // The interstitial's retry falls due here and is refused, so its count stays at the one
    // request from the start.
    StepFor(5.25f);
    EXPECT_EQ(net.Count("LoadInterstitial"), 1);
    EXPECT_TRUE(log.contains("Not load! Ads disabled!"));
    m->ShowInterstitial();
    EXPECT_TRUE(log.contains("### [ADS]: NoAds"));
    bool answer = false;
    m->ShowRewardedVideo([&](bool watched) { answer = watched; });
    // The reward has to come before the close, which then answers the request at once. No frame is
    // needed, unlike for an interstitial.
    net.RewardedReceivedReward("rew-1");
    net.RewardedHidden("rew-1");
    EXPECT_TRUE(answer);
}

TEST_F(AdUnitTest, BlockLoadingMakesLoadedUnitsReadAsLoading) {
    auto* m = CreateReady();
    LoadAll();
    m->set_isBlockLoading(true);
    EXPECT_EQ(m->interstitial()->loadStatus(), LoadStatus::loading);
    EXPECT_FALSE(m->IsInterstitialLoaded());
    EXPECT_FALSE(m->IsRewardedVideoReady());
    EXPECT_EQ(m->IsRewardedVideoReady(""), m->RewardedVideoLoaded(""));
    // Blocking only masks the status. The ad loaded earlier is still there and counts again with
    // no new request.
    m->set_isBlockLoading(false);
    EXPECT_TRUE(m->IsInterstitialLoaded());
}

}  // namespace
