// Machine play through the automation driver, headless, with rigged windows: the win
// presentation, auto-spin, the SevenSlots bonus and its free game, expanding wilds and the
// level-up alert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/CSUtilities.h"
#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::kNoWin;
using slots_test::Ok;
using slots_test::Row;
using slots_test::State;

namespace {

// Game time after stepping `seconds`.
double Step(Driver& d, double seconds) { return Ok(d, {{"cmd", "step"}, {"seconds", seconds}})["time"]; }
// Steps until the game clock reads at least `time`.
json StepTo(Driver& d, double time) {
    const double now = State(d)["time"];
    if (time > now) Step(d, time - now);
    return State(d);
}

// Lines 4, 12 and 14 win (two Symbol_11 each) on every machine; nothing else pays.
const json kThreeLines = json::array({
    Row({"Symbol_3", "Symbol_6", "Symbol_7", "Symbol_4", "Symbol_10"}),
    Row({"Symbol_9", "Symbol_11", "Symbol_7", "Symbol_11", "Symbol_10"}),
    Row({"Symbol_11", "Symbol_10", "Symbol_3", "Symbol_9", "Symbol_8"}),
});
// SevenSlots: four scatters and line 18 paying three Symbol_10 (50 line bets).
const json kFourScatters = json::array({
    Row({"Symbol_3", "Symbol_10", "SymbolScatter", "SymbolScatter", "Symbol_10"}),
    Row({"Symbol_5", "Symbol_8", "SymbolScatter", "Symbol_10", "SymbolScatter"}),
    Row({"Symbol_10", "Symbol_9", "Symbol_10", "Symbol_7", "Symbol_9"}),
});
// SevenSlots: line 8 pays three Symbol_4 (10 line bets).
const json kLineEight = json::array({
    Row({"Symbol_7", "Symbol_11", "Symbol_9", "Symbol_4", "Symbol_4"}),
    Row({"Symbol_4", "Symbol_8", "Symbol_5", "Symbol_11", "Symbol_5"}),
    Row({"Symbol_9", "Symbol_4", "Symbol_4", "Symbol_3", "Symbol_5"}),
});
// Five scatters and no paying line.
const json kFiveScatters = json::array({
    Row({"Symbol_5", "Symbol_10", "Symbol_6", "Symbol_9", "SymbolScatter"}),
    Row({"Symbol_5", "SymbolScatter", "Symbol_10", "Symbol_3", "Symbol_9"}),
    Row({"Symbol_5", "SymbolScatter", "Symbol_11", "SymbolScatter", "SymbolScatter"}),
});

constexpr const char* kSpin = "Canvas/BottomPanel/Spin";
constexpr double kReelsStop = 2.9;  // from the press to the last reel's stop
constexpr double kFrame = 1.0 / 60.0;

// Taps spin and returns the game time of the press.
double TapSpin(Driver& d) {
    const double t = State(d)["time"];
    Ok(d, {{"cmd", "tap"}, {"path", kSpin}});
    return t;
}

}  // namespace

// Normal play: each winning line is shown for 1.5 s with its overlay, then 0.5 s of nothing,
// line after line, and after the last the first again, until the next spin.
TEST(MachinePlayEndToEnd, ThreeLinesCycleOneAndAHalfSecondsOnHalfASecondOff) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "set"}, {"coins", 10000}, {"step", 1}});
    Ok(d, {{"cmd", "rig"}, {"window", kThreeLines}});
    const double t0 = TapSpin(d);
    const double evaluated = t0 + kReelsStop + kFrame;
    json s = StepTo(d, evaluated + 0.05);
    ASSERT_EQ(s["lines"], json::array({4, 12, 14}));

    struct Check {
        double at;   // seconds after the evaluation
        json shown;  // line on screen, null in a pause
    };
    const Check checks[] = {{0.1, 4},     {1.4, 4},     {1.6, nullptr}, {2.1, 12},     {3.4, 12}, {3.6, nullptr},
                            {4.1, 14},    {5.4, 14},    {5.6, nullptr}, {6.1, 4},      {7.6, nullptr}, {8.1, 12}};
    for (const Check& c : checks) {
        SCOPED_TRACE(c.at);
        s = StepTo(d, evaluated + c.at);
        EXPECT_EQ(s["lineShown"], c.shown);
        EXPECT_EQ(s["lines"], json::array({4, 12, 14}));
        const json overlay = Find(d, "Canvas/Reels/Line");
        if (c.shown.is_null()) {
            EXPECT_EQ(overlay["alpha"], 0.0);
        } else {
            EXPECT_EQ(overlay["alpha"], 1.0);
            EXPECT_EQ(overlay["sprite"], "line_" + std::to_string(c.shown.get<int>()));
        }
    }
    // The next spin ends the presentation.
    Ok(d, {{"cmd", "key"}, {"key", "space"}});
    s = State(d);
    EXPECT_EQ(s["lines"], json::array());
    EXPECT_EQ(Find(d, "Canvas/Reels/Line")["alpha"], 0.0);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// During a free game each line is shown once for 0.75 s with 0.25 s pauses, and the next free
// spin starts 1 s x the number of lines after the evaluation.
TEST(MachinePlayEndToEnd, FreeGameShowsEachLineOnceAndSpinsThreeSecondsLater) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "set"}, {"coins", 0}, {"step", 1}});
    Ok(d, {{"cmd", "rig"}, {"windows", json::array({kThreeLines, kNoWin})}});
    const double start = Ok(d, {{"cmd", "freegame"}, {"spins", 2}, {"multiplier", 1}})["state"]["time"];
    json s = State(d);
    EXPECT_EQ(s["freeGame"], true);
    EXPECT_EQ(s["freeSpins"], 2);
    EXPECT_EQ(Find(d, kSpin)["interactable"], false);

    s = StepTo(d, start + 1.0 + 2 * kFrame);
    EXPECT_EQ(s["spinning"], true) << "the first free spin starts 1 s after the free game";
    EXPECT_EQ(s["freeSpins"], 1);
    EXPECT_EQ(s["coins"], 0) << "free spins cost nothing";
    const double evaluated = start + 1.0 + kReelsStop + 2 * kFrame;
    const struct {
        double at;
        json shown;
    } checks[] = {{0.05, 4}, {0.7, 4}, {0.8, nullptr}, {1.05, 12}, {1.7, 12}, {1.8, nullptr}, {2.05, 14}, {2.7, 14},
                  {2.8, nullptr}};
    for (const auto& c : checks) {
        SCOPED_TRACE(c.at);
        s = StepTo(d, evaluated + c.at);
        EXPECT_EQ(s["lineShown"], c.shown);
        EXPECT_EQ(s["spinning"], false);
    }
    s = StepTo(d, evaluated + 3.1);
    EXPECT_EQ(s["spinning"], true) << "the next free spin follows the last line";
    EXPECT_EQ(s["freeSpins"], 0);
    EXPECT_EQ(s["lines"], json::array());
    const float lineBet = static_cast<float>(s["totalBet"].get<int>() / 20);
    EXPECT_FLOAT_EQ(s["freeGameWin"].get<float>(), 3 * 10 * lineBet) << "three lines of two Symbol_11";
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// Holding the spin button: 1.0 s is an ordinary spin; 1.2 s switches auto-spin on at 1.1 s and
// spins while the finger is down; a press during auto-spin switches it off.
TEST(MachinePlayEndToEnd, HoldingSpinSwitchesAutoSpinOnAndAPressSwitchesItOff) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    Ok(d, {{"cmd", "set"}, {"coins", 100000}, {"step", 1}});
    Ok(d, {{"cmd", "rig"}, {"windows", json::array({kNoWin, kNoWin, kNoWin, kNoWin, kNoWin, kNoWin})}});

    Ok(d, {{"cmd", "press"}, {"path", kSpin}});
    Step(d, 1.0);
    EXPECT_EQ(State(d)["spinning"], false);
    Ok(d, {{"cmd", "release"}, {"path", kSpin}});
    json s = State(d);
    EXPECT_EQ(s["autoSpin"], false);
    EXPECT_EQ(s["spinning"], true) << "the release's click spins once";
    Step(d, kReelsStop + 0.1);
    ASSERT_EQ(State(d)["spinning"], false);
    EXPECT_EQ(Find(d, kSpin)["sprite"], "button_spin");

    const double pressed = State(d)["time"];
    Ok(d, {{"cmd", "press"}, {"path", kSpin}});
    s = StepTo(d, pressed + 1.05);
    EXPECT_EQ(s["autoSpin"], false);
    EXPECT_EQ(s["spinning"], false);
    s = StepTo(d, pressed + 1.12);
    EXPECT_EQ(s["autoSpin"], true) << "switched on at the 1.1 s mark";
    EXPECT_EQ(s["spinning"], true);
    EXPECT_EQ(Find(d, kSpin)["sprite"], "button_stop") << "the auto-spin look, pressed";
    StepTo(d, pressed + 1.2);
    Ok(d, {{"cmd", "release"}, {"path", kSpin}});
    EXPECT_EQ(State(d)["autoSpin"], true);
    const double coins = State(d)["coins"];

    // Spins chain on their own: the next starts as soon as one shows no win.
    Step(d, kReelsStop + 0.1);
    s = State(d);
    EXPECT_EQ(s["spinning"], true);
    EXPECT_LT(s["coins"].get<double>(), coins) << "every auto spin is paid";
    EXPECT_EQ(Find(d, kSpin)["interactable"], true) << "the button stays pressable during auto-spin";

    // A press switches auto-spin off at once; the running spin finishes and nothing follows.
    Ok(d, {{"cmd", "press"}, {"path", kSpin}});
    s = State(d);
    EXPECT_EQ(s["autoSpin"], false);
    EXPECT_EQ(Find(d, kSpin)["sprite"], "button_spin_pressed") << "the normal look, pressed";
    Ok(d, {{"cmd", "release"}, {"path", kSpin}});
    EXPECT_EQ(Find(d, kSpin)["sprite"], "button_spin");
    Step(d, kReelsStop + 0.5);
    s = State(d);
    EXPECT_EQ(s["spinning"], false);
    EXPECT_EQ(s["autoSpin"], false);
    Step(d, 1.0);
    EXPECT_EQ(State(d)["spinning"], false);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// SevenSlots: four scatters grant 12 free spins at multiplier 3 and 2500 coins. Collect banks the
// held line win first, then the coins; a free spin's win counts three times; five scatters in a
// free spin start nothing; the total alert pays the free game's total at the end.
TEST(MachinePlayEndToEnd, SevenSlotsBonusFreeGameAndTotalAlert) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "SevenSlots"}});
    Ok(d, {{"cmd", "set"}, {"coins", 10000}, {"step", 1}});
    json windows = json::array({kFourScatters, kLineEight, kFiveScatters});
    for (int i = 0; i < 10; ++i) windows.push_back(kNoWin);
    Ok(d, {{"cmd", "rig"}, {"windows", windows}});
    TapSpin(d);
    Step(d, kReelsStop + 0.1);
    json s = State(d);
    const int totalBet = s["totalBet"];
    const float lineBet = static_cast<float>(totalBet / 20);
    ASSERT_EQ(s["lines"], json::array({0, 18}));
    EXPECT_FLOAT_EQ(s["win"].get<float>(), 35 * lineBet);
    ASSERT_EQ(s["alert"], json({{"name", "BonusAlert"}, {"reward", 2500}}));
    EXPECT_EQ(s["autoSpin"], false);
    const std::string board = "Canvas/Alerts/BonusAlert/Content/Board/Panel/";
    EXPECT_EQ(Find(d, board + "FreeSpins/Text")["text"], "12");
    EXPECT_EQ(Find(d, board + "Multiplier/Text")["text"], "X3");
    // Space is the alert's while it is open: the machine under it does not spin.
    const float coinsUnderAlert = s["coins"].get<float>();
    EXPECT_EQ(Ok(d, {{"cmd", "key"}, {"key", "space"}})["handled"], true);
    EXPECT_EQ(State(d)["spinning"], false);
    EXPECT_FLOAT_EQ(State(d)["coins"].get<float>(), coinsUnderAlert);
    Step(d, 1.6);
    EXPECT_EQ(Find(d, board + "Reward")["text"], "<sprite=0> $2.50K") << "the coins have counted up";

    const float before = static_cast<float>(slots_test::ShownCoins(s));
    EXPECT_FLOAT_EQ(before, 10000.0f - static_cast<float>(totalBet));
    EXPECT_EQ(s["heldCoins"], 2500) << "the bonus's coins are banked as it is won";
    Ok(d, {{"cmd", "tap"}, {"path", board + "Layout/Collect"}});
    s = State(d);
    EXPECT_FLOAT_EQ(s["coins"].get<float>(), before + 35 * lineBet + 2500.0f);
    EXPECT_EQ(s["win"], 0);
    EXPECT_EQ(s["freeGame"], true);
    EXPECT_EQ(s["freeSpins"], 12);
    EXPECT_EQ(s["multiplier"], 3);
    EXPECT_EQ(Find(d, "Canvas/Pages/Content/FreeGame/Bet")["text"], CSUtilities::FormatNumber(static_cast<float>(totalBet)));
    // A second tap during the fade pays nothing more.
    Ok(d, {{"cmd", "tap"}, {"path", board + "Layout/Collect"}});
    EXPECT_FLOAT_EQ(State(d)["coins"].get<float>(), before + 35 * lineBet + 2500.0f);

    // First free spin: line 8 wins 8 line bets, counted three times.
    Step(d, 1.0 + kReelsStop + 0.1);
    s = State(d);
    EXPECT_EQ(s["freeSpins"], 11);
    EXPECT_EQ(s["lines"], json::array({8}));
    EXPECT_FLOAT_EQ(s["freeGameWin"].get<float>(), 3 * 8 * lineBet);
    EXPECT_EQ(s["win"], 0) << "free-spin wins go to the free-game panel";
    // Second: five scatters start nothing and pay nothing; with no result the third free spin
    // follows at once.
    Step(d, 1.0 + kReelsStop);
    s = State(d);
    EXPECT_EQ(s["window"], kFiveScatters);
    EXPECT_EQ(s["freeSpins"], 9);
    EXPECT_EQ(s["spinning"], true);
    EXPECT_EQ(s["lines"], json::array());
    EXPECT_EQ(s["alert"], nullptr);
    EXPECT_FLOAT_EQ(s["freeGameWin"].get<float>(), 3 * 8 * lineBet);
    // The remaining spins follow one another; then the total alert.
    const float banked = static_cast<float>(slots_test::ShownCoins(s));
    EXPECT_FLOAT_EQ(s["heldCoins"].get<float>(), 3 * 8 * lineBet) << "each free spin's win is banked at once";
    Step(d, 10 * (kReelsStop + 0.1));
    s = State(d);
    EXPECT_EQ(s["freeGame"], false);
    EXPECT_EQ(s["freeSpins"], 0);
    ASSERT_EQ(s["alert"], json({{"name", "TotalWinAlert"}, {"reward", 3 * 8 * lineBet}}));
    EXPECT_EQ(Find(d, kSpin)["interactable"], true);
    Step(d, 1.6);
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/Alerts/TotalWinAlert/Content/Board/Panel/Layout/Collect"}});
    EXPECT_FLOAT_EQ(State(d)["coins"].get<float>(), banked + 3 * 8 * lineBet);
    Step(d, 0.5);
    EXPECT_EQ(State(d)["alert"], nullptr);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

TEST(MachinePlayEndToEnd, AFreeGameWithoutAWinEndsWithoutATotalAlert) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    Ok(d, {{"cmd", "rig"}, {"windows", json::array({kNoWin, kNoWin})}});
    Ok(d, {{"cmd", "freegame"}, {"spins", 2}, {"multiplier", 2}});
    Step(d, 1.0 + 2 * (kReelsStop + 0.1));
    const json s = State(d);
    EXPECT_EQ(s["freeGame"], false);
    EXPECT_EQ(s["alert"], nullptr);
    EXPECT_EQ(s["freeGameWin"], 0);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// LuckyFarm with expanding wilds on: the wild in row 0 of column 3 trades places with the row-2
// tile, grows over the column, and the column pays as three wilds; the free game's end switches
// expanding wilds off.
TEST(MachinePlayEndToEnd, ExpandingWildSlidesGrowsAndPaysAsAWildColumn) {
    const json window = json::array({
        Row({"Symbol_3", "Symbol_3", "Symbol_3", "SymbolWild", "Symbol_9"}),
        Row({"Symbol_4", "Symbol_4", "Symbol_4", "Symbol_10", "Symbol_8"}),
        Row({"Symbol_5", "Symbol_5", "Symbol_5", "Symbol_11", "Symbol_7"}),
    });
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "set"}, {"step", 1}, {"expandWild", true}});
    Ok(d, {{"cmd", "rig"}, {"window", window}});
    const double start = Ok(d, {{"cmd", "freegame"}, {"spins", 1}, {"multiplier", 1}})["state"]["time"];
    const double stopped = start + 1.0 + kReelsStop + 2 * kFrame;
    json s = StepTo(d, stopped + 0.02);
    ASSERT_EQ(s["spinning"], false);
    EXPECT_EQ(s["window"][2][3], "SymbolWild") << "the wild has taken row 2";
    EXPECT_EQ(s["window"][0][3], "Symbol_11") << "the row-2 tile has taken row 0";
    EXPECT_EQ(s["window"][1][3], "Symbol_10");
    EXPECT_EQ(s["enable"], false) << "the evaluation waits for the wild";
    // The slide: the wild tile (made for row 0) moves up to the row-2 place.
    const std::string wild = "Canvas/Reels/Reel3/Symbol0";
    const double y0 = Find(d, wild)["rect"][1];
    s = StepTo(d, stopped + 0.15);
    EXPECT_LT(Find(d, wild)["rect"][1].get<double>(), y0) << "sliding up (screen y grows down)";

    // Once grown, the column is three wilds, and the evaluation pays the lines through it.
    s = StepTo(d, stopped + 2.0);
    EXPECT_EQ(s["window"][0][3], "SymbolWild");
    EXPECT_EQ(s["window"][1][3], "SymbolWild");
    EXPECT_EQ(s["window"][2][3], "SymbolWild");
    EXPECT_EQ(Find(d, wild)["sprite"].get<std::string>().rfind("stay_", 0), 0u) << "the grown wild plays its stay";
    EXPECT_EQ(s["lines"], json::array({1, 2, 3}));
    const float lineBet = static_cast<float>(s["totalBet"].get<int>() / 20);
    // Four Symbol_4, four Symbol_5, four Symbol_3 (25 + 30 + 20 line bets); unexpanded they
    // would pay 5 + 10 + 20.
    EXPECT_FLOAT_EQ(s["freeGameWin"].get<float>(), 75 * lineBet);

    Step(d, 3.5);
    s = State(d);
    EXPECT_EQ(s["freeGame"], false);
    EXPECT_EQ(s["expandWild"], false);
    EXPECT_EQ(s["alert"], json({{"name", "TotalWinAlert"}, {"reward", 75 * lineBet}}));
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// Reaching level 3 shows the level alert counting to 3960; Double after a watched video makes it
// 7920, and Collect pays that.
TEST(MachinePlayEndToEnd, LevelThreeAlertCountsTo3960AndDoublePaysTwice) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "ads"}, {"fill", 1}});
    // Level 2 ends at (30 + 30 x 0.5)^2 = 2025 experience; one spin of 40 passes it.
    Ok(d, {{"cmd", "set"}, {"coins", 1000}, {"step", 1}, {"level", 2}, {"xp", 2000}});
    Ok(d, {{"cmd", "rig"}, {"window", kNoWin}});
    TapSpin(d);
    Step(d, 0.9);
    EXPECT_EQ(State(d)["alert"], nullptr) << "the bar replays the gain first";
    Step(d, 0.2);
    json s = State(d);
    EXPECT_EQ(s["level"], 3);
    ASSERT_EQ(s["alert"], json({{"name", "LevelUpAlert"}, {"reward", 3960}}));
    const std::string panel = "Canvas/Alerts/LevelUpAlert/Content/Board/Panel/";
    EXPECT_EQ(Find(d, panel + "Level")["text"], "3");
    Step(d, 1.6);
    EXPECT_EQ(Find(d, panel + "Reward")["text"], "<sprite=0> $3.96K");
    EXPECT_EQ(Find(d, panel + "Layout/Double")["active"], true);
    EXPECT_EQ(Find(d, panel + "Layout/Share")["active"], false);

    Ok(d, {{"cmd", "tap"}, {"path", panel + "Layout/Double"}});
    Step(d, 0.1);
    EXPECT_EQ(State(d)["ads"]["showing"], "rewarded");
    Ok(d, {{"cmd", "ad_close"}, {"watched", true}});
    s = State(d);
    EXPECT_EQ(s["alert"]["reward"], 7920);
    EXPECT_EQ(Find(d, panel + "Layout/Double")["active"], false) << "Double is offered once";
    Step(d, 1.1);
    EXPECT_EQ(Find(d, panel + "Reward")["text"], "<sprite=0> $7.92K");
    const json collect = Find(d, panel + "Layout/Collect")["rect"];
    const json board = Find(d, panel.substr(0, panel.size() - 1))["rect"];
    EXPECT_NEAR(collect[0].get<float>() + collect[2].get<float>() / 2, board[0].get<float>() + board[2].get<float>() / 2, 1.0f)
        << "Collect, alone, stands in the middle of the board";
    const float coins = static_cast<float>(slots_test::ShownCoins(s));
    EXPECT_EQ(s["heldCoins"], 7920) << "the reward and its doubling are banked as they are won";
    Ok(d, {{"cmd", "tap"}, {"path", panel + "Layout/Collect"}});
    EXPECT_FLOAT_EQ(State(d)["coins"].get<float>(), coins + 7920.0f);
    Step(d, 0.5);
    EXPECT_EQ(State(d)["alert"], nullptr);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}
