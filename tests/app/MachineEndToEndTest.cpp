#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "economy/CSUtilities.h"
#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::Ok;
using slots_test::State;

namespace {


int Count(const json& sounds, const std::string& name) {
    int n = 0;
    for (const auto& s : sounds)
        if (s["name"] == name) ++n;
    return n;
}

// Line 1 (the middle row) five times Symbol_9; no other line of the machines pays.
const json kMiddleRowOfNines = json::array({
    json::array({"Symbol_3", "Symbol_4", "Symbol_5", "Symbol_6", "Symbol_7"}),
    json::array({"Symbol_9", "Symbol_9", "Symbol_9", "Symbol_9", "Symbol_9"}),
    json::array({"Symbol_8", "Symbol_10", "Symbol_8", "Symbol_10", "Symbol_8"}),
});

// The pay of five of `kind` in the machine's authored data, in line bets.
float PayForFive(const std::string& machine, const std::string& kind) {
    std::ifstream in(std::string(SLOTS_SOURCE_DIR) + "/assets/machines/" + machine + "/machine.json");
    const json data = json::parse(in);
    for (const auto& entry : data["data"])
        if (entry["type"] == kind) return entry["rule"]["reward"][4].get<float>();
    return -1.0f;
}

}  // namespace

// A spin from the press of the spin button to the payout, on each machine: the bet is charged
// as the reels start, the reels land on the rigged window, line 1 pays the pay table's five of a
// kind times the line bet into the held win, and the next spin banks it.
TEST(MachineEndToEnd, ASpinFromPressToPayoutOnEveryMachine) {
    for (const char* machine : {"Zombieland", "LuckyFarm", "SevenSlots"}) {
        SCOPED_TRACE(machine);
        const float fiveNines = PayForFive(machine, "Symbol_9");
        ASSERT_GT(fiveNines, 0.0f);
        Driver d;
        json a = Ok(d, {{"cmd", "load"}, {"scene", machine}});
        ASSERT_EQ(a["scene"], machine);
        json s = Ok(d, {{"cmd", "set"}, {"coins", 5000}, {"step", 1}})["state"];
        ASSERT_EQ(s["machine"], machine);
        EXPECT_EQ(s["coins"], 5000);
        EXPECT_EQ(s["step"], 1);
        EXPECT_EQ(s["enable"], true);
        EXPECT_EQ(s["spinning"], false);
        EXPECT_EQ(s["freeGame"], false);
        ASSERT_EQ(s["window"].size(), 3u);
        ASSERT_EQ(s["window"][0].size(), 5u);
        const int totalBet = s["totalBet"];
        ASSERT_GT(totalBet, 0);
        const float lineBet = static_cast<float>(totalBet / 20);

        Ok(d, {{"cmd", "rig"}, {"window", kMiddleRowOfNines}});
        Ok(d, {{"cmd", "sounds"}});
        a = Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/Spin"}});
        EXPECT_EQ(a["handled"], true);
        s = State(d);
        EXPECT_EQ(s["coins"], 5000 - totalBet);
        EXPECT_EQ(s["spinning"], true);
        EXPECT_EQ(s["enable"], false);
        EXPECT_EQ(Ok(d, {{"cmd", "find"}, {"path", "Canvas/BottomPanel/BetUp"}})["object"]["interactable"], false);

        Ok(d, {{"cmd", "step"}, {"seconds", 3.0}});
        s = State(d);
        EXPECT_EQ(s["spinning"], false);
        EXPECT_EQ(s["enable"], true);
        EXPECT_EQ(s["window"], kMiddleRowOfNines);
        EXPECT_EQ(s["lines"], json::array({1}));
        const json sounds = Ok(d, {{"cmd", "sounds"}})["sounds"];
        EXPECT_EQ(Count(sounds, "spin_start"), 1);
        EXPECT_EQ(Count(sounds, "reel_stop"), 5);
        EXPECT_EQ(Count(sounds, "spin_stop"), 1);
        // A win of ten bets or more is celebrated with its tier's own sound instead.
        const bool celebrated = !s["celebration"].is_null();
        if (celebrated) {
            std::string tier = s["celebration"]["tier"];
            for (char& c : tier) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(Count(sounds, tier + "_win"), 1);
        }
        EXPECT_EQ(Count(sounds, "Win_1"), celebrated ? 0 : 1);

        const float win = s["win"].get<float>();
        EXPECT_FLOAT_EQ(win, fiveNines * lineBet);
        EXPECT_EQ(s["coins"], 5000 - totalBet) << "the win is held, not banked";
        const json label = Ok(d, {{"cmd", "find"}, {"path", "Canvas/BottomPanel/WinBox/Win"}})["object"];
        EXPECT_EQ(label["text"], CSUtilities::FormatNumber(win)) << "the coin format";

        // Space skips and then closes a celebration; once it has gone the next spin banks the
        // held win, then charges the bet.
        if (celebrated) {
            Ok(d, {{"cmd", "key"}, {"key", "space"}});
            Ok(d, {{"cmd", "key"}, {"key", "space"}});
            Ok(d, {{"cmd", "step"}, {"seconds", 0.5}});
            EXPECT_EQ(State(d)["celebration"], nullptr);
        }
        Ok(d, {{"cmd", "key"}, {"key", "space"}});
        s = State(d);
        EXPECT_FLOAT_EQ(s["coins"].get<float>(), 5000.0f - 2.0f * static_cast<float>(totalBet) + win);
        EXPECT_EQ(s["win"], 0);
        Ok(d, {{"cmd", "quit"}});
        EXPECT_EQ(d.Finish(), 0);
    }
}

TEST(MachineEndToEnd, TooFewCoinsStartNothingAndBadRequestsChangeNothing) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    json s = Ok(d, {{"cmd", "set"}, {"coins", 10}, {"step", 1}})["state"];
    const json window = s["window"];
    const int minBet = s["totalBet"];
    Ok(d, {{"cmd", "sounds"}});
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/Spin"}});
    Ok(d, {{"cmd", "step"}, {"seconds", 3.0}});
    s = State(d);
    EXPECT_EQ(s["coins"], 10);
    EXPECT_EQ(s["window"], window);
    EXPECT_EQ(s["spinning"], false);
    const json sounds = Ok(d, {{"cmd", "sounds"}})["sounds"];
    EXPECT_EQ(Count(sounds, "spin_start"), 0);
    EXPECT_EQ(Count(sounds, "reel_spin"), 0);

    // At step 1 the down button is unusable: a tap on it changes nothing and plays no sound.
    EXPECT_EQ(Find(d, "Canvas/BottomPanel/BetDown")["interactable"], false);
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/BetDown"}});
    EXPECT_EQ(Count(Ok(d, {{"cmd", "sounds"}})["sounds"], "move"), 0);
    EXPECT_EQ(State(d)["step"], 1);

    // The bet buttons step the bet; a step outside 1 ... maxStep and a malformed window are
    // refused without touching the machine.
    for (int i = 0; i < 3; ++i) Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/BetUp"}});
    s = State(d);
    EXPECT_EQ(s["step"], 4);
    EXPECT_EQ(s["totalBet"], 4 * minBet);
    const json refusedSets[] = {
        {{"step", 99}}, {{"step", 0}}, {{"step", 2.5}}, {{"coins", -1}}, {{"coins", 1e40}}, {{"win", -100}},
        {{"xp", -5}}, {{"level", 1e9}}, {{"level", 0}}, {{"bogus", 1}}, {{"coins", 100}, {"level", -1}},
    };
    const json before = State(d);
    for (json request : refusedSets) {
        request["cmd"] = "set";
        EXPECT_EQ(d.Send(request)["ok"], false) << request.dump();
    }
    for (const char* key : {"coins", "win", "level", "xp", "step"}) EXPECT_EQ(State(d)[key], before[key]) << key;
    EXPECT_EQ(d.Send({{"cmd", "rig"}, {"window", json::array({json::array({"Symbol_3"})})}})["ok"], false);
    EXPECT_EQ(d.Send({{"cmd", "rig"}, {"windows", json::array({kMiddleRowOfNines, "nonsense"})}})["ok"], false);
    s = State(d);
    EXPECT_EQ(s["step"], 4);
    EXPECT_EQ(s["window"], window);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}

// A record the system will not read is kept as it is; the machine says on screen that progress
// is not being saved, and play goes on.
TEST(MachineEndToEnd, AnUnreadableSaveIsToldOnScreenAndNotSavedOver) {
    Driver d;
    const auto record = d.dir() / "data" / "settings.dat";
    std::filesystem::create_directories(record);
    std::ofstream(record / "inside") << "record";
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    const json strip = Find(d, "Canvas/SaveNotice/Strip");
    EXPECT_EQ(strip["active"], true);
    EXPECT_EQ(Find(d, "Canvas/SaveNotice/Strip/Text")["text"],
              "Progress is not being saved: settings.dat cannot be read (Is a directory).");
    Ok(d, {{"cmd", "set"}, {"coins", 500}});
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/Spin"}});
    EXPECT_TRUE(std::filesystem::is_directory(record));
    EXPECT_TRUE(std::filesystem::exists(record / "inside"));
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}
