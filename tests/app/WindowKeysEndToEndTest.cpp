// Keys under windows, through the automation driver: every window the game can open, walked in
// one run. Under each, Space moves no reel and spends no coin (in the lobby, where nothing spins,
// it leaves the window as it was), and Escape closes the window where it can be closed and leaves
// it up where it cannot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::kNoWin;
using slots_test::Ok;
using slots_test::State;
using slots_test::commands::Step;

namespace {

// The reply is not checked for what the tap hit; a tap that misses shows up later, when Walk asks
// the window's `up`.
void Tap(Driver& d, const std::string& path) { Ok(d, {{"cmd", "tap"}, {"path", path}}); }
bool Key(Driver& d, const char* key) { return Ok(d, {{"cmd", "key"}, {"key", key}})["handled"].get<bool>(); }
// A missing object is an expected answer here, so this uses Send and reads `ok` itself, taking an
// absent field as false.
bool Exists(Driver& d, const std::string& path) { return d.Send({{"cmd", "find"}, {"path", path}}).value("ok", false); }
bool Active(Driver& d, const std::string& path) {
    // `a` is const, and operator[] on a const json must not be given a missing key. `ok` is
    // therefore tested first, and "object" is read only when the find succeeded.
    const json a = d.Send({{"cmd", "find"}, {"path", path}});
    return a.value("ok", false) && a["object"]["active"].get<bool>();
}

// One row of a walk. Walk calls `open`, then `up` several times, then `after`. Rows run in order
// in one game and lean on each other: where `open` does nothing, the row before has already left
// this window on screen.
struct Window {
    const char* name;
    std::function<void()> open;
    std::function<bool()> up;
    // The expected result, compared with `up` after the key; it does not change what Walk presses.
    bool escapeCloses;
    // Runs after the Escape check: closes a window Escape leaves up, or checks what lies beneath.
    std::function<void()> after;
};

// Space under the window: no spin starts, nothing is charged, the reels keep their symbols.
void SpaceMovesNoReel(Driver& d, const Window& w) {
    const json before = State(d);
    // Whether the key was handled does not matter, since a window may take it for itself. Only the
    // state before and after counts.
    Key(d, "space");
    Step(d, 0.3);
    const json after = State(d);
    EXPECT_EQ(after["coins"], before["coins"]) << w.name;
    // The lobby has no reels to compare, so there only the coins are checked.
    if (before.contains("machine")) {
        EXPECT_EQ(after["spinning"], false) << w.name;
        EXPECT_EQ(after["window"], before["window"]) << w.name;
    }
}

// A failed ASSERT leaves only this function: the remaining rows are skipped, because they depend
// on the failed one, and the test goes on after the call.
void Walk(Driver& d, const std::vector<Window>& windows) {
    for (const Window& w : windows) {
        w.open();
        ASSERT_TRUE(w.up()) << w.name << " did not open";
        SpaceMovesNoReel(d, w);
        // Asked again before Escape: a window that Space had closed would otherwise pass as one
        // closed by Escape.
        ASSERT_TRUE(w.up()) << w.name << ": Space closed it";
        Key(d, "escape");
        Step(d, 0.6);
        // `up` must now be the opposite of `escapeCloses`: the store (true) has to be gone, the
        // gamble (false) has to be still there.
        EXPECT_EQ(w.up(), !w.escapeCloses) << w.name << (w.escapeCloses ? ": Escape left it up" : ": Escape closed it");
        if (w.after) w.after();
    }
}

}  // namespace

TEST(WindowKeysEndToEnd, SpaceReachesNoReelUnderAnyWindowAndEscapeClosesWhatCanBeClosed) {
    // The consent dialog comes up by itself with --ask-consent, so it has to be the first row, and
    // its `open` only lets time pass.
    Driver d({"--scene", "Zombieland", "--ask-consent", "--seed", "3"});
    const std::string sheetPack = "Canvas/Store/Board/Packs/Content/Page0/Pack_coins_10k";
    const std::string alertCollect = "Canvas/Alerts/LevelUpAlert/Content/Board/Panel/Layout/Collect";
    // These helpers ask the game afresh at each call. The rows hold them and `d` by reference, so
    // they must outlive both walks.
    auto services = [&] { return State(d)["services"]; };
    // The info and settings windows are recognised by the stopped game time, not by an object or
    // flag of their own.
    auto frozen = [&] { return State(d)["timeScale"] == 0; };
    auto store = [&] { return State(d)["store"]; };
    auto ad = [&] { return State(d)["ads"]["showing"].get<std::string>(); };
    auto nothing = [] {};

    const std::vector<Window> machine{
        {"consent", [&] { Step(d, 0.2); }, [&] { return services()["consent"]["dialog"] == true; }, false,
         [&] {
             Ok(d, {{"cmd", "consent"}, {"analytics", false}, {"ads", true}});
             Ok(d, {{"cmd", "ads"}, {"fill", 1}});
             // The payment sheet and rewarded video rows compare the balance with this 5000, so no
             // row up to them may change the coins.
             Ok(d, {{"cmd", "set"}, {"coins", 5000}});
             Step(d, 0.1);  // the answered dialog goes at the end of the frame
         }},
        {"info", [&] { Tap(d, "Canvas/TopPanel/Info"); Step(d, 0.5); }, frozen, true, nothing},
        {"privacy",
         [&] {
             // The privacy page lies over the settings, and Escape may take away only the page.
             // The settings left beneath are the next row, which therefore opens nothing.
             Tap(d, "Canvas/TopPanel/Settings");
             Step(d, 0.5);
             Tap(d, "Canvas/SettingsPanel/Board/Content/Privacy");
         },
         [&] { return Exists(d, "PrivacyPage"); }, true,
         [&] { EXPECT_TRUE(frozen()) << "the settings under the privacy page stay open"; }},
        {"settings", nothing, frozen, true, nothing},
        {"store", [&] { Tap(d, "Canvas/TopPanel/Coins/Store"); Step(d, 0.5); }, [&] { return store()["open"] == true; },
         true, nothing},
        {"payment sheet",
         [&] {
             Tap(d, "Canvas/TopPanel/Coins/Store");
             Step(d, 0.5);
             Tap(d, sheetPack);
         },
         [&] { return store()["sheet"] == true; }, true,
         [&] {
             EXPECT_EQ(store()["open"], true) << "the store under the sheet stays open";
             EXPECT_EQ(State(d)["coins"], 5000) << "a cancelled sheet buys nothing";
             // The first Escape went to the sheet alone. This second one closes the store, so that
             // the next row starts with no window up.
             Key(d, "escape");
             Step(d, 0.6);
             EXPECT_EQ(store()["open"], false);
         }},
        {"rate-us", [&] { Ok(d, {{"cmd", "rate_us"}}); }, [&] { return Exists(d, "NativePopup"); }, true,
         [&] { Step(d, 0.5); }},
        {"busy indicator", [&] { Ok(d, {{"cmd", "preloader"}, {"show", true}}); },
         [&] { return Exists(d, "NativeBusy"); }, false,
         [&] {
             // Escape leaves the indicator up, so the row takes it down itself.
             Ok(d, {{"cmd", "preloader"}, {"show", false}});
             Step(d, 0.1);
         }},
        {"rewarded video", [&] { Tap(d, "Canvas/TopPanel/FreeCoins"); Step(d, 0.1); },
         [&] { return ad() == "rewarded"; }, true,
         [&] { EXPECT_EQ(State(d)["coins"], 5000) << "a video closed early pays nothing"; }},
        {"level-up alert",
         [&] {
             Step(d, 61.0);  // the first interstitial may come 60 s after the start
             // Sets the level and xp so that the one spin below is enough to bring the alert.
             Ok(d, {{"cmd", "set"}, {"step", 1}, {"level", 2}, {"xp", 2990}});
             Ok(d, {{"cmd", "rig"}, {"window", kNoWin}});
             Tap(d, "Canvas/BottomPanel/Spin");
             Step(d, 2.8);
         },
         [&] { return !State(d)["alert"].is_null(); }, false,
         [&] {
             // This tap sets off the next two rows, which open nothing themselves: one second
             // later the ad break is up, and the two seconds in its `after` lead to the
             // interstitial. The three rows must stay together and in this order.
             Tap(d, alertCollect);  // asks for an interstitial: the ad break comes next
             Step(d, 1.0);
         }},
        {"ad break", nothing, [&] { return Active(d, "[_] LoadingScreenPopup/Panel"); }, false, [&] { Step(d, 2.0); }},
        {"interstitial", nothing, [&] { return ad() == "interstitial"; }, true, nothing},
        {"gamble",
         [&] {
             Step(d, 1.0);
             Ok(d, {{"cmd", "set"}, {"win", 100}});
             // The player's cards run from Two to Five, all below the dealer's Seven, so whichever
             // is picked loses and the window closes.
             Ok(d, {{"cmd", "rig_cards"},
                    {"dealer", {{"suit", "Club"}, {"rank", "Seven"}}},
                    {"cards", json::array({json{{"suit", "Diamond"}, {"rank", "Two"}},
                                           json{{"suit", "Heart"}, {"rank", "Three"}},
                                           json{{"suit", "Spade"}, {"rank", "Four"}},
                                           json{{"suit", "Heart"}, {"rank", "Five"}}})}});
             Tap(d, "Canvas/BottomPanel/GambleButton");
             Step(d, 2.2);
         },
         [&] { return State(d).contains("gamble"); }, false,
         [&] {
             Tap(d, "Canvas/Gamble/Window/Cards/Content/Card1");  // a losing card closes the window
             Step(d, 4.0);
             EXPECT_FALSE(State(d).contains("gamble"));
         }},
    };
    Walk(d, machine);

    // Same process, new scene: the lobby's windows are walked after the machine's, with the
    // consent already answered.
    Ok(d, {{"cmd", "load"}, {"scene", "GameLobby"}});
    auto lobby = [&] { return State(d)["lobby"]; };
    const std::vector<Window> lobbyWindows{
        {"menu", [&] { Tap(d, "Canvas/TopPanel/Menu"); Step(d, 0.5); }, [&] { return lobby()["menuOpen"] == true; },
         true, nothing},
        {"wheel", [&] { Tap(d, "Canvas/WheelButton"); Step(d, 0.6); }, [&] { return lobby()["wheelOpen"] == true; },
         true, nothing},
        {"sign-in", [&] { Tap(d, "Canvas/Login/Button"); Step(d, 0.1); },
         [&] { return services()["login"]["dialog"] == true; }, true,
         [&] { EXPECT_EQ(services()["login"]["logins"], 0) << "Escape cancels the sign-in"; }},
    };
    // All three of these close on Escape, so no row has to clean up for the next one.
    Walk(d, lobbyWindows);
    Ok(d, {{"cmd", "quit"}});
    // An exit code of 0 shows that the game also shut down normally after the whole walk.
    EXPECT_EQ(d.Finish(), 0);
}
