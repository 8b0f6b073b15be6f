// The journey between screens through the automation driver, headless: lobby tile, loading
// screen, machine, top panel back to the lobby; the windows that hold the game still.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::kNoWin;
using slots_test::Ok;
using slots_test::Row;
using slots_test::State;

namespace {

constexpr const char* kSpin = "Canvas/BottomPanel/Spin";
constexpr const char* kLobby = "Canvas/TopPanel/Lobby";
constexpr double kReelsStop = 2.9;  // from the press to the last reel's stop
constexpr double kFrame = 1.0 / 60.0;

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
json Tap(Driver& d, const std::string& path) { return Ok(d, {{"cmd", "tap"}, {"path", path}}); }

}  // namespace

// A tile takes the player through the machine's loading screen (1.0 s pause, then the load);
// the lobby button is dead while the reels spin, and leaving banks the held win.
TEST(JourneyEndToEnd, TileToMachineAndLobbyButtonBackBankingTheHeldWin) {
    Driver d;
    ASSERT_EQ(State(d)["scene"], "GameLobby");
    EXPECT_EQ(State(d)["loading"], nullptr);
    Tap(d, "Canvas/Themes/Content/Zombieland/Image");
    json s = Step(d, kFrame);
    EXPECT_EQ(s["scene"], "ZombielandLoading");
    EXPECT_EQ(s["loading"], "Zombieland");
    s = Step(d, 0.95);
    EXPECT_EQ(s["scene"], "ZombielandLoading") << "the loading screen waits 1.0 s before it loads";
    EXPECT_EQ(Find(d, "Canvas/Progress/Text")["text"], "0.0%");
    s = Step(d, 0.5);
    EXPECT_EQ(s["scene"], "ZombielandLoading");
    EXPECT_NE(Find(d, "Canvas/Progress/Text")["text"], "0.0%");
    s = Step(d, 1.5);
    ASSERT_EQ(s["scene"], "Zombieland");
    EXPECT_EQ(s["loading"], nullptr);

    // While the reels spin the lobby button does nothing.
    Ok(d, {{"cmd", "set"}, {"coins", 10000}, {"expandWild", true}});
    Ok(d, {{"cmd", "rig"}, {"window", kNoWin}});
    Tap(d, kSpin);
    s = Step(d, 0.5);
    ASSERT_EQ(s["spinning"], true);
    EXPECT_EQ(Find(d, kLobby)["interactable"], false);
    Tap(d, kLobby);
    s = Step(d, 0.5);
    EXPECT_EQ(s["scene"], "Zombieland");
    s = Step(d, kReelsStop);
    ASSERT_EQ(s["spinning"], false);
    EXPECT_EQ(Find(d, kLobby)["interactable"], true);

    // A held win goes to the bank on the way out.
    s = Ok(d, {{"cmd", "set"}, {"win", 150}})["state"];
    const double coins = s["coins"];
    Tap(d, kLobby);
    s = Step(d, kFrame);
    EXPECT_EQ(s["scene"], "ZombielandLoading");
    EXPECT_EQ(s["loading"], "GameLobby");
    EXPECT_EQ(s["coins"], coins + 150);
    s = Step(d, 2.5);
    EXPECT_EQ(s["scene"], "GameLobby");
    EXPECT_EQ(s["coins"], coins + 150);

    // Back in the machine the expanding wilds of the last visit are gone.
    Tap(d, "Canvas/Themes/Content/Zombieland/Image");
    s = Step(d, 2.5);
    ASSERT_EQ(s["scene"], "Zombieland");
    EXPECT_EQ(s["expandWild"], false);
    EXPECT_EQ(s["win"], 0);
}

// Leaving between two free spins banks the free game's total so far.
TEST(JourneyEndToEnd, LeavingDuringAFreeGameBanksItsTotal) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "set"}, {"coins", 0}, {"step", 1}});
    Ok(d, {{"cmd", "rig"}, {"windows", json::array({kThreeLines, kNoWin})}});
    Ok(d, {{"cmd", "freegame"}, {"spins", 2}, {"multiplier", 1}});
    json s = Step(d, 1.0 + kReelsStop + 0.5);
    ASSERT_EQ(s["spinning"], false);
    ASSERT_EQ(s["freeGame"], true);
    const double total = s["freeGameWin"];
    ASSERT_GT(total, 0.0);
    Tap(d, kLobby);
    s = Step(d, kFrame);
    EXPECT_EQ(s["scene"], "LuckyFarmLoading");
    EXPECT_EQ(s["coins"], total);
}

// The info page opened mid-spin stops the reels where they are and takes the keys; closing
// it lets the spin finish on the rigged window.
TEST(JourneyEndToEnd, InfoPageMidSpinFreezesTheReelsAndClosingLetsThemFinish) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "SevenSlots"}});
    Ok(d, {{"cmd", "set"}, {"coins", 10000}});
    Ok(d, {{"cmd", "rig"}, {"windows", json::array({kNoWin, kNoWin})}});
    Tap(d, kSpin);
    json s = Step(d, 1.0);
    ASSERT_EQ(s["spinning"], true);
    EXPECT_TRUE(Tap(d, "Canvas/TopPanel/Info")["handled"].get<bool>());
    s = Step(d, kFrame);
    EXPECT_EQ(s["timeScale"], 0.0);
    const double frozenAt = s["time"];
    const json window = s["window"];
    s = Step(d, 5.0);
    EXPECT_EQ(s["time"], frozenAt);
    EXPECT_EQ(s["spinning"], true);
    EXPECT_EQ(s["window"], window) << "the reels stand where they were";
    EXPECT_TRUE(Ok(d, {{"cmd", "key"}, {"key", "space"}})["handled"].get<bool>());
    EXPECT_EQ(Find(d, "Canvas/InfoPage/Board/Content/Pays/SymbolWild/Text")["text"], "5   700\n4   200\n3   50\n2   5");

    EXPECT_TRUE(Ok(d, {{"cmd", "key"}, {"key", "escape"}})["handled"].get<bool>());
    s = Step(d, 0.3);
    EXPECT_EQ(s["timeScale"], 0.0) << "frozen until the backdrop has faded";
    s = Step(d, 0.2);
    EXPECT_EQ(s["timeScale"], 1.0);
    s = Step(d, kReelsStop);
    EXPECT_EQ(s["spinning"], false);
    EXPECT_EQ(s["window"], kNoWin);
    EXPECT_EQ(s["totalBet"].get<double>(), 10000 - s["coins"].get<double>()) << "one spin paid, Space spun nothing";
}

// The settings panel freezes the game; the volume and the switches it sets are saved.
TEST(JourneyEndToEnd, SettingsPanelFreezesAndSavesTheVolumeAndSwitches) {
    const std::string slider = "Canvas/SettingsPanel/Board/Content/Volume/Slider";
    const std::string sound = "Canvas/SettingsPanel/Board/Content/Effects/Sound/Toggle";
    Driver first;
    Ok(first, {{"cmd", "load"}, {"scene", "Zombieland"}});
    Tap(first, "Canvas/TopPanel/Settings");
    json s = Step(first, 0.5);
    EXPECT_EQ(s["timeScale"], 0.0);
    EXPECT_EQ(Find(first, slider)["value"], 1.0);
    Tap(first, slider);  // the middle of the track
    Tap(first, sound);
    EXPECT_EQ(Find(first, slider)["value"], 0.5);
    EXPECT_EQ(Find(first, sound)["isOn"], false);
    Tap(first, "Canvas/SettingsPanel/Board/Close");
    s = Step(first, 0.5);
    EXPECT_EQ(s["timeScale"], 1.0);
    Ok(first, {{"cmd", "quit"}});
    first.Finish();

    Driver second({"--data-dir", (first.dir() / "data").string()});
    Ok(second, {{"cmd", "load"}, {"scene", "Zombieland"}});
    EXPECT_EQ(Find(second, slider)["value"], 0.5);
    EXPECT_EQ(Find(second, sound)["isOn"], false);
}

// Each screen has its loop: the loading screen keeps the lobby's, the machine cross-fades to its
// own. The Music switch, in the settings every machine opens from its top panel, fades it out
// and back; the Sound switch leaves it alone.
TEST(JourneyEndToEnd, MusicFollowsTheScreenAndTheMusicSwitchOnEveryMachine) {
    const std::string music = "Canvas/SettingsPanel/Board/Content/Effects/Music/Toggle";
    const std::string sound = "Canvas/SettingsPanel/Board/Content/Effects/Sound/Toggle";
    Driver d;
    json s = Step(d, 1.5);
    EXPECT_EQ(s["music"]["track"], "music_lobby");
    EXPECT_EQ(s["music"]["audible"], json({{"music_lobby", 1.0}}));
    Tap(d, "Canvas/Themes/Content/LuckyFarm/Image");
    s = Step(d, 0.5);
    EXPECT_EQ(s["scene"], "LuckyFarmLoading");
    EXPECT_EQ(s["music"]["track"], "music_lobby");
    while (s["scene"] != "LuckyFarm" && s["time"].get<double>() < 10.0) s = Step(d, kFrame);
    ASSERT_EQ(s["scene"], "LuckyFarm");
    s = Step(d, 0.6);
    EXPECT_EQ(s["music"]["track"], "music_luckyfarm");
    EXPECT_EQ(s["music"]["audible"].size(), 2u) << "half-way through the cross-fade: " << s["music"];
    s = Step(d, 1.0);
    EXPECT_EQ(s["music"]["audible"], json({{"music_luckyfarm", 1.0}}));

    const struct {
        const char* scene;
        const char* track;
    } machines[] = {{"LuckyFarm", "music_luckyfarm"}, {"SevenSlots", "music_sevenslots"}, {"Zombieland", "music_zombieland"}};
    for (const auto& m : machines) {
        SCOPED_TRACE(m.scene);
        Ok(d, {{"cmd", "load"}, {"scene", m.scene}});
        s = Step(d, 1.5);
        EXPECT_EQ(s["music"]["audible"], json({{m.track, 1.0}}));
        Tap(d, "Canvas/TopPanel/Settings");
        s = Step(d, 0.5);
        EXPECT_EQ(s["timeScale"], 0.0) << "the settings are open";
        EXPECT_EQ(Find(d, music)["isOn"], true);
        Tap(d, sound);
        s = Step(d, 1.5);
        EXPECT_EQ(s["music"]["audible"], json({{m.track, 1.0}})) << "the Sound switch leaves the music on";
        Tap(d, music);
        s = Step(d, 1.5);
        EXPECT_EQ(s["music"]["on"], false);
        EXPECT_EQ(s["music"]["audible"], json::object()) << "faded out while the game stands still";
        Tap(d, music);
        Tap(d, sound);
        s = Step(d, 1.5);
        EXPECT_EQ(s["music"]["audible"], json({{m.track, 1.0}}));
        Tap(d, "Canvas/SettingsPanel/Board/Close");
        Step(d, 0.5);
    }
}
