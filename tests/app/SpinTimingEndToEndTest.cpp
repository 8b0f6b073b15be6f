// One paid spin on Zombieland through the automation driver: what the bank does before the
// reels move, and when each reel lands.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::Ok;
using slots_test::State;

namespace {

}  // namespace

TEST(SpinTimingEndToEnd, HeldWinPaysForTheSpinAndReelsLandLeftToRight) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    // Zombieland's minimum bet is 80, so step 5 is a total bet of 400.
    json s = Ok(d, {{"cmd", "set"}, {"coins", 0}, {"win", 420}, {"step", 5}})["state"];
    ASSERT_EQ(s["totalBet"], 400);
    ASSERT_EQ(s["win"], 420);
    Ok(d, {{"cmd", "sounds"}});
    const float pressedAt = Ok(d, {{"cmd", "step"}, {"seconds", 0}})["time"].get<float>();

    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/Spin"}});
    s = Ok(d, {{"cmd", "state"}})["state"];
    EXPECT_EQ(s["coins"], 20) << "420 banked, 400 charged, before any frame ran";
    EXPECT_EQ(s["win"], 0);
    EXPECT_EQ(s["spinning"], true);

    Ok(d, {{"cmd", "step"}, {"seconds", 3.5}});
    std::vector<float> stops;
    int spinStops = 0;
    const json sounds = Ok(d, {{"cmd", "sounds"}})["sounds"];
    for (const auto& sound : sounds) {
        if (sound["name"] == "reel_stop") stops.push_back(sound["time"].get<float>() - pressedAt);
        if (sound["name"] == "spin_stop") ++spinStops;
    }
    ASSERT_EQ(stops.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(stops[i], 2.5f + 0.1f * static_cast<float>(i), 1.0f / 60 + 1e-4f) << "reel " << i;
    EXPECT_EQ(spinStops, 1);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}
