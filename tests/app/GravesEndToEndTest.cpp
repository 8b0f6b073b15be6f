// Zombieland's grave game through the automation driver, headless: scatters open the start
// alert, rigged graves yield exact rewards, and the win alert's collect starts the free game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::kNoWin;
using slots_test::Ok;
using slots_test::Row;
using slots_test::State;
using slots_test::commands::Step;

namespace {

// True only when something took the tap; an answer without "handled" counts as not taken.
bool Tap(Driver& d, const std::string& path) { return Ok(d, {{"cmd", "tap"}, {"path", path}}).value("handled", false); }

// Three scatters, and lines 4, 12 and 14 win (two Symbol_11 each): a win is held on the panel.
const json kThreeScatters = json::array({
    Row({"Symbol_3", "Symbol_6", "Symbol_7", "SymbolScatter", "SymbolScatter"}),
    Row({"Symbol_9", "Symbol_11", "Symbol_7", "Symbol_11", "Symbol_10"}),
    Row({"Symbol_11", "Symbol_10", "SymbolScatter", "Symbol_9", "Symbol_8"}),
});
// Four scatters in columns 2, 4, 1 and 3, counted from 0, reading the rows from the top. The test
// that spins this window expects four picks.
const json kFourScatters = json::array({
    Row({"Symbol_10", "Symbol_8", "SymbolScatter", "Symbol_8", "SymbolScatter"}),
    Row({"Symbol_6", "SymbolScatter", "Symbol_6", "Symbol_9", "Symbol_9"}),
    Row({"Symbol_3", "Symbol_8", "Symbol_10", "SymbolScatter", "Symbol_10"}),
});
// Three, one and two scatters by row make six, one more than the five picks the game gives at
// most, so this window exercises the cap.
const json kSixScatters = json::array({
    Row({"SymbolScatter", "Symbol_8", "SymbolScatter", "Symbol_8", "SymbolScatter"}),
    Row({"Symbol_6", "SymbolScatter", "Symbol_6", "Symbol_9", "Symbol_9"}),
    Row({"Symbol_3", "SymbolScatter", "Symbol_10", "SymbolScatter", "Symbol_10"}),
});

// 3.2 s from the press: the reels' own stop time plus a margin, after which the start alert must
// already be up.
constexpr double kReelsStop = 2.9 + 0.3;
const std::string kGame = "Canvas/Graves/Game/";
const std::string kStart = "Canvas/Alerts/BonusStartAlert/Content/Board/Panel/Layout/Start";
// Ends in a slash so that child names can be appended; the board itself is found by cutting that
// last character off.
const std::string kBoard = "Canvas/Alerts/GravesWinAlert/Content/Board/Panel/";
const std::string kLobby = "Canvas/TopPanel/Lobby";
std::string Grave(int i) { return kGame + "Grave" + std::to_string(i); }

// Spins `window` with the graves rigged, confirms the start alert and waits for the graves to
// come in; returns the state with the game open.
json OpenGraves(Driver& d, const json& window, const json& rewards) {
    // The order matters: the scene is loaded first, then coins, windows and rewards are set, and
    // only then is Spin tapped, so the spin and the graves both meet rigged values.
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    Ok(d, {{"cmd", "set"}, {"coins", 10000}, {"step", 1}});
    // One trigger window and 14 without a win, 15 in all. The longest free game here has 13 spins,
    // so the queue covers it and free spins add nothing to the coins the tests compare.
    json windows = json::array({window});
    for (int i = 0; i < 14; ++i) windows.push_back(kNoWin);
    Ok(d, {{"cmd", "rig"}, {"windows", windows}});
    Ok(d, {{"cmd", "rig_graves"}, {"rewards", rewards}});
    EXPECT_EQ(Find(d, kLobby)["interactable"], true);
    EXPECT_TRUE(Tap(d, "Canvas/BottomPanel/Spin"));
    Step(d, kReelsStop);
    json s = State(d);
    EXPECT_EQ(s["alert"]["name"], "BonusStartAlert");
    EXPECT_EQ(Find(d, kLobby)["interactable"], false) << "the lobby button is dead while an alert is up";
    EXPECT_FALSE(s.contains("graves")) << "the graves are not up before the start alert is confirmed";
    Step(d, 1.6);
    EXPECT_TRUE(Tap(d, kStart));
    s = State(d);
    // Read straight after the tap on Start, with no step between, so this is the state at the very
    // beginning of the slide.
    EXPECT_EQ(s["graves"]["enable"], false) << "no picks while the graves slide in";
    EXPECT_EQ(s["graves"]["coins"], 0);
    // The starting totals are 5 free spins and multiplier 0; rewards add to these.
    EXPECT_EQ(s["graves"]["freeSpins"], 5);
    EXPECT_EQ(s["graves"]["multiplier"], 0);
    Step(d, 1.05);
    // This later state is the one returned: picks are enabled and no grave has been opened yet.
    s = State(d);
    EXPECT_EQ(s["graves"]["enable"], true);
    EXPECT_EQ(Find(d, kLobby)["interactable"], false) << "and while the graves are open";
    return s;
}

}  // namespace

// Three picks of Coins_2000: the win alert counts to 6000; Collect banks the trigger spin's
// held win and the 6000 and starts 5 free spins at multiplier 1.
TEST(GravesEndToEnd, ThreeGravesOf2000Pay6000AndStartFiveFreeSpinsAtMultiplierOne) {
    Driver d;
    const slots_test::TempDir shots;
    const std::string shot = (shots.path() / "graves_mid_play.png").string();
    json s = OpenGraves(d, kThreeScatters, {"Coins_2000", "Coins_2000", "Coins_2000"});
    ASSERT_EQ(s["graves"]["select"], 3);
    EXPECT_EQ(Find(d, kGame + "SelectCount")["text"], "Graves left: 3");
    // Win and coins are read before any pick, because Collect sets the win to 0 and moves it into
    // the coins.
    const float held = s["win"];
    EXPECT_GT(held, 0.0f) << "the trigger spin's line win is held";
    const float bank = s["coins"];
    int left = 3;
    // The answer is dropped on purpose: it clears away the sounds of the spin and the alert, so
    // that the first sound listed after a tap belongs to that tap.
    Ok(d, {{"cmd", "sounds"}});
    // Picked out of order, so "opened" is shown to be indexed by grave and not by pick.
    for (int grave : {0, 4, 2}) {
        EXPECT_TRUE(Tap(d, Grave(grave)));
        const json sounds = Ok(d, {{"cmd", "sounds"}})["sounds"];
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds[0]["name"], "move") << "opening a grave taps";
        s = State(d);
        EXPECT_EQ(s["graves"]["select"], --left);
        EXPECT_EQ(s["graves"]["opened"][grave], "Coins_2000");
        // After the second pick one is still left, so the game stays open during the extra second
        // needed for the picture.
        if (left == 1) {
            Step(d, 1.0);  // the hands have risen and their rewards faded in
            const json a = Ok(d, {{"cmd", "screenshot"}, {"file", shot}});
            EXPECT_EQ(a["width"], 1080);
            EXPECT_TRUE(std::filesystem::file_size(shot) > 20000) << "a picture, not a blank";
            EXPECT_EQ(Find(d, Grave(grave) + "/Hand/Reward/Text")["text"], "$2K");
        }
    }
    // 3 x 2000. The state is from the last tap with no step since, so rewards count at once while
    // the alert is still to come.
    EXPECT_EQ(s["graves"]["coins"], 6000);
    EXPECT_EQ(s["graves"]["freeSpins"], 5);
    EXPECT_EQ(s["graves"]["multiplier"], 0);
    EXPECT_EQ(s["alert"], nullptr);
    Step(d, 1.05);
    s = State(d);
    ASSERT_EQ(s["alert"], json({{"name", "GravesWinAlert"}, {"reward", 6000}}));
    Step(d, 1.6);
    EXPECT_EQ(Find(d, kBoard + "Reward")["text"], "<sprite=0> $6K");
    EXPECT_EQ(Find(d, kBoard + "FreeSpins/Text")["text"], "5");
    EXPECT_EQ(Find(d, kBoard + "Multiplier")["active"], false) << "a multiplier of 0 is not shown";
    // Each rect holds the left edge at index 0 and the width at index 2, so left + width / 2 is
    // the horizontal centre compared below.
    const json spins = Find(d, kBoard + "FreeSpins")["rect"], board = Find(d, kBoard.substr(0, kBoard.size() - 1))["rect"];
    EXPECT_NEAR(spins[0].get<float>() + spins[2].get<float>() / 2, board[0].get<float>() + board[2].get<float>() / 2, 1.0f)
        << "the free spins, alone, stand in the middle";
    EXPECT_FALSE(State(d).contains("graves")) << "the graves have slid out";

    EXPECT_TRUE(Tap(d, kBoard + "Layout/Collect"));
    s = State(d);
    // Three parts: coins after the trigger spin was paid, its held line win, and the graves' 6000.
    EXPECT_FLOAT_EQ(s["coins"].get<float>(), bank + held + 6000.0f);
    EXPECT_EQ(s["win"], 0);
    EXPECT_EQ(s["freeGame"], true);
    EXPECT_EQ(s["freeSpins"], 5);
    // One more than the graves' total: 0 collected runs at 1, and in the next test 2 collected
    // runs at 3.
    EXPECT_EQ(s["multiplier"], 1);
    // The free game runs its 5 spins and comes back to normal play.
    Step(d, 1.0 + 6 * (kReelsStop + 0.1));
    s = State(d);
    EXPECT_EQ(s["freeGame"], false);
    // The rigged windows win nothing, so an unchanged balance shows that no bet was taken either.
    EXPECT_FLOAT_EQ(s["coins"].get<float>(), bank + held + 6000.0f) << "free spins cost nothing";
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// Four scatters give four picks; FreeSpins_8 and Multiplier_2 make 13 free spins at multiplier 3.
TEST(GravesEndToEnd, FreeSpins8AndMultiplier2Give13FreeSpinsAtMultiplier3) {
    Driver d;
    json s = OpenGraves(d, kFourScatters, {"FreeSpins_8", "Multiplier_2", "Coins_500", "Coins_1000"});
    ASSERT_EQ(s["graves"]["select"], 4);
    // Rewards go out in the order of the picks, not by grave number: grave 5 is opened first and
    // takes FreeSpins_8, the first in the list.
    for (int grave : {5, 1, 3, 0}) EXPECT_TRUE(Tap(d, Grave(grave)));
    s = State(d);
    EXPECT_EQ(s["graves"]["select"], 0);
    // 5 to start with + 8 = 13.
    EXPECT_EQ(s["graves"]["freeSpins"], 13);
    EXPECT_EQ(s["graves"]["multiplier"], 2);
    EXPECT_EQ(s["graves"]["coins"], 1500);
    // 1.05 s from the last pick until the alert appears, then 1.6 s for it to open and fill in its
    // board.
    Step(d, 1.05 + 1.6);
    EXPECT_EQ(State(d)["alert"], json({{"name", "GravesWinAlert"}, {"reward", 1500}}));
    EXPECT_EQ(Find(d, kBoard + "FreeSpins/Text")["text"], "13");
    EXPECT_EQ(Find(d, kBoard + "Multiplier/Text")["text"], "X3") << "the multiplier the free game runs at";
    EXPECT_EQ(Find(d, kBoard + "Multiplier")["active"], true);
    EXPECT_TRUE(Tap(d, kBoard + "Layout/Collect"));
    s = State(d);
    EXPECT_EQ(s["freeGame"], true);
    EXPECT_EQ(s["freeSpins"], 13);
    EXPECT_EQ(s["multiplier"], 3);
    EXPECT_EQ(Find(d, "Canvas/Pages/Content/FreeGame/Multiplier/Text")["text"], "X3");
    Step(d, 0.5);
    EXPECT_EQ(Find(d, kBoard + "FreeSpins")["active"], false) << "the board is reset once the alert has closed";
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// Six scatters still give five picks. An opened grave takes no second tap; after the last pick
// a tap on a closed grave, or the space key, does nothing.
TEST(GravesEndToEnd, ATapAfterTheLastPickDoesNothing) {
    Driver d;
    json s = OpenGraves(d, kSixScatters,
                        {"Coins_500", "FreeSpins_3", "Multiplier_1", "Coins_1000", "FreeSpins_5", "Coins_2000"});
    ASSERT_EQ(s["graves"]["select"], 5);
    EXPECT_TRUE(Tap(d, Grave(0)));
    EXPECT_FALSE(Tap(d, Grave(0))) << "an opened grave is closed to taps";
    EXPECT_EQ(State(d)["graves"]["select"], 4);
    // Space is handled yet must not reach the spin button, which the next check confirms.
    EXPECT_TRUE(Ok(d, {{"cmd", "key"}, {"key", "space"}})["handled"]) << "the graves take the keys";
    EXPECT_EQ(State(d)["spinning"], false);
    for (int grave : {1, 2, 3, 4}) EXPECT_TRUE(Tap(d, Grave(grave)));
    // The whole graves state is kept, so the comparison after the extra tap and key catches a
    // change in any of its fields.
    const json before = State(d)["graves"];
    EXPECT_EQ(before["select"], 0);
    EXPECT_EQ(before["enable"], false);
    // 500 + 1000 from the first and fourth rewards. The sixth, Coins_2000, is never reached; a
    // sixth pick would make this 3500.
    EXPECT_EQ(before["coins"], 1500);
    // 5 + 3 + 5 = 13, from the start value and two FreeSpins rewards.
    EXPECT_EQ(before["freeSpins"], 13);
    EXPECT_EQ(before["multiplier"], 1);

    // Sent directly instead of through Tap, because the target is checked as well: the tap must
    // find nothing at all to hit.
    const json tap = Ok(d, {{"cmd", "tap"}, {"path", Grave(5)}});
    EXPECT_EQ(tap["handled"], false);
    EXPECT_EQ(tap["target"], nullptr);
    Ok(d, {{"cmd", "key"}, {"key", "space"}});
    s = State(d);
    EXPECT_EQ(s["graves"], before) << "nothing opened, nothing counted";
    EXPECT_EQ(s["graves"]["opened"][5], nullptr);
    EXPECT_EQ(s["spinning"], false);
    Ok(d, {{"cmd", "step"}, {"seconds", 1.05}});
    EXPECT_EQ(State(d)["alert"], json({{"name", "GravesWinAlert"}, {"reward", 1500}}));
    // Sent without Ok because the lookup is expected to fail: an opened grave has a Hand child, a
    // closed one has none.
    EXPECT_EQ(d.Send({{"cmd", "find"}, {"path", Grave(5) + "/Hand"}})["ok"], false) << "no hand rose from grave 5";
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

TEST(GravesEndToEnd, RigGravesRejectsUnknownRewards) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    // A valid name stands before the unknown one, so the pending count further down would show it
    // if the request were half accepted.
    const json a = d.Send({{"cmd", "rig_graves"}, {"rewards", {"Coins_2000", "Coins_3000"}}});
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a.value("error", "").find("Coins_3000"), std::string::npos);
    EXPECT_EQ(d.Send({{"cmd", "rig_graves"}, {"rewards", json::array()}})["ok"], false);
    // Only this request's single reward is pending; had Coins_2000 been kept from the refused
    // list, the count would be 2.
    EXPECT_EQ(Ok(d, {{"cmd", "rig_graves"}, {"rewards", {"Multiplier_2"}}})["pending"], 1)
        << "a rejected request queues nothing";
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}
