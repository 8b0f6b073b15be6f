// The manager: start-up after the ads answer, rewarded answers, routing; the dispatcher.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "ads/AdsMessage.h"
#include "ads/LoadingScreenPopup.h"
#include "ads/OmnarisMainThreadDispatcher.h"
#include "tests/ads/AdsFixture.h"

namespace {

using namespace ads_test;
using AdNetworks::LoadStatus;

class AdManagerTest : public AdsTest {};

// The consent answer arrives when the test says so.
class LateConsent final : public AdNetworks::IAdsConsent {
public:
    // Holding the callback lets a test look at the manager while the question is still open; a
    // non-empty one also proves that the manager has asked.
    std::function<void(bool)> pending;
    void RequestAdsAnswer(std::function<void(bool)> answer) override { pending = std::move(answer); }
};

TEST_F(AdManagerTest, NothingStartsBeforeTheAdsAnswer) {
    LateConsent consent;
    // Set before Create, so that the new manager puts its question to this object and not to the
    // default one.
    AdNetworks::AdsExternal::SetConsent(&consent);
    auto* m = Create();
    StepFor(2.0f);
    // The streamed front() is evaluated only when the check fails, which means that there is an
    // entry to print.
    EXPECT_TRUE(net.calls.empty()) << net.calls.front();
    ASSERT_TRUE(consent.pending);
    int shown = 0;
    m->ShowBanner();  // waits for the units, each call its own wait
    m->ShowBanner();
    m->onPauseForAds.Subscribe([&] { ++shown; });
    consent.pending(true);
    StepFor(kFrame);
    // One frame after the answer the consent flag is the sole call. InitializeSdk follows within
    // three more frames, so the network knows the consent before it starts.
    EXPECT_EQ(net.calls, (std::vector<std::string>{"SetHasUserConsent true"}));
    StepFor(3 * kFrame);
    EXPECT_EQ(net.calls.back(), "InitializeSdk");
    net.SdkInitialized();
    StepFor(1.25f);
    net.BannerLoaded("banner-1");
    // std::find returns end() for a missing line, which makes the difference 0 and fails the
    // check.
    EXPECT_EQ(log.lines().end() - std::find(log.lines().begin(), log.lines().end(), "### [ADS]: AdUnits Inited!") > 0, true);
    // Two ShowBanner calls made before the units existed give two lines: early requests are
    // neither merged nor lost.
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "### [ADS]: Show Banner after waitInit "), 2);
}

TEST_F(AdManagerTest, AChangedAdsAnswerReachesTheRunningManagerWithoutAReset) {
    auto* m = CreateReady();  // the local default answered "no personalised ads"
    LoadAll();
    net.ClearCalls();
    // A video on screen is the state most easily disturbed, so the consent changes are made while
    // one is showing.
    m->ShowRewardedVideo([](bool) {});
    ASSERT_EQ(m->rewardedVideo()->loadStatus(), LoadStatus::showing);
    // The starting answer is false: the first true is a change, the second is not, and the final
    // false is one again, hence two calls.
    for (const bool consent : {true, true, false}) m->SetGDPRConsent(consent);
    EXPECT_EQ(net.Count("SetHasUserConsent"), 2) << "only a change is passed on";
    EXPECT_EQ(net.calls.back(), "SetHasUserConsent false");
    EXPECT_EQ(net.Count("InitializeSdk"), 0);
    EXPECT_TRUE(m->IsInitialized());
    EXPECT_EQ(m->rewardedVideo()->loadStatus(), LoadStatus::showing) << "the ad on screen stays";
    EXPECT_EQ(m->banner()->loadStatus(), LoadStatus::loaded);
    m->SetGDPRConsent(true);
    EXPECT_TRUE(m->_gdprConcent);
    // The units keep a consent flag of their own, which has to follow the manager's.
    EXPECT_TRUE(m->interstitial()->GDPRConsent);
}

// The two formats differ when refused: the interstitial's close callback stays silent, while the
// rewarded one is answered with false at once, before any frame is stepped, and the player gets a
// message.
TEST_F(AdManagerTest, RequestsBeforeInitialisation) {
    auto* m = Create();
    int closes = 0;
    std::vector<bool> answers;
    m->ShowInterstitial([&] { ++closes; });
    m->ShowRewardedVideo([&](bool w) { answers.push_back(w); });
    EXPECT_TRUE(log.contains("### [ADS]: Not initialized!"));
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_EQ(AdNetworks::AdsMessage::Current(), AdNetworks::AdNetworksManager::kNoVideoMessage);
}

// The refusal must show in the log and also in the absence of a network call, as the interstitial
// is loaded and could otherwise go out.
TEST_F(AdManagerTest, InterstitialRefusedWhileARewardedVideoIsOnScreen) {
    auto* m = CreateReady();
    LoadAll();
    m->ShowRewardedVideo([](bool) {});
    ASSERT_TRUE(m->IsShowingRewardedVideo());
    m->ShowInterstitial();
    EXPECT_TRUE(log.contains("Not showing interstitial! (Rewarded is showing now!)"));
    EXPECT_EQ(net.Count("ShowInterstitial"), 0);
}

enum class Play { Watched, ClosedEarly, DisplayFails };

struct AnswerCase {
    const char* name;
    bool withPopup;
    Play play;  // what the network does when it is asked to show
    // Runs right after the request and plays the outside events of the row; it may step time
    // itself, as the row with the 90 s wait does.
    std::function<void(ads::ScriptedAdNetwork&, AdNetworks::AdNetworksManager&)> after;
    std::vector<bool> answers;
    bool message;  // the player was told that no video is available
};

// Every rewarded request ends in exactly one answer, whatever happens to it.
TEST_F(AdManagerTest, EveryRewardedRequestGetsExactlyOneAnswer) {
    const auto loaded = [](auto& n, auto&) { n.RewardedLoaded("rew-1"); };
    const std::vector<AnswerCase> rows = {
        {"watched to the end", false, Play::Watched, loaded, {true}, false},
        {"closed before the reward", false, Play::ClosedEarly, loaded, {false}, false},
        {"fails to display", false, Play::DisplayFails, loaded, {false}, true},
        {"never loads: the 90 s wait ends", false, Play::Watched, [](auto&, auto&) { StepFor(91.0f); }, {false}, true},
        {"no fill", false, Play::Watched, [](auto& n, auto&) {
             n.RewardedLoadFailed("rew-1");
             StepFor(91.0f);
         }, {false}, true},
        {"ad break, never loads: the safety hide", true, Play::Watched, [](auto&, auto&) { StepFor(6.0f); }, {false}, true},
        {"ad break, loads in time", true, Play::Watched, [](auto& n, auto&) {
             StepFor(1.0f);
             n.RewardedLoaded("rew-1");
         }, {true}, false},
        {"a second request while one is under way is refused", false, Play::Watched, [](auto& n, auto& m) {
             m.ShowRewardedVideo([](bool w) { EXPECT_FALSE(w); });
             n.RewardedLoaded("rew-1");
         }, {true}, false},
        {"units reset while waiting", false, Play::Watched, [](auto&, auto& m) { m.Reset(); }, {false}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // With the popup present a request that never loads must be answered within the 6 s its
        // row steps; without it the row needs 91 s.
        if (row.withPopup) AdNetworks::LoadingScreenPopup::Create();
        auto* m = CreateReady();
        // Collected in a list, not a flag, so that a missing answer and a doubled one both differ
        // from the expected single entry.
        std::vector<bool> answers;
        m->ShowRewardedVideo([&](bool w) { answers.push_back(w); });
        row.after(net, *m);
        bool played = false;
        // Rows already answered in `after` skip this loop; the 400 frames end a row whose answer
        // never comes.
        for (int frame = 0; frame < 400 && answers.empty(); ++frame) {
            // The network reacts once, and only after the manager has really asked it to show this
            // unit.
            if (!played && net.Count("ShowRewardedAd rew-1") == 1) {
                played = true;
                if (row.play == Play::DisplayFails) {
                    net.RewardedFailedToDisplay("rew-1");
                } else {
                    net.RewardedDisplayed("rew-1");
                    // Closing early differs only by this missing event: the ad is displayed and
                    // hidden in both cases, so the reward event decides between true and false.
                    if (row.play == Play::Watched) net.RewardedReceivedReward("rew-1");
                    net.RewardedHidden("rew-1");
                }
            }
            StepFor(kFrame);
        }
        // An extra second after the first answer gives a wrong second one time to arrive.
        StepFor(1.0f);
        EXPECT_EQ(answers, row.answers);
        EXPECT_EQ(!AdNetworks::AdsMessage::Current().empty(), row.message);
    }
}

TEST_F(AdManagerTest, DispatcherRunsEntriesOutsideItsLockInOrder) {
    auto* m = CreateReady();
    AdNetworks::OmnarisMainThreadDispatcher* d = m->mainThreadDispatcher();
    std::vector<int> ran;
    std::thread worker([&] {
        d->Enqueue([&] { ran.push_back(1); });
        d->Enqueue([&] {
            ran.push_back(2);
            // A worker enqueueing while an entry runs does not block on the pass.
            std::thread inner([&] { d->Enqueue([&] { ran.push_back(4); }); });
            // Joining inside the entry would hang if the dispatcher held its lock while running
            // it. It also fixes the order: 4 is queued before 3.
            inner.join();
            d->Enqueue([&] { ran.push_back(3); });
        });
    });
    worker.join();
    // The worker has finished, so both entries are queued, yet nothing may run before the main
    // loop takes a step.
    EXPECT_TRUE(ran.empty());
    StepFor(kFrame);
    // Entries added during the pass run in the same step, behind those already waiting: 1, 2, then
    // 4 and 3.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 4, 3}));
}

TEST_F(AdManagerTest, DelayedActionsCountRealTimeAndTheSdkDelayDependsOnInit) {
    auto* m = Create();
    int ran = 0;
    // With game time stopped, a delay counted in scaled time would never end.
    engine::Time::set_timeScale(0.0f);
    m->helper().ActionDelayed([&] { ++ran; }, 5.0f);
    // 4.9375 s is just short of the 5 s delay, and the next 0.125 s brings it to 5.0625 s, so the
    // action must fall between the two checks.
    StepFor(4.9375f);
    EXPECT_EQ(ran, 0);
    StepFor(0.125f);
    EXPECT_EQ(ran, 1);
    engine::Time::set_timeScale(1.0f);
    StepFor(5 * kFrame);
    net.SdkInitialized();
    StepFor(0.125f);
    ASSERT_TRUE(m->IsInitialized());
    StepFor(0.375f);
    // Half a second after the SDK's answer the long delay still applies although IsInitialized is
    // already true; ten seconds later it has dropped to 0.01. The moment of the switch is not
    // pinned down here.
    EXPECT_EQ(m->helper().MaxDependsDelay(), 1.0f);
    StepFor(10.0f);
    EXPECT_EQ(m->helper().MaxDependsDelay(), 0.01f);
}

}  // namespace
