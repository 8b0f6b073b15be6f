#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "economy/CSSaveFile.h"
#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::Ok;
using slots_test::State;
using slots_test::commands::Advance;
using slots_test::commands::Load;
using slots_test::commands::Step;

namespace {

constexpr double kDay = 86400.0;
const std::string kDays = "Canvas/Daily/Days/";
const std::string kCollect = "Canvas/Daily/Collect";
const std::string kBox = "Canvas/Present/Box";
const std::string kWheelSpin = "Canvas/Wheel/Content/Spin";
const std::string kWheelCollect = "Canvas/Alerts/WheelAlert/Content/Board/Panel/Layout/Collect";

json Lobby(Driver& d) { return State(d)["lobby"]; }
float Coins(Driver& d) { return State(d)["coins"].get<float>(); }
bool Tap(Driver& d, const std::string& path) { return Ok(d, {{"cmd", "tap"}, {"path", path}})["handled"].get<bool>(); }

// Opens the wheel, spins it onto `sector` and collects the prize; returns the coins it paid.
float SpinTheWheel(Driver& d, int sector) {
    EXPECT_TRUE(Tap(d, "Canvas/WheelButton"));
    Step(d, 0.6);
    EXPECT_EQ(Lobby(d)["wheelOpen"], true);
    Ok(d, {{"cmd", "rig_wheel"}, {"sector", sector}});
    EXPECT_TRUE(Tap(d, kWheelSpin));
    Step(d, 8.0);  // the turn, the pause and the prize alert's entrance
    const float before = Coins(d);
    EXPECT_TRUE(Tap(d, kWheelCollect));
    const float paid = Coins(d) - before;
    Step(d, 1.0);
    return paid;
}

}  // namespace

// First start: the lobby, tile 0 lit; collecting pays its amount once; a press of the spent
// button pays nothing; nine days after install tile 2 is today's.
TEST(LobbyEndToEnd, TheDailyRewardPaysOncePerInstallDay) {
    Driver d;
    json s = State(d);
    ASSERT_EQ(s["scene"], "GameLobby");
    json lobby = s["lobby"];
    ASSERT_EQ(lobby["dayRewards"].size(), 7u);
    EXPECT_EQ(lobby["dailyAvailable"], true);
    EXPECT_EQ(lobby["day"], 0);
    EXPECT_EQ(Find(d, kDays + "Day0")["isOn"], true);
    EXPECT_EQ(Find(d, kDays + "Day1")["isOn"], false);
    EXPECT_EQ(Find(d, kCollect)["interactable"], true);
    const float first = lobby["dayRewards"][0];
    const float start = s["coins"];

    EXPECT_TRUE(Tap(d, kCollect));
    EXPECT_EQ(Coins(d), start + first);
    EXPECT_EQ(Lobby(d)["dailyAvailable"], false);
    EXPECT_EQ(Find(d, kDays + "Day0")["isOn"], false);
    EXPECT_FALSE(Tap(d, kCollect));
    Step(d, 1.0);
    EXPECT_EQ(Coins(d), start + first);

    // The same day on the next visit: nothing lit, nothing to collect.
    Load(d, "GameLobby");
    EXPECT_EQ(Find(d, kDays + "Day0")["isOn"], false);
    EXPECT_EQ(Find(d, kCollect)["interactable"], false);

    Advance(d, 9 * kDay);
    Load(d, "GameLobby");
    lobby = Lobby(d);
    EXPECT_EQ(lobby["dailyAvailable"], true);
    EXPECT_EQ(lobby["day"], 2);
    EXPECT_EQ(Find(d, kDays + "Day2")["isOn"], true);
    EXPECT_TRUE(Tap(d, kCollect));
    EXPECT_EQ(Coins(d), start + first + lobby["dayRewards"][2].get<float>());
}

// The box pays once, one frame after the tap, and starts a 30-minute countdown; 30 minutes
// later the next visit shows a new box. A box opened just before leaving the lobby still pays,
// and only once.
TEST(LobbyEndToEnd, APresentPaysOncePerTimerAndComesBackAfterThirtyMinutes) {
    Driver d;
    Step(d, 1.5);  // the box's entrance
    ASSERT_EQ(Lobby(d)["present"], "box");
    const float start = Coins(d);
    EXPECT_TRUE(Tap(d, kBox));
    EXPECT_EQ(Coins(d), start);
    Step(d, 1.0 / 60.0);
    const float present = Coins(d) - start;
    EXPECT_GT(present, 0.0f);
    EXPECT_EQ(Lobby(d)["present"], 1800.0);
    EXPECT_FALSE(Tap(d, kBox));  // the opened box takes no more taps
    Step(d, 2.0);
    EXPECT_EQ(Coins(d), start + present);
    EXPECT_EQ(Find(d, "Canvas/Present/Timer")["text"], "30:00");

    Advance(d, 1800.0);
    Load(d, "Zombieland");
    Load(d, "GameLobby");
    Step(d, 1.0 / 60.0);
    EXPECT_EQ(Lobby(d)["present"], "box");
    EXPECT_EQ(Find(d, "Canvas/Present/Timer")["text"], "");

    // Opened, and the lobby left before the timer went live.
    Step(d, 1.5);
    EXPECT_TRUE(Tap(d, kBox));
    Load(d, "Zombieland");
    Step(d, 0.5);
    EXPECT_EQ(Coins(d), start + 2 * present);
    // The machine's own balance holds the present too: a spin charges the bet from it.
    Ok(d, {{"cmd", "rig"}, {"window", slots_test::kNoWin}});
    const float bet = State(d)["totalBet"];
    EXPECT_TRUE(Tap(d, "Canvas/BottomPanel/Spin"));
    Step(d, 4.0);
    EXPECT_EQ(Coins(d), start + 2 * present - bet);
    Load(d, "GameLobby");
    Step(d, 0.5);
    EXPECT_EQ(Lobby(d)["present"], 1800.0);
    EXPECT_EQ(Coins(d), start + 2 * present - bet);
}

// Install day 1 doubles the wheel: sector 14 (50000) pays 100000; the button then counts down
// from 23:59:59. Closing the wheel before a spin starts no timer; Escape during a spin does
// nothing; the face stops at 14 x 24 degrees.
TEST(LobbyEndToEnd, TheWheelPaysTheSectorTimesTheDayAndThenWaits24Hours) {
    Driver d;
    Advance(d, kDay);
    Load(d, "GameLobby");
    EXPECT_EQ(Lobby(d)["wheel"], "ready");

    EXPECT_TRUE(Tap(d, "Canvas/WheelButton"));
    Step(d, 0.6);
    EXPECT_EQ(Lobby(d)["wheelOpen"], true);
    EXPECT_EQ(Find(d, "Canvas/Wheel/Content/Days/Day1")["isOn"], true);
    EXPECT_EQ(Ok(d, {{"cmd", "key"}, {"key", "space"}})["handled"], true);  // taken, not passed beneath
    EXPECT_EQ(Ok(d, {{"cmd", "key"}, {"key", "escape"}})["handled"], true);
    Step(d, 1.0);
    EXPECT_EQ(Lobby(d)["wheelOpen"], false);
    EXPECT_EQ(Lobby(d)["wheel"], "ready");

    EXPECT_TRUE(Tap(d, "Canvas/WheelButton"));
    Step(d, 0.6);
    Ok(d, {{"cmd", "rig_wheel"}, {"sector", 14}});
    EXPECT_TRUE(Tap(d, kWheelSpin));
    Step(d, 1.0);
    EXPECT_EQ(Lobby(d)["wheelSpinning"], true);
    Ok(d, {{"cmd", "key"}, {"key", "escape"}});
    Step(d, 7.0);
    json lobby = Lobby(d);
    EXPECT_EQ(lobby["wheelOpen"], true);
    EXPECT_FLOAT_EQ(lobby["wheelAngle"].get<float>(), 14 * 24.0f);
    const float before = Coins(d);
    EXPECT_TRUE(Tap(d, kWheelCollect));
    EXPECT_EQ(Coins(d) - before, 100000.0f);
    Load(d, "GameLobby");  // the lobby closes before the alert has faded out
    Advance(d, 1.0);
    Step(d, 1.0 / 60.0);
    lobby = Lobby(d);
    EXPECT_EQ(lobby["wheelOpen"], false);
    EXPECT_EQ(lobby["wheel"], kDay - 1.0);
    EXPECT_EQ(Find(d, "Canvas/WheelButton/Timer")["text"], "23:59:59");
    EXPECT_EQ(Find(d, "Canvas/WheelButton")["interactable"], false);

    EXPECT_EQ(d.Send({{"cmd", "rig_wheel"}, {"sector", 15}})["ok"], false);
}

// The machine played last is highlighted on return, and survives a restart with the timers and
// the daily state, in the save file as the game's own reader reads it.
TEST(LobbyEndToEnd, TheLastMachineTimersAndDailyStateSurviveARestart) {
    Driver first;
    EXPECT_TRUE(Tap(first, kCollect));
    Step(first, 1.5);
    EXPECT_TRUE(Tap(first, kBox));
    Step(first, 0.1);
    EXPECT_EQ(SpinTheWheel(first, 0), 100000.0f);
    EXPECT_EQ(Lobby(first)["highlighted"], nullptr);
    EXPECT_TRUE(Tap(first, "Canvas/Themes/Content/LuckyFarm/Image"));
    Step(first, 0.1);
    EXPECT_EQ(State(first)["loading"], "LuckyFarm");
    Step(first, 3.0);
    EXPECT_EQ(State(first)["scene"], "LuckyFarm");
    EXPECT_TRUE(Tap(first, "Canvas/TopPanel/Lobby"));
    Step(first, 3.0);
    ASSERT_EQ(State(first)["scene"], "GameLobby");
    EXPECT_EQ(Lobby(first)["highlighted"], "LuckyFarm");
    const float coins = Coins(first);
    Ok(first, {{"cmd", "quit"}});
    EXPECT_EQ(first.Finish(), 0);

    const auto data = first.dir() / "data";
    const CSSaveFile::LoadResult saved = CSSaveFile(data).Load();
    ASSERT_EQ(saved.status, CSSaveFile::LoadStatus::Loaded);
    EXPECT_EQ(saved.data.selectedTheme, "LuckyFarm");
    EXPECT_EQ(saved.data.installDays, 0);
    EXPECT_EQ(saved.data.coins, coins);
    ASSERT_TRUE(saved.data.timers.contains("present"));
    ASSERT_TRUE(saved.data.timers.contains("wheel"));
    EXPECT_EQ(saved.data.timers.at("present").time.TotalMinutes(), 30.0);
    EXPECT_EQ(saved.data.timers.at("wheel").time.TotalHours(), 24.0);

    Driver second({"--data-dir", data.string()});
    Step(second, 0.1);
    json lobby = Lobby(second);
    EXPECT_EQ(lobby["dailyAvailable"], false);
    EXPECT_EQ(lobby["highlighted"], "LuckyFarm");
    EXPECT_EQ(Find(second, "Canvas/Themes/Content/LuckyFarm")["isOn"], true);
    ASSERT_TRUE(lobby["present"].is_number());
    EXPECT_GT(lobby["present"].get<double>(), 1700.0);
    EXPECT_LE(lobby["present"].get<double>(), 1800.0);
    ASSERT_TRUE(lobby["wheel"].is_number());
    EXPECT_GT(lobby["wheel"].get<double>(), kDay - 100.0);
    EXPECT_EQ(Coins(second), coins);

    // One press on the highlighted tile starts its machine.
    EXPECT_TRUE(Tap(second, "Canvas/Themes/Content/LuckyFarm/Image"));
    Step(second, 3.0);
    EXPECT_EQ(State(second)["scene"], "LuckyFarm");
}

// The menu shows the small settings; pressing on them keeps it open, pressing elsewhere or
// Escape closes it; while open it takes the keys.
TEST(LobbyEndToEnd, TheMenuClosesOnAPressOutsideOrEscape) {
    Driver d;
    const std::string popup = "Canvas/MenuPanel/SettingsSmall";
    EXPECT_TRUE(Tap(d, "Canvas/TopPanel/Menu"));
    Step(d, 0.5);
    EXPECT_EQ(Lobby(d)["menuOpen"], true);
    EXPECT_EQ(Find(d, popup + "/Sound")["interactable"], true);
    Tap(d, popup);
    Step(d, 0.1);
    EXPECT_EQ(Lobby(d)["menuOpen"], true);
    Tap(d, "Canvas/Background");
    Step(d, 0.1);
    EXPECT_EQ(Lobby(d)["menuOpen"], false);

    EXPECT_TRUE(Tap(d, "Canvas/TopPanel/Menu"));
    Step(d, 0.5);
    EXPECT_EQ(Ok(d, {{"cmd", "key"}, {"key", "space"}})["handled"], true);
    EXPECT_EQ(Lobby(d)["menuOpen"], true);
    EXPECT_EQ(Ok(d, {{"cmd", "key"}, {"key", "escape"}})["handled"], true);
    Step(d, 0.5);
    EXPECT_EQ(Lobby(d)["menuOpen"], false);
    EXPECT_EQ(Find(d, popup + "/Sound")["interactable"], false);
}
