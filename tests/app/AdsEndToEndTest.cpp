// Advertising through the automation driver, headless, on the local ad network: interstitials
// after a collect as pacing allows, the Double video watched or closed early, no fill, and the
// requests of a long auto-spin session with no fill.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::kNoWin;
using slots_test::Ok;
using slots_test::State;

namespace {

constexpr const char* kSpin = "Canvas/BottomPanel/Spin";
const std::string kPanel = "Canvas/Alerts/LevelUpAlert/Content/Board/Panel/";

double Step(Driver& d, double seconds) { return Ok(d, {{"cmd", "step"}, {"seconds", seconds}})["time"]; }

// One spin that reaches level 3: its alert (3960 coins) is up and counted when this returns.
void LevelUpAlert(Driver& d) {
    Ok(d, {{"cmd", "set"}, {"coins", 1000}, {"step", 1}, {"level", 2}, {"xp", 2000}});
    Ok(d, {{"cmd", "rig"}, {"window", kNoWin}});
    Ok(d, {{"cmd", "tap"}, {"path", kSpin}});
    Step(d, 2.8);
    ASSERT_EQ(State(d)["alert"], json({{"name", "LevelUpAlert"}, {"reward", 3960}}));
}

TEST(AdsEndToEnd, CollectShowsAnInterstitialOnlyWhenPacingAllows) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "ads"}, {"fill", 1}});
    LevelUpAlert(d);
    Ok(d, {{"cmd", "tap"}, {"path", kPanel + "Layout/Collect"}});
    Step(d, 3.0);
    EXPECT_EQ(State(d)["ads"]["showing"], "none") << "the first interstitial waits 60 s from the start";

    Step(d, 60.0 - State(d)["time"].get<double>());
    LevelUpAlert(d);
    const float coins = static_cast<float>(slots_test::ShownCoins(State(d)));
    Ok(d, {{"cmd", "tap"}, {"path", kPanel + "Layout/Collect"}});
    EXPECT_FLOAT_EQ(State(d)["coins"].get<float>(), coins + 3960.0f) << "the payment does not wait for the ad";
    Step(d, 1.0);
    EXPECT_EQ(Find(d, "[_] LoadingScreenPopup/Panel/Countdown")["text"], "3") << "the ad-break countdown";
    Step(d, 2.0);
    json ads = State(d)["ads"];
    ASSERT_EQ(ads["showing"], "interstitial");
    EXPECT_EQ(ads["units"]["interstitial"], "showing");
    // The game beneath stands still and takes no input.
    const double frozen = State(d)["time"];
    Step(d, 5.0);
    EXPECT_EQ(State(d)["time"].get<double>(), frozen);
    const json window = State(d)["window"];
    EXPECT_EQ(Ok(d, {{"cmd", "tap"}, {"path", kSpin}})["handled"], false);
    Step(d, 1.0);
    EXPECT_EQ(State(d)["window"], window) << "no reel moves";

    Ok(d, {{"cmd", "ad_close"}});
    Step(d, 0.1);
    ads = State(d)["ads"];
    EXPECT_EQ(ads["showing"], "none");
    EXPECT_LT(ads["secondsSinceInterstitial"].get<double>(), 0.5);
    EXPECT_GT(State(d)["time"].get<double>(), frozen) << "the clock runs again";

    // Right after one, the next collect shows none: 90 s must pass.
    Step(d, 3.0);
    LevelUpAlert(d);
    Ok(d, {{"cmd", "tap"}, {"path", kPanel + "Layout/Collect"}});
    Step(d, 4.0);
    EXPECT_EQ(State(d)["ads"]["showing"], "none");
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

TEST(AdsEndToEnd, DoubleWatchedToTheEndPaysTwiceClosedEarlyPaysOnce) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "ads"}, {"fill", 1}});
    LevelUpAlert(d);

    Ok(d, {{"cmd", "tap"}, {"path", kPanel + "Layout/Double"}});
    Step(d, 0.1);
    ASSERT_EQ(State(d)["ads"]["showing"], "rewarded");
    Step(d, 5.0);
    Ok(d, {{"cmd", "ad_close"}, {"watched", false}});
    json s = State(d);
    EXPECT_EQ(s["alert"]["reward"], 3960) << "closed early: no reward";
    EXPECT_EQ(s["ads"]["message"], "") << "a video was shown: nothing to apologise for";
    EXPECT_EQ(Find(d, kPanel + "Layout/Double")["active"], true);

    Step(d, 2.0);  // the next video loads
    Ok(d, {{"cmd", "tap"}, {"path", kPanel + "Layout/Double"}});
    Step(d, 0.1);
    ASSERT_EQ(State(d)["ads"]["showing"], "rewarded");
    Step(d, 15.0);
    EXPECT_EQ(Find(d, "[_] AdScreen/Card/Countdown")["text"], "Reward earned! Close to collect");
    EXPECT_EQ(State(d)["alert"]["reward"], 3960) << "paid when the video closes";
    Ok(d, {{"cmd", "ad_close"}});
    s = State(d);
    EXPECT_EQ(s["alert"]["reward"], 7920);
    EXPECT_EQ(Find(d, kPanel + "Layout/Double")["active"], false);
    const float coins = static_cast<float>(slots_test::ShownCoins(s));
    Step(d, 1.1);
    Ok(d, {{"cmd", "tap"}, {"path", kPanel + "Layout/Collect"}});
    EXPECT_FLOAT_EQ(State(d)["coins"].get<float>(), coins + 7920.0f);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

TEST(AdsEndToEnd, FreeCoinsPayFiveHundredOnlyAfterAWatchedVideo) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "SevenSlots"}});
    Ok(d, {{"cmd", "ads"}, {"fill", 1}});
    Ok(d, {{"cmd", "set"}, {"coins", 1000}});
    Step(d, 3.0);
    const std::string button = "Canvas/TopPanel/FreeCoins";
    Ok(d, {{"cmd", "tap"}, {"path", button}});
    Step(d, 0.1);
    ASSERT_EQ(State(d)["ads"]["showing"], "rewarded");
    Step(d, 14.0);
    Ok(d, {{"cmd", "ad_close"}});
    Step(d, 2.0);
    EXPECT_FLOAT_EQ(State(d)["coins"].get<float>(), 1000.0f) << "closed a second early: nothing";

    Ok(d, {{"cmd", "tap"}, {"path", button}});
    Step(d, 0.1);
    ASSERT_EQ(State(d)["ads"]["showing"], "rewarded");
    Ok(d, {{"cmd", "ad_close"}, {"watched", true}});
    EXPECT_FLOAT_EQ(State(d)["coins"].get<float>(), 1500.0f);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

TEST(AdsEndToEnd, NoFillMeansNoRewardAndAClearMessage) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});  // the driver's network starts with fill 0
    LevelUpAlert(d);
    Ok(d, {{"cmd", "tap"}, {"path", kPanel + "Layout/Double"}});
    Step(d, 4.5);
    json s = State(d);
    EXPECT_EQ(s["ads"]["showing"], "none");
    EXPECT_EQ(s["alert"]["reward"], 3960);
    EXPECT_EQ(s["ads"]["message"], "No video available right now.\nPlease try again later.");
    EXPECT_EQ(Find(d, "[_] AdsMessage/Panel/Text")["active"], true);
    EXPECT_EQ(Find(d, kPanel + "Layout/Double")["active"], true) << "Double is still offered";
    Step(d, 3.5);
    EXPECT_EQ(State(d)["ads"]["message"], "") << "the notice goes away by itself";
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// Ads that start filling after a long dry spell come back: the player's next video request
// loads at once instead of waiting out the backoff, and the banner shown on load comes up
// with the first retry that fills, long after its 90 s wait gave up.
TEST(AdsEndToEnd, AfterMinutesWithNoFillAVideoAndTheBannerComeBack) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "SevenSlots"}});  // the driver's network starts with fill 0
    Ok(d, {{"cmd", "set"}, {"coins", 1000}});
    Step(d, 100.0);
    json ads = State(d)["ads"];
    ASSERT_EQ(ads["units"]["rewarded"], "failed");
    ASSERT_EQ(ads["banner"], false);
    Ok(d, {{"cmd", "ads"}, {"fill", 1}});
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/TopPanel/FreeCoins"}});
    Step(d, 2.0);
    ads = State(d)["ads"];
    EXPECT_EQ(ads["showing"], "rewarded") << "the next retry is a minute away; the request did not wait for it";
    EXPECT_EQ(ads["message"], "");
    Ok(d, {{"cmd", "ad_close"}, {"watched", true}});
    EXPECT_FLOAT_EQ(State(d)["coins"].get<float>(), 1500.0f);
    Step(d, 100.0);
    EXPECT_EQ(State(d)["ads"]["banner"], true);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// Loads that never fill back off (5 s doubling to 5 min): ten minutes ask each unit's ad about
// eight times, where a fixed 5 s retry would ask about ninety.
TEST(AdsEndToEnd, TenMinutesOfAutoSpinWithNoFillAskTheNetworkOnlyTheBackedOffNumberOfTimes) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    // No level-up and no bonus alert stops the spins.
    Ok(d, {{"cmd", "set"}, {"coins", 10000000}, {"step", 1}, {"level", 40}, {"xp", 0}});
    Ok(d, {{"cmd", "rig"}, {"windows", json::array_t(300, kNoWin)}});
    Ok(d, {{"cmd", "press"}, {"path", kSpin}});
    Step(d, 1.2);
    Ok(d, {{"cmd", "release"}, {"path", kSpin}});
    ASSERT_EQ(State(d)["autoSpin"], true);
    for (int minute = 0; minute < 10; ++minute) Step(d, 60.0);
    const json s = State(d);
    EXPECT_EQ(s["autoSpin"], true);
    EXPECT_LT(s["coins"].get<double>(), 10000000.0 - 150 * 20) << "auto-spin kept spinning";
    for (const char* kind : {"interstitial", "rewarded", "banner"}) {
        SCOPED_TRACE(kind);
        const int asked = s["ads"]["requests"][kind];
        EXPECT_GE(asked, 6);
        EXPECT_LE(asked, 8);
    }
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

}  // namespace
