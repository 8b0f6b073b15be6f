// Every reward says what it paid, played through the driver: "+N coins" where it pays, the
// day tiles' checks and the wait for the next reward, the store's gift pack paid by a watched
// video only, and the notices of a sign-in and of "Restore purchases".
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "SlotsProcess.h"

namespace {

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::Ok;
using slots_test::State;
using slots_test::StepUntilField;
using slots_test::commands::Step;

const std::string kFreePack = "Canvas/Store/Board/Packs/Content/Page0/Pack_coins_free";
const std::string kCollectCaption = "Canvas/Daily/Collect/Text";

bool Tap(Driver& d, const std::string& path) { return Ok(d, {{"cmd", "tap"}, {"path", path}})["handled"].get<bool>(); }
double Coins(Driver& d) { return State(d)["coins"].get<double>(); }

// Waits for the rewarded video a tap asked for, then closes it as the player would.
void CloseVideo(Driver& d, bool watched) {
    StepUntilField(d, "/ads/showing", "rewarded");
    Ok(d, {{"cmd", "ad_close"}, {"watched", watched}});
}

// Each reward, paid its own way: the coins it added and the "+N coins" shown right after.
TEST(RewardFeedbackEndToEnd, EveryRewardSaysThePaidAmountInTheCoinFormat) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "GameLobby"}});
    Ok(d, {{"cmd", "ads"}, {"fill", 1}});
    Ok(d, {{"cmd", "purchase_outcome"}, {"result", "success"}});
    Step(d, 1.5);
    const struct {
        const char* what;
        std::function<void()> pay;
        double coins;
        const char* said;
    } rewards[] = {
        {"the day's reward", [&] { Tap(d, "Canvas/Daily/Collect"); }, 1000, "+$1K coins"},
        {"the gift box", [&] { Tap(d, "Canvas/Present/Box"); Step(d, 0.1); }, 1000, "+$1K coins"},
        {"the wheel's prize",
         [&] {
             Tap(d, "Canvas/WheelButton");
             Step(d, 0.6);
             Ok(d, {{"cmd", "rig_wheel"}, {"sector", 1}});
             Tap(d, "Canvas/Wheel/Content/Spin");
             Step(d, 8.0);
             Tap(d, "Canvas/Alerts/WheelAlert/Content/Board/Panel/Layout/Collect");
         },
         300000, "+$300K coins"},
        {"a purchase",
         [&] {
             Ok(d, {{"cmd", "store"}, {"open", true}});
             Step(d, 0.5);
             Tap(d, "Canvas/Store/Board/Packs/Content/Page0/Pack_coins_50k");
             Step(d, 0.3);
         },
         50000, "+$50K coins"},
        {"the gift pack", [&] { Tap(d, kFreePack); CloseVideo(d, true); }, 1000, "+$1K coins"},
        {"the machine's free coins",
         [&] {
             Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
             Step(d, 1.0);
             Tap(d, "Canvas/TopPanel/FreeCoins");
             CloseVideo(d, true);
         },
         500, "+$500 coins"},
        {"a level-up",
         [&] {
             Ok(d, {{"cmd", "set"}, {"step", 1}, {"level", 2}, {"xp", 2000}});
             Ok(d, {{"cmd", "rig"}, {"window", slots_test::kNoWin}});
             Ok(d, {{"cmd", "key"}, {"key", "space"}});
             StepUntilField(d, "/alert/name", "LevelUpAlert");
             Step(d, 2.5);
             Tap(d, "Canvas/Alerts/LevelUpAlert/Content/Board/Panel/Layout/Collect");
         },
         3960, "+$3.96K coins"},
    };
    for (const auto& r : rewards) {
        SCOPED_TRACE(r.what);
        Step(d, 2.5);  // the last one's text has gone
        ASSERT_EQ(State(d)["coinsGained"], json::array());
        const json was = State(d);
        const double before = was["coins"].get<double>();
        r.pay();
        Step(d, 0.05);
        const json s = State(d);
        // A level-up's spin charges its bet before the alert pays.
        const double charged = std::string(r.what) == "a level-up" ? was["totalBet"].get<double>() : 0.0;
        EXPECT_DOUBLE_EQ(s["coins"].get<double>() - before + charged, r.coins);
        EXPECT_EQ(s["coinsGained"], json::array({r.said}));
    }
}

TEST(RewardFeedbackEndToEnd, TheGiftPackPaysOnlyAfterAVideoWatchedToItsEnd) {
    const struct {
        const char* what;
        double fill;
        int watched;  // -1: no video comes
        double paid;
    } cases[] = {
        {"watched to the end", 1.0, 1, 1000},
        {"closed before the end", 1.0, 0, 0},
        {"no video loads", 0.0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Driver d;
        Ok(d, {{"cmd", "load"}, {"scene", "GameLobby"}});
        Ok(d, {{"cmd", "ads"}, {"fill", c.fill}});
        Ok(d, {{"cmd", "store"}, {"open", true}});
        Step(d, 1.0);
        const double before = Coins(d);
        ASSERT_TRUE(Tap(d, kFreePack));
        EXPECT_FALSE(State(d)["store"]["sheet"]) << "the gift pack is not bought";
        if (c.watched >= 0) CloseVideo(d, c.watched == 1);
        else Step(d, 6.0);  // the ad-break panel's wait for a video, and its "no ad" hint
        Step(d, 0.5);
        const json s = State(d);
        EXPECT_EQ(s["coins"].get<double>() - before, c.paid);
        EXPECT_EQ(s["coinsGained"], c.paid > 0 ? json::array({"+$1K coins"}) : json::array());
        EXPECT_EQ(s["ads"]["showing"], "none");
        // The tile is free again: a second video pays a second time.
        if (c.watched == 1) {
            Step(d, 3.0);
            ASSERT_TRUE(Tap(d, kFreePack));
            CloseVideo(d, true);
            EXPECT_EQ(Coins(d) - before, 2 * c.paid);
        }
    }
}

// A collected tile keeps its check through the run of days, the button counts down to the next
// day, which lights its tile when it comes; a new run of days starts without checks.
TEST(RewardFeedbackEndToEnd, DayTilesShowTheirChecksAndTheWaitForTheNextDay) {
    Driver d;  // the device clock stands at the install moment until moved
    Ok(d, {{"cmd", "load"}, {"scene", "GameLobby"}});
    Step(d, 0.5);
    EXPECT_EQ(Find(d, kCollectCaption)["text"], "COLLECT");
    // Every tile in the coin format, at its size (nothing shrunk to fit an inline coin).
    const char* amounts[] = {"$1K", "$2K", "$3K", "$5K", "$7.50K", "$10K", "$25K"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Find(d, "Canvas/Daily/Days/Day" + std::to_string(i) + "/Reward")["text"], amounts[i]);

    Tap(d, "Canvas/Daily/Collect");
    Step(d, 0.1);
    EXPECT_EQ(State(d)["lobby"]["dayCollected"], json::array({0}));
    EXPECT_EQ(Find(d, "Canvas/Daily/Days/Day0/Check")["active"], true);
    EXPECT_EQ(Find(d, kCollectCaption)["text"], "NEXT IN 24:00:00");
    EXPECT_EQ(Find(d, "Canvas/Daily/Collect")["interactable"], false);

    Ok(d, {{"cmd", "clock"}, {"advance", 86400 - 61}});
    Step(d, 0.1);
    EXPECT_EQ(Find(d, kCollectCaption)["text"], "NEXT IN 00:01:01");
    Ok(d, {{"cmd", "clock"}, {"advance", 61}});
    Step(d, 0.1);
    json lobby = State(d)["lobby"];
    EXPECT_EQ(lobby["dailyAvailable"], true);
    EXPECT_EQ(lobby["day"], 1);
    EXPECT_EQ(Find(d, kCollectCaption)["text"], "COLLECT") << "the next day's reward is offered without a new visit";
    EXPECT_EQ(Find(d, "Canvas/Daily/Collect")["interactable"], true);
    Tap(d, "Canvas/Daily/Collect");
    Step(d, 0.1);
    EXPECT_EQ(State(d)["lobby"]["dayCollected"], json::array({0, 1}));

    // Kept across visits; day 3 skipped stays unchecked; a new run of seven days starts clean.
    Ok(d, {{"cmd", "clock"}, {"advance", 2 * 86400}});
    Ok(d, {{"cmd", "load"}, {"scene", "GameLobby"}});
    Tap(d, "Canvas/Daily/Collect");
    Step(d, 0.1);
    EXPECT_EQ(State(d)["lobby"]["dayCollected"], json::array({0, 1, 3}));
    Ok(d, {{"cmd", "clock"}, {"advance", 4 * 86400}});
    Ok(d, {{"cmd", "load"}, {"scene", "GameLobby"}});
    lobby = State(d)["lobby"];
    EXPECT_EQ(lobby["day"], 0);
    EXPECT_EQ(lobby["dayCollected"], json::array());
}

TEST(RewardFeedbackEndToEnd, SigningInAndRestoringPurchasesSayWhatHappened) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "GameLobby"}});
    Step(d, 1.0);
    const struct {
        const char* result;
        const char* said;
    } logins[] = {
        {"cancelled", "Sign-in cancelled."},
        {"failed", "Sign-in failed. Please try again later."},
        {"success", "You are signed in."},
    };
    for (const auto& l : logins) {
        SCOPED_TRACE(l.result);
        Step(d, 4.0);  // the last notice has gone
        ASSERT_TRUE(Tap(d, "Canvas/Login/Button"));
        Step(d, 0.1);
        Ok(d, {{"cmd", "login"}, {"result", l.result}});
        Step(d, 0.1);
        EXPECT_EQ(State(d)["ads"]["message"], l.said);
    }

    Step(d, 4.0);
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    Step(d, 0.5);
    Tap(d, "Canvas/TopPanel/Settings");
    Step(d, 1.0);
    ASSERT_TRUE(Tap(d, "Canvas/SettingsPanel/Board/Content/Restore"));
    EXPECT_EQ(State(d)["ads"]["message"], "Nothing to restore: every purchase has been delivered.");
}

}  // namespace
