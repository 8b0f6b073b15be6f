// The level report of a reward alert reaches a loopback stats server only with the player's
// analytics consent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/net/Http.h"
#include "tests/app/SlotsProcess.h"
#include "tests/support/LoopbackServer.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Ok;
using slots_test::State;

namespace {

void Step(Driver& d, double seconds) { Ok(d, {{"cmd", "step"}, {"seconds", seconds}}); }

// A spin that reaches level 3 and shows its alert.
void LevelUpAlert(Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "set"}, {"coins", 1000}, {"step", 1}, {"level", 2}, {"xp", 2000}});
    Ok(d, {{"cmd", "rig"}, {"window", slots_test::kNoWin}});
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/Spin"}});
    Step(d, 2.8);
    ASSERT_EQ(State(d)["alert"]["name"], "LevelUpAlert");
}

// Steps the game while waiting (real time) for the server to see `n` requests.
void WaitForRequests(Driver& d, test_support::LoopbackServer& server, std::size_t n) {
    for (int i = 0; i < 100 && server.Targets().size() < n; ++i) {
        Step(d, 0.05);
        usleep(10000);
    }
}

}  // namespace

TEST(StatsEndToEnd, TheLevelReportGoesOutOnlyWithConsent) {
    for (const bool allowed : {true, false}) {
        test_support::LoopbackServer server;
        Driver d({"--ask-consent", "--stats-url", server.Url("/games/")});
        Step(d, 0.5);
        Ok(d, {{"cmd", "consent"}, {"analytics", allowed}, {"ads", false}});
        LevelUpAlert(d);
        WaitForRequests(d, server, 1);
        if (!allowed) {
            EXPECT_TRUE(server.Targets().empty());
            EXPECT_EQ(State(d)["services"]["analytics"]["sentReports"], 0);
            EXPECT_FALSE(std::filesystem::exists(d.dir() / "data" / "analytics.jsonl"));
            continue;
        }
        ASSERT_EQ(server.Targets().size(), 1u);
        const std::string target = server.Targets()[0];
        EXPECT_EQ(target.rfind("/games/progress?game_id=", 0), 0u) << target;
        EXPECT_NE(target.find("&score=3&is_new_record=True"), std::string::npos) << target;
        EXPECT_NE(target.find("&gaid="), std::string::npos);
        EXPECT_EQ(State(d)["services"]["analytics"]["advertisingId"], true);
        EXPECT_EQ(d.stderrText().find(net::PercentDecode(target.substr(target.find("&gaid=") + 6, 36))), std::string::npos)
            << "the advertising id is never logged";
    }
}
