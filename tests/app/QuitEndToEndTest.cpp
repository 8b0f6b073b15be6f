// Quitting through the automation driver, headless: every orderly end of the game (the driver's
// quit, the end of its input, SIGINT, SIGTERM) banks what leaving for the lobby banks, pays the
// win of a spin still rolling, and what Collect would pay in a reward alert (on screen or
// waiting its turn) or the gamble; a stake still riding on a deal is lost.
// The next start finds the coins saved.
#include <signal.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::kNoWin;
using slots_test::Ok;
using slots_test::Row;
using slots_test::State;

namespace {

constexpr const char* kSpin = "Canvas/BottomPanel/Spin";

// Lines 4, 12 and 14 win on every machine.
const json kThreeLines = json::array({
    Row({"Symbol_3", "Symbol_6", "Symbol_7", "Symbol_4", "Symbol_10"}),
    Row({"Symbol_9", "Symbol_11", "Symbol_7", "Symbol_11", "Symbol_10"}),
    Row({"Symbol_11", "Symbol_10", "Symbol_3", "Symbol_9", "Symbol_8"}),
});

json Step(Driver& d, double seconds) {
    Ok(d, {{"cmd", "step"}, {"seconds", seconds}});
    return State(d);
}

enum class Quit { Command, EndOfInput, Interrupt, Terminate };

const char* Name(Quit q) {
    switch (q) {
        case Quit::Command: return "the driver's quit";
        case Quit::EndOfInput: return "end of input";
        case Quit::Interrupt: return "SIGINT";
        case Quit::Terminate: return "SIGTERM";
    }
    return "";
}

// Ends the session as `how` says; the game must exit on its own with code 0.
void End(Driver& d, Quit how) {
    switch (how) {
        case Quit::Command: Ok(d, {{"cmd", "quit"}}); break;
        case Quit::EndOfInput: break;
        case Quit::Interrupt: ASSERT_EQ(kill(d.pid(), SIGINT), 0); break;
        case Quit::Terminate: ASSERT_EQ(kill(d.pid(), SIGTERM), 0); break;
    }
    EXPECT_EQ(d.Finish(), 0) << d.stderrText();
}

// Coins saved in `data`, as the next start reads them.
double SavedCoins(const std::string& data) {
    Driver next({"--data-dir", data});
    const json state = State(next);
    EXPECT_TRUE(state.is_object()) << "the next start did not answer\n" << next.stderrText();
    const double coins = state.is_object() ? state.value("coins", 0.0) : -1.0;
    Ok(next, {{"cmd", "quit"}});
    EXPECT_EQ(next.Finish(), 0);
    return coins;
}

// A spin's win held in the WIN box: 3 lines of 2 x Symbol_11 on Zombieland's smallest bet.
double HoldASpinsWin(Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    Ok(d, {{"cmd", "set"}, {"coins", 1000}, {"step", 1}});
    Ok(d, {{"cmd", "rig"}, {"window", kThreeLines}});
    Ok(d, {{"cmd", "tap"}, {"path", kSpin}});
    const json s = Step(d, 3.5);
    EXPECT_EQ(s["spinning"], false);
    EXPECT_GT(s["win"].get<double>(), 0.0);
    return s["coins"].get<double>() + s["win"].get<double>();
}

// A LuckyFarm free game of two spins ended with its total alert up, not collected.
double HoldAFreeGameTotal(Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "set"}, {"coins", 0}, {"step", 1}});
    Ok(d, {{"cmd", "rig"}, {"windows", json::array({kThreeLines, kNoWin})}});
    Ok(d, {{"cmd", "freegame"}, {"spins", 2}});
    const json s = Step(d, 15.0);
    EXPECT_EQ(s["freeGame"], false);
    EXPECT_EQ(s["alert"]["name"], "TotalWinAlert");
    EXPECT_GT(s["alert"]["reward"].get<double>(), 0.0);
    return slots_test::ShownCoins(s) + s["alert"]["reward"].get<double>();
}

// Between two free spins: the total so far (leaving for the lobby banks it too).
double HoldARunningFreeGame(Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "set"}, {"coins", 0}, {"step", 1}});
    Ok(d, {{"cmd", "rig"}, {"windows", json::array({kThreeLines, kNoWin})}});
    Ok(d, {{"cmd", "freegame"}, {"spins", 2}});
    const json s = Step(d, 1.0 + 2.9 + 0.5);
    EXPECT_EQ(s["freeGame"], true);
    EXPECT_GT(s["freeGameWin"].get<double>(), 0.0);
    return slots_test::ShownCoins(s) + s["freeGameWin"].get<double>();
}

// The level-up alert for level 3 (3960 coins) up, not collected.
double HoldALevelReward(Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "set"}, {"coins", 1000}, {"step", 1}, {"level", 2}, {"xp", 2000}});
    Ok(d, {{"cmd", "rig"}, {"window", kNoWin}});
    Ok(d, {{"cmd", "tap"}, {"path", kSpin}});
    const json s = Step(d, 3.5);
    EXPECT_EQ(s["alert"], json({{"name", "LevelUpAlert"}, {"reward", 3960}}));
    return slots_test::ShownCoins(s) + 3960.0;
}

// A spin charged and still rolling: its window was drawn as it started, so quitting pays its
// win. The first spin of the same window, played out, says what the win is.
double HoldASpinUnderWay(Driver& d) {
    const double afterFirst = HoldASpinsWin(d);
    const double win = State(d)["win"].get<double>();
    Ok(d, {{"cmd", "rig"}, {"window", kThreeLines}});
    Ok(d, {{"cmd", "tap"}, {"path", kSpin}});
    const json s = Step(d, 1.0);
    EXPECT_EQ(s["spinning"], true);
    EXPECT_EQ(s["win"], 0) << "the first spin's win is banked as the second starts";
    EXPECT_EQ(s["coins"].get<double>(), afterFirst - s["totalBet"].get<double>());
    return s["coins"].get<double>() + win;
}

// SevenSlots: one spin reaches level 3 and shows four scatters. The level's alert comes up first;
// the bonus's alert (2500 coins) waits its turn behind it; the line win of 35 line bets is held.
double HoldAQueuedAlert(Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "SevenSlots"}});
    Ok(d, {{"cmd", "set"}, {"coins", 10000}, {"step", 1}, {"level", 2}, {"xp", 2000}});
    const json fourScatters = json::array({
        Row({"Symbol_3", "Symbol_10", "SymbolScatter", "SymbolScatter", "Symbol_10"}),
        Row({"Symbol_5", "Symbol_8", "SymbolScatter", "Symbol_10", "SymbolScatter"}),
        Row({"Symbol_10", "Symbol_9", "Symbol_10", "Symbol_7", "Symbol_9"}),
    });
    Ok(d, {{"cmd", "rig"}, {"window", fourScatters}});
    Ok(d, {{"cmd", "tap"}, {"path", kSpin}});
    const json s = Step(d, 3.5);
    EXPECT_EQ(s["spinning"], false);
    EXPECT_EQ(s["alert"], json({{"name", "LevelUpAlert"}, {"reward", 3960}}));
    EXPECT_EQ(slots_test::Find(d, "Canvas/Alerts/BonusAlert")["alpha"], 0.0) << "waiting its turn";
    const double totalBet = s["totalBet"];
    EXPECT_EQ(s["win"].get<double>(), 35 * (totalBet / 20));
    return 10000 - totalBet + 35 * (totalBet / 20) + 3960 + 2500;
}

json Card(const char* suit, const char* rank) { return {{"suit", suit}, {"rank", rank}}; }

// The held win of 150 staked on Zombieland's card gamble against a Seven; card 1 (Heart Eight)
// wins, card 3 (Diamond Two) loses. Returns the coins before the stake.
double OpenTheGamble(Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    const json s = Ok(d, {{"cmd", "set"}, {"coins", 1000}, {"win", 150}})["state"];
    for (int i = 0; i < 2; ++i)
        Ok(d, {{"cmd", "rig_cards"},
               {"dealer", Card("Club", "Seven")},
               {"cards", json::array({Card("Heart", "Eight"), Card("Spade", "Seven"), Card("Diamond", "Two"),
                                      Card("Club", "Ace")})}});
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/GambleButton"}});
    EXPECT_EQ(Step(d, 0.6 + 1.6)["gamble"]["pickable"], true);
    return s["coins"];
}
constexpr const char* kCards = "Canvas/Gamble/Window/Cards/Content/Card";

// Before a pick the stake rides on the deal: quitting pays nothing for it.
double StakeOnTheGamble(Driver& d) { return OpenTheGamble(d); }

// A won deal: Collect would pay 300 now, and 600 once the next deal has been won.
double WinADealOnTheGamble(Driver& d) {
    const double coins = OpenTheGamble(d);
    Ok(d, {{"cmd", "tap"}, {"path", kCards + std::string("1")}});
    EXPECT_EQ(Step(d, 4.0)["gamble"]["bet"], 300);
    Ok(d, {{"cmd", "tap"}, {"path", kCards + std::string("1")}});
    EXPECT_EQ(State(d)["gamble"]["collectable"], true);
    return coins + 600;
}

// A lost pick: the stake is gone, also while the window is still closing.
double LoseTheGamble(Driver& d) {
    const double coins = OpenTheGamble(d);
    Ok(d, {{"cmd", "tap"}, {"path", kCards + std::string("3")}});
    EXPECT_EQ(Step(d, 0.1)["gamble"]["collectable"], false);
    return coins;
}

}  // namespace

TEST(QuitEndToEnd, EveryOrderlyQuitBanksTheHeldWinAndWaitingRewards) {
    const struct {
        const char* what;
        std::function<double(Driver&)> hold;  // returns the coins the next start must find
        Quit how;
    } cases[] = {
        {"a held win", HoldASpinsWin, Quit::Command},
        {"a held win", HoldASpinsWin, Quit::EndOfInput},
        {"a held win", HoldASpinsWin, Quit::Interrupt},
        {"a held win", HoldASpinsWin, Quit::Terminate},
        {"a free game's total alert", HoldAFreeGameTotal, Quit::Terminate},
        {"a free game's total alert", HoldAFreeGameTotal, Quit::Command},
        {"a running free game", HoldARunningFreeGame, Quit::Interrupt},
        {"a level-up alert", HoldALevelReward, Quit::EndOfInput},
        {"a spin under way", HoldASpinUnderWay, Quit::Terminate},
        {"a spin under way", HoldASpinUnderWay, Quit::Command},
        {"an alert waiting its turn", HoldAQueuedAlert, Quit::Interrupt},
        {"a stake on the gamble", StakeOnTheGamble, Quit::Terminate},
        {"a won deal on the gamble", WinADealOnTheGamble, Quit::Command},
        {"a lost deal on the gamble", LoseTheGamble, Quit::Interrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + Name(c.how));
        slots_test::TempDir data;
        double expected = 0.0;
        {
            Driver d({"--data-dir", data.path().string()});
            expected = c.hold(d);
            ASSERT_EQ(State(d).value("saveProblem", ""), "") << "the game cannot save in " << data.path();
            End(d, c.how);
        }
        EXPECT_EQ(SavedCoins(data.path().string()), expected);
    }
}
