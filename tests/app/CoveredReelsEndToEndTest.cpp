// Alerts and windows over the reels, through the automation driver, headless: one alert on
// screen at a time; while anything covers the reels the next chained spin waits, and runs once
// the cover has gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::kNoWin;
using slots_test::Row;
using slots_test::Ok;
using slots_test::State;

namespace {

constexpr const char* kSpin = "Canvas/BottomPanel/Spin";
constexpr double kFrame = 1.0 / 60.0;

json Step(Driver& d, double seconds) {
    Ok(d, {{"cmd", "step"}, {"seconds", seconds}});
    return State(d);
}

// Holds SPIN until auto-spin starts its first spin (at 1.1 s), then lets go.
void StartAutoSpin(Driver& d) {
    Ok(d, {{"cmd", "press"}, {"path", kSpin}});
    Step(d, 1.2);
    Ok(d, {{"cmd", "release"}, {"path", kSpin}});
    ASSERT_EQ(State(d)["autoSpin"], true);
}

json Rigged(int spins) {
    json windows = json::array();
    for (int i = 0; i < spins; ++i) windows.push_back(kNoWin);
    return windows;
}

}  // namespace

// The level-5 alert comes up 1 s into an auto spin at 400 a spin; on main the spins ran on behind
// it until level 6 replaced it and only 15,840 was ever paid. Now the spins wait for Collect,
// which pays 11,000, and auto-spin goes on once the alert has faded out.
TEST(CoveredReelsEndToEnd, AutoSpinWaitsBehindTheLevelUpAlertAndGoesOnAfterCollect) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    // Level 4 ends at (30 + 3 x 15)^2 = 5625 experience; level 5 at 8100. Step 4 of LuckyFarm's
    // minimum bet of 100 is 400 a spin.
    Ok(d, {{"cmd", "set"}, {"coins", 100000}, {"step", 4}, {"level", 4}, {"xp", 5525}});
    Ok(d, {{"cmd", "rig"}, {"windows", Rigged(40)}});
    StartAutoSpin(d);
    json s = Step(d, 1.0);
    ASSERT_EQ(s["alert"], json({{"name", "LevelUpAlert"}, {"reward", 11000}}));
    EXPECT_EQ(s["level"], 5);
    const double charged = slots_test::ShownCoins(s);
    EXPECT_EQ(charged, 100000 - 400);
    EXPECT_EQ(s["coins"], charged + 11000) << "the level's reward is banked with the level";

    // A minute later: the first spin has ended under the alert, and no other has started.
    s = Step(d, 60.0);
    EXPECT_EQ(s["alert"], json({{"name", "LevelUpAlert"}, {"reward", 11000}}));
    EXPECT_EQ(s["spinning"], false);
    EXPECT_EQ(s["autoSpin"], true) << "waiting, not stopped";
    EXPECT_EQ(s["coins"], charged + 11000);
    EXPECT_EQ(s["heldCoins"], 11000);
    EXPECT_EQ(s["level"], 5);

    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/Alerts/LevelUpAlert/Content/Board/Panel/Layout/Collect"}});
    s = Step(d, 0.3);
    EXPECT_EQ(s["coins"], charged + 11000);
    EXPECT_EQ(s["heldCoins"], 0) << "Collect shows what was banked and pays nothing more";
    EXPECT_EQ(s["spinning"], false) << "the alert is still fading out";
    s = Step(d, 0.2);
    EXPECT_EQ(s["alert"], nullptr);
    EXPECT_EQ(s["spinning"], true) << "auto-spin goes on";
    EXPECT_EQ(s["coins"], charged + 11000 - 400);
    // A press stops it; the spin under way finishes and no other follows.
    Ok(d, {{"cmd", "press"}, {"path", kSpin}});
    Ok(d, {{"cmd", "release"}, {"path", kSpin}});
    s = Step(d, 10.0);
    EXPECT_EQ(s["autoSpin"], false);
    EXPECT_EQ(s["spinning"], false);
    EXPECT_EQ(s["coins"], charged + 11000 - 400);
    // The bet was charged while the reward still counted up: the counter ends on the bank.
    EXPECT_EQ(Find(d, "Canvas/TopPanel/Coins/Label")["text"], "$110.20K");
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// The store opened over running auto-spin or free spins: the spin under way ends, the next
// waits until the store is closed.
TEST(CoveredReelsEndToEnd, ChainedSpinsWaitWhileTheStoreIsOpen) {
    const struct {
        const char* what;
        std::function<void(Driver&)> start;
    } cases[] = {
        {"auto-spin", [](Driver& d) { StartAutoSpin(d); }},
        {"free spins", [](Driver& d) {
             Ok(d, {{"cmd", "freegame"}, {"spins", 5}});
             Step(d, 1.1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Driver d;
        Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
        Ok(d, {{"cmd", "set"}, {"coins", 10000}, {"step", 1}});
        Ok(d, {{"cmd", "rig"}, {"windows", Rigged(10)}});
        c.start(d);
        ASSERT_EQ(State(d)["spinning"], true);
        Ok(d, {{"cmd", "store"}, {"open", true}});
        const json before = State(d);
        json s = Step(d, 20.0);
        EXPECT_EQ(s["spinning"], false);
        EXPECT_EQ(s["autoSpin"], before["autoSpin"]);
        EXPECT_EQ(s["coins"], before["coins"]);
        EXPECT_EQ(s["freeSpins"], before["freeSpins"]);
        Ok(d, {{"cmd", "store"}, {"open", false}});
        s = Step(d, 1.0);
        EXPECT_EQ(s["spinning"], true) << "the spins go on once the store has gone";
        Ok(d, {{"cmd", "quit"}});
        EXPECT_EQ(d.Finish(), 0);
    }
}

// A spin that reaches a level and starts the grave bonus: the level-up alert comes first (1 s
// into the spin), the bonus's start alert waits for its Collect and then comes up.
TEST(CoveredReelsEndToEnd, ALevelUpAndABonusInOneSpinShowOneAfterTheOther) {
    const json threeScatters = json::array({
        Row({"Symbol_5", "Symbol_10", "Symbol_6", "Symbol_9", "SymbolScatter"}),
        Row({"Symbol_5", "SymbolScatter", "Symbol_10", "Symbol_3", "Symbol_9"}),
        Row({"Symbol_5", "Symbol_11", "Symbol_11", "SymbolScatter", "Symbol_8"}),
    });
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    Ok(d, {{"cmd", "set"}, {"coins", 100000}, {"step", 10}, {"level", 4}, {"xp", 5500}});
    Ok(d, {{"cmd", "rig"}, {"window", threeScatters}});
    Ok(d, {{"cmd", "tap"}, {"path", kSpin}});
    json s = Step(d, 4.0);
    EXPECT_EQ(s["spinning"], false);
    EXPECT_EQ(s["lines"], json::array({0})) << "the bonus has started";
    EXPECT_EQ(s["alert"], json({{"name", "LevelUpAlert"}, {"reward", 11000}}));
    EXPECT_EQ(Find(d, "Canvas/Alerts/BonusStartAlert")["alpha"], 0.0) << "waiting its turn";
    const double coins = slots_test::ShownCoins(s);
    EXPECT_EQ(s["heldCoins"], 11000);
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/Alerts/LevelUpAlert/Content/Board/Panel/Layout/Collect"}});
    s = Step(d, 0.5);
    EXPECT_EQ(s["coins"], coins + 11000);
    EXPECT_EQ(s["alert"], json({{"name", "BonusStartAlert"}, {"reward", 0}}));
    EXPECT_EQ(Find(d, "Canvas/Alerts/LevelUpAlert")["alpha"], 0.0);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}
