#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::Ok;
using slots_test::State;
using slots_test::commands::Step;

namespace {

void Tap(Driver& d, const std::string& path) { Ok(d, {{"cmd", "tap"}, {"path", path}}); }

const std::string kStart = "Canvas/Alerts/BonusStartAlert/Content/Board/Panel/Layout/Start";
const std::string kSpin = "Canvas/MillGame/Spin";
const std::string kBoard = "Canvas/MillWinAlert/Content/Board/Panel";

// A window with `scatters` scatters in the bottom row and nothing else that pays.
json ScatterWindow(int scatters) {
    json bottom = json::array();
    const char* fill[] = {"Symbol_3", "Symbol_4", "Symbol_5", "Symbol_6", "Symbol_7"};
    for (int c = 0; c < 5; ++c) bottom.push_back(c < scatters ? "SymbolScatter" : fill[c]);
    return {bottom,
            {"Symbol_5", "Symbol_6", "Symbol_7", "Symbol_8", "Symbol_9"},
            {"Symbol_9", "Symbol_8", "Symbol_4", "Symbol_10", "Symbol_11"}};
}

// LuckyFarm with 5000 coins, a spin with `scatters` scatters and the start alert's button: the
// mill game is open. Returns its state.
json OpenMill(Driver& d, int scatters) {
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "set"}, {"coins", 5000}});
    Ok(d, {{"cmd", "rig"}, {"window", ScatterWindow(scatters)}});
    Tap(d, "Canvas/BottomPanel/Spin");
    Step(d, 6.0);
    json s = State(d);
    EXPECT_EQ(s["alert"].value("name", ""), "BonusStartAlert") << s.dump();
    EXPECT_FALSE(s.contains("mill"));
    Tap(d, kStart);
    Step(d, 1.0);
    return State(d);
}

// One turn stopping on `slot`; returns the mill's state once it has scored.
json Turn(Driver& d, int slot) {
    Ok(d, {{"cmd", "rig_mill"}, {"slot", slot}});
    Tap(d, kSpin);
    Step(d, 3.1);
    json s = State(d);
    EXPECT_TRUE(s.contains("mill")) << s.dump();
    return s["mill"];
}

json Won(const std::vector<std::pair<int, const char*>>& slots) {
    json won = json::array();
    for (auto [slot, type] : slots) won.push_back({{"slot", slot}, {"type", type}});
    return won;
}

std::string Text(Driver& d, const std::string& path) {
    return Ok(d, {{"cmd", "find"}, {"path", path}})["object"].value("text", "");
}

}  // namespace

// Five scatters: 5 mill spins, one arrow, 10 free spins. Three stops on the arrow slot bring the
// arrows to four (each arrow won also lets the next position score in that stop); four arrows
// then score s, s + 3, s + 6 and s + 9 past the last slot. The expanding wild won there is on
// for the free game the win alert starts.
TEST(MillEndToEnd, FourArrowsScoreThreeSlotsApartAndExpandWildCarriesIntoTheFreeGame) {
    Driver d;
    json mill = OpenMill(d, 5)["mill"];
    EXPECT_EQ(mill["millSpins"], 5);
    EXPECT_EQ(mill["millArrows"], 0);
    EXPECT_EQ(mill["arrows"], 1);
    EXPECT_EQ(mill["freeSpins"], 10);
    EXPECT_EQ(mill["multiplier"], 1);
    EXPECT_EQ(mill["slots"], 12);
    EXPECT_EQ(Text(d, "Canvas/MillGame/Totals/MillArrows/Text"), "Mill \nArrows: 1");

    // A press while the mill turns does nothing.
    Ok(d, {{"cmd", "rig_mill"}, {"slot", 3}});
    Tap(d, kSpin);
    Step(d, 1.0);
    Tap(d, kSpin);
    Ok(d, {{"cmd", "screenshot"}, {"file", (d.dir() / "mill.png").string()}});
    EXPECT_EQ(slots_test::PngSize(d.dir() / "mill.png"), (std::pair<int, int>{1080, 1920}));
    json s = State(d);
    EXPECT_EQ(s["mill"]["running"], true);
    EXPECT_EQ(s["mill"]["millSpins"], 4);
    Step(d, 2.1);
    mill = State(d)["mill"];
    EXPECT_EQ(mill["won"], Won({{3, "MillArrow_1"}, {6, "FreeSpins_5"}}));
    EXPECT_EQ(mill["arrows"], 2);

    mill = Turn(d, 3);
    EXPECT_EQ(mill["won"], Won({{3, "MillArrow_1"}, {6, "FreeSpins_5"}, {9, "Multiplier_1"}}));
    mill = Turn(d, 3);
    EXPECT_EQ(mill["won"], Won({{3, "MillArrow_1"}, {6, "FreeSpins_5"}, {9, "Multiplier_1"}, {0, "Coins_500"}}));
    EXPECT_EQ(mill["arrows"], 4);
    EXPECT_EQ(mill["millArrows"], 3);
    EXPECT_EQ(Text(d, "Canvas/MillGame/Totals/MillArrows/Text"), "Mill \nArrows: 4");

    mill = Turn(d, 10);
    EXPECT_EQ(mill["won"], Won({{10, "ExpandWild"}, {1, "Coins_1000"}, {4, "Multiplier_1"}, {7, "MillSpins_1"}}));
    EXPECT_EQ(mill["millSpins"], 2);  // five, four spent, one won
    EXPECT_EQ(mill["expandWild"], true);
    EXPECT_EQ(mill["coins"], 1500);
    EXPECT_EQ(mill["freeSpins"], 25);
    EXPECT_EQ(mill["multiplier"], 4);  // 1, then 1 + 1 + 1

    // All arrows in play: an arrow under one of them adds nothing.
    mill = Turn(d, 0);
    EXPECT_EQ(mill["won"], Won({{0, "Coins_500"}, {3, "MillArrow_1"}, {6, "FreeSpins_5"}, {9, "Multiplier_1"}}));
    mill = Turn(d, 11);
    EXPECT_EQ(mill["won"], Won({{11, "FreeSpins_5"}, {2, "FreeSpins_2"}, {5, "FreeSpins_2"}, {8, "Coins_500"}}));
    EXPECT_EQ(mill["millSpins"], 0);
    EXPECT_EQ(mill["ending"], true);

    Step(d, 1.0 + 0.5 + 1.0 + 1.1);
    s = State(d);
    EXPECT_FALSE(s.contains("mill")) << "the window has closed";
    EXPECT_EQ(s["alert"]["name"], "MillWinAlert");
    EXPECT_EQ(s["alert"]["reward"], 2500.0);
    EXPECT_EQ(Text(d, kBoard + "/FreeSpins/Text"), "39");  // 10 + 5 + 5 + 5 + 5 + 5 + 2 + 2
    EXPECT_EQ(Text(d, kBoard + "/Multiplier/Text"), "X5");
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", kBoard + "/ExpandWild"}})["object"]["active"], true);
    const double bank = slots_test::ShownCoins(s);

    // The first free spin: a wild in the middle reel's bottom row grows over its reel.
    Ok(d, {{"cmd", "rig"},
           {"window", json::array({json::array({"Symbol_3", "Symbol_3", "SymbolWild", "Symbol_9", "Symbol_10"}),
                                   json::array({"Symbol_4", "Symbol_5", "Symbol_8", "Symbol_10", "Symbol_11"}),
                                   json::array({"Symbol_6", "Symbol_7", "Symbol_9", "Symbol_11", "Symbol_4"})})}});
    Tap(d, kBoard + "/Layout/Collect");
    s = State(d);
    EXPECT_EQ(s["freeGame"], true);
    EXPECT_EQ(s["freeSpins"], 39);
    EXPECT_EQ(s["multiplier"], 5);
    EXPECT_EQ(s["expandWild"], true);
    Step(d, 1.2);
    EXPECT_DOUBLE_EQ(State(d)["coins"].get<double>(), bank + 2500.0);
    // The spin starts 1 s after the collect and stops 2.9 s later; then the wild slides to the
    // top row and grows over its reel.
    Step(d, 4.8);
    s = State(d);
    EXPECT_EQ(s["freeSpins"], 38);
    EXPECT_EQ(s["window"][0][2], "SymbolWild");
    EXPECT_EQ(s["window"][1][2], "SymbolWild");
    EXPECT_EQ(s["window"][2][2], "SymbolWild");
}

// Three scatters: 3 mill spins. One arrow over an arrow slot also scores the slot 3 on; a mill
// spin won on the last spin lets the player spin once more; after the last spin a press does
// nothing, and the win alert pays the coins.
TEST(MillEndToEnd, AnArrowScoresOneMoreSlotAndAMillSpinOnTheLastSpinGrantsOneMore) {
    Driver d;
    json mill = OpenMill(d, 3)["mill"];
    EXPECT_EQ(mill["millSpins"], 3);
    EXPECT_EQ(mill["arrows"], 1);
    EXPECT_EQ(mill["freeSpins"], 5);

    mill = Turn(d, 3);
    EXPECT_EQ(mill["won"], Won({{3, "MillArrow_1"}, {6, "FreeSpins_5"}}));
    EXPECT_EQ(mill["arrows"], 2);
    mill = Turn(d, 1);
    EXPECT_EQ(mill["won"], Won({{1, "Coins_1000"}, {4, "Multiplier_1"}}));
    EXPECT_EQ(mill["millSpins"], 1);

    mill = Turn(d, 7);
    EXPECT_EQ(mill["won"], Won({{7, "MillSpins_1"}, {10, "ExpandWild"}}));
    EXPECT_EQ(mill["millSpins"], 1);
    EXPECT_EQ(mill["ending"], false);
    Step(d, 2.0);
    json s = State(d);
    EXPECT_TRUE(s.contains("mill"));
    EXPECT_TRUE(s["alert"].is_null());

    mill = Turn(d, 0);
    EXPECT_EQ(mill["won"], Won({{0, "Coins_500"}, {3, "MillArrow_1"}, {6, "FreeSpins_5"}}));
    EXPECT_EQ(mill["millSpins"], 0);
    EXPECT_EQ(mill["arrows"], 3);
    Ok(d, {{"cmd", "rig_mill"}, {"slot", 2}});
    Tap(d, kSpin);
    s = State(d);
    EXPECT_EQ(s["mill"]["running"], false);
    EXPECT_EQ(s["mill"]["coins"], 1500);

    Step(d, 1.0 + 0.5 + 1.0 + 1.1);
    s = State(d);
    EXPECT_EQ(s["alert"]["name"], "MillWinAlert");
    EXPECT_EQ(s["alert"]["reward"], 1500.0);
    EXPECT_EQ(s["heldCoins"], 1500.0) << "the mill's coins are banked as it ends";
    const double bank = slots_test::ShownCoins(s);
    Tap(d, kBoard + "/Layout/Collect");
    s = State(d);
    EXPECT_EQ(s["freeGame"], true);
    EXPECT_EQ(s["freeSpins"], 15);
    EXPECT_EQ(s["multiplier"], 2);
    Step(d, 1.2);
    EXPECT_DOUBLE_EQ(State(d)["coins"].get<double>(), bank + 1500.0);
}

TEST(MillEndToEnd, RigMillRefusesSlotsTheMillDoesNotHave) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    for (const json& slot : {json(12), json(-1), json(1.5), json("3")}) {
        const json a = d.Send({{"cmd", "rig_mill"}, {"slot", slot}});
        EXPECT_EQ(a.value("ok", true), false) << slot.dump();
        EXPECT_NE(a.value("error", "").find("0 to 11"), std::string::npos) << a.dump();
    }
    EXPECT_EQ(Ok(d, {{"cmd", "rig_mill"}, {"slots", {0, 11}}})["pending"], 2);
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    EXPECT_EQ(d.Send({{"cmd", "rig_mill"}, {"slot", 0}}).value("error", ""), "no mill game is loaded");
}

// A game whose multiplier stays at its starting X1 lists no multiplier: the free spins stand
// alone in the middle of the board.
TEST(MillEndToEnd, AGameLeftAtX1ListsNoMultiplierAndCentresItsFreeSpins) {
    Driver d;
    OpenMill(d, 3);
    for (int turn = 0; turn < 3; ++turn) Turn(d, 0);
    Step(d, 1.0 + 0.5 + 1.0 + 1.1);
    const json s = State(d);
    ASSERT_EQ(s["alert"]["name"], "MillWinAlert") << s.dump();
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", kBoard + "/Multiplier"}})["object"]["active"], false);
    const json spins = Ok(d, {{"cmd", "find"}, {"path", kBoard + "/FreeSpins"}})["object"];
    const json board = Ok(d, {{"cmd", "find"}, {"path", kBoard}})["object"]["rect"];
    EXPECT_EQ(spins["active"], true);
    EXPECT_NEAR(spins["rect"][0].get<float>() + spins["rect"][2].get<float>() / 2,
                board[0].get<float>() + board[2].get<float>() / 2, 1.0f);
}
