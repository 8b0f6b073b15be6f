#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::Ok;
using slots_test::State;

namespace {


json Card(const char* suit, const char* rank) { return {{"suit", suit}, {"rank", rank}}; }

const std::string kCards = "Canvas/Gamble/Window/Cards/Content/Card";
const std::string kCollect = "Canvas/Gamble/Window/Collect";

// A deal against a Seven: card 1 (Heart Eight) wins, card 2 (Spade Seven) ties and loses,
// card 3 (Diamond Two) loses, card 4 (Club Ace) wins.
void RigSevenDeal(Driver& d) {
    Ok(d, {{"cmd", "rig_cards"},
           {"dealer", Card("Club", "Seven")},
           {"cards", json::array({Card("Heart", "Eight"), Card("Spade", "Seven"), Card("Diamond", "Two"),
                                  Card("Club", "Ace")})}});
}

// Loads the machine with 5000 coins and `win` held on the panel; false when this build of the
// game has no card gamble in its machine scenes.
bool LoadWithWin(Driver& d, const char* machine, float win) {
    Ok(d, {{"cmd", "load"}, {"scene", machine}});
    Ok(d, {{"cmd", "set"}, {"coins", 5000}, {"win", win}});
    Ok(d, {{"cmd", "step"}, {"seconds", 0.4}});  // the SevenSlots button slides up
    const json a = d.Send({{"cmd", "find"}, {"path", "Canvas/Gamble/Window"}});
    const std::string error = d.Send({{"cmd", "rig_cards"}, {"dealer", 1}}).value("error", "");
    return a.value("ok", false) && error.rfind("unknown command", 0) != 0;
}

#define REQUIRE_GAMBLE(d, machine, win)                                                            \
    if (!LoadWithWin(d, machine, win)) GTEST_SKIP() << "the machine scenes have no card gamble yet"

int Tap(Driver& d, const std::string& path) {
    const json a = Ok(d, {{"cmd", "tap"}, {"path", path}});
    return a.value("handled", false) ? 1 : 0;
}

}  // namespace

// Zombieland, stake 100: three won deals stand it at 800, a loss in the fourth pays nothing
// and sets the panel's win to 0. Collect is impossible before a winning card; tapping the
// dealer card or a turned card does nothing.
TEST(GambleEndToEnd, ThreeWinsStand100At800AndTheFourthLossPaysNothing) {
    Driver d;
    REQUIRE_GAMBLE(d, "Zombieland", 100);
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", "Canvas/BottomPanel/GambleButton"}})["object"]["interactable"], true);
    for (int i = 0; i < 4; ++i) RigSevenDeal(d);
    json s = State(d);
    EXPECT_FALSE(s.contains("gamble")) << "closed until the button is pressed";

    Tap(d, "Canvas/BottomPanel/GambleButton");
    s = State(d);
    ASSERT_TRUE(s.contains("gamble"));
    EXPECT_EQ(s["gamble"]["bet"], 100);
    EXPECT_EQ(s["gamble"]["collectable"], false);
    EXPECT_EQ(s["gamble"]["opening"], true);
    Ok(d, {{"cmd", "step"}, {"seconds", 0.6 + 1.6}});
    s = State(d);
    EXPECT_EQ(s["gamble"]["dealer"], Card("Club", "Seven"));
    EXPECT_EQ(s["gamble"]["cards"], json::array());
    EXPECT_EQ(s["gamble"]["pickable"], true);
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", "Canvas/BottomPanel/GambleButton"}})["object"]["interactable"], false);

    // Collect before any pick, and the dealer card: nothing happens.
    Tap(d, kCollect);
    Tap(d, kCards + "0");
    Ok(d, {{"cmd", "step"}, {"seconds", 0.5}});
    s = State(d);
    ASSERT_TRUE(s.contains("gamble"));
    EXPECT_EQ(s["gamble"]["collectable"], false);
    EXPECT_EQ(s["gamble"]["cards"], json::array());
    EXPECT_EQ(s["gamble"]["pickable"], true);
    EXPECT_EQ(s["win"], 100);

    for (int deal = 1; deal <= 3; ++deal) {
        SCOPED_TRACE(deal);
        EXPECT_EQ(Tap(d, kCards + "1"), 1);
        s = State(d);
        EXPECT_EQ(s["gamble"]["cards"], json::array({Card("Heart", "Eight")}));
        EXPECT_EQ(s["gamble"]["collectable"], true);
        // The turned card and another one: nothing more turns.
        Tap(d, kCards + "1");
        Tap(d, kCards + "2");
        EXPECT_EQ(State(d)["gamble"]["cards"], json::array({Card("Heart", "Eight")}));
        Ok(d, {{"cmd", "step"}, {"seconds", 4.0}});
        s = State(d);
        EXPECT_EQ(s["gamble"]["bet"], 100 << deal);
        EXPECT_EQ(s["gamble"]["pickable"], true);
    }
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", "Canvas/Gamble/Window/BetBox/Bet"}})["object"]["text"], "$800");

    const std::string kLost = "Canvas/Gamble/Window/Lost";
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", kLost}})["object"]["active"], false);
    EXPECT_EQ(Tap(d, kCards + "3"), 1);  // Diamond Two
    EXPECT_EQ(State(d)["gamble"]["collectable"], false);
    // The player is told before the window closes.
    Ok(d, {{"cmd", "step"}, {"seconds", 1.1}});
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", kLost}})["object"]["active"], true);
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", kLost + "/Text"}})["object"]["text"], "NO LUCK - THE STAKE IS LOST");
    EXPECT_TRUE(State(d).contains("gamble"));
    Ok(d, {{"cmd", "step"}, {"seconds", 1.15}});
    s = State(d);
    EXPECT_EQ(s["win"], 0);
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", "Canvas/BottomPanel/WinBox/Win"}})["object"]["text"], "$0");
    Ok(d, {{"cmd", "step"}, {"seconds", 0.7}});
    s = State(d);
    EXPECT_FALSE(s.contains("gamble"));
    EXPECT_EQ(s["coins"], 5000) << "the lost stake is paid to nobody";
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", "Canvas/BottomPanel/GambleButton"}})["object"]["interactable"], false);
    // The machine plays again: the spin button is reachable once the window is gone.
    EXPECT_EQ(Tap(d, "Canvas/BottomPanel/Spin"), 1);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// SevenSlots: an equal rank loses; a won deal collected pays the doubled stake through the
// alert, and only when the player collects there.
TEST(GambleEndToEnd, EqualRankLosesAndCollectPaysThroughTheAlert) {
    Driver d;
    REQUIRE_GAMBLE(d, "SevenSlots", 30);
    RigSevenDeal(d);
    Tap(d, "Canvas/BottomPanel/GambleButton");
    Ok(d, {{"cmd", "step"}, {"seconds", 2.2}});
    EXPECT_EQ(Tap(d, kCards + "2"), 1);  // Spade Seven against Club Seven
    Ok(d, {{"cmd", "step"}, {"seconds", 3.0}});
    json s = State(d);
    EXPECT_FALSE(s.contains("gamble"));
    EXPECT_EQ(s["win"], 0);
    EXPECT_EQ(s["coins"], 5000);

    Ok(d, {{"cmd", "set"}, {"win", 50}});
    Ok(d, {{"cmd", "step"}, {"seconds", 0.4}});
    RigSevenDeal(d);
    RigSevenDeal(d);
    Tap(d, "Canvas/BottomPanel/GambleButton");
    Ok(d, {{"cmd", "step"}, {"seconds", 2.2}});
    EXPECT_EQ(Tap(d, kCards + "4"), 1);  // Club Ace
    Ok(d, {{"cmd", "step"}, {"seconds", 4.0}});
    EXPECT_EQ(State(d)["gamble"]["bet"], 100);
    EXPECT_EQ(Tap(d, kCollect), 1);
    s = State(d);
    EXPECT_EQ(s["win"], 0);
    // The window closes in 0.6 s; the alert opens its ribbon in 0.5 s and counts up for 1.0 s.
    Ok(d, {{"cmd", "step"}, {"seconds", 1.6}});
    s = State(d);
    EXPECT_FALSE(s.contains("gamble"));
    EXPECT_EQ(s["coins"], 5000);
    EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", "Canvas/GambleAlert/Reward"}})["object"]["text"], "<sprite=0> $100");
    EXPECT_EQ(Tap(d, "Canvas/GambleAlert/Collect"), 1);
    Ok(d, {{"cmd", "step"}, {"seconds", 1.2}});
    EXPECT_EQ(State(d)["coins"], 5100);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// Bad rigs are refused; a screenshot mid-deal draws the window over the machine.
TEST(GambleEndToEnd, RigChecksAndAScreenshotMidDeal) {
    Driver d;
    REQUIRE_GAMBLE(d, "Zombieland", 100);
    EXPECT_EQ(d.Send({{"cmd", "rig_cards"}, {"dealer", Card("Club", "Seven")}})["ok"], false);
    EXPECT_EQ(d.Send({{"cmd", "rig_cards"},
                      {"dealer", Card("Club", "Seven")},
                      {"cards", json::array({Card("Heart", "Eight"), Card("Heart", "Eight"), Card("Diamond", "Two"),
                                             Card("Club", "Ace")})}})["ok"],
              false)
        << "a deck holds each card once";
    EXPECT_EQ(d.Send({{"cmd", "rig_cards"},
                      {"dealer", Card("Clubs", "Seven")},
                      {"cards", json::array({Card("Heart", "Eight"), Card("Spade", "Seven"), Card("Diamond", "Two"),
                                             Card("Club", "Ace")})}})["ok"],
              false);
    RigSevenDeal(d);
    Tap(d, "Canvas/BottomPanel/GambleButton");
    Ok(d, {{"cmd", "step"}, {"seconds", 2.2}});
    Tap(d, kCards + "1");
    Ok(d, {{"cmd", "step"}, {"seconds", 1.5}});
    const auto file = d.dir() / "gamble.png";
    const json a = Ok(d, {{"cmd", "screenshot"}, {"file", file.string()}});
    EXPECT_GT(a.value("width", 0), 0);
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}
