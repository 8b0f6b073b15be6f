// The level report of a reward alert reaches a loopback stats server, and the analytics
// events a loopback collector, only with the player's analytics consent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/net/Http.h"
#include "tests/app/SlotsProcess.h"
#include "tests/support/LoopbackServer.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Ok;
using slots_test::State;
using slots_test::commands::Step;

namespace {


// A spin that reaches level 3 and shows its alert.
void LevelUpAlert(Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    // Level and xp are set afresh on each call, so a test can call this twice and reach level 3
    // both times: level 2 with 2000 xp goes up on the next spin.
    Ok(d, {{"cmd", "set"}, {"coins", 1000}, {"step", 1}, {"level", 2}, {"xp", 2000}});
    Ok(d, {{"cmd", "rig"}, {"window", slots_test::kNoWin}});
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/Spin"}});
    Step(d, 2.8);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(State(d)["alert"]["name"], "LevelUpAlert");
}

// Steps the game until the server has seen `n` requests (they go out on workers).
void WaitForRequests(Driver& d, test_support::LoopbackServer& server, std::size_t n) {
    // The target list is read anew after each 0.05 s step of game time. Running out of the 30 real
    // seconds is a non-fatal failure, and more than `n` requests also end the wait, so callers
    // assert the exact count before indexing.
    slots_test::StepUntil(d, [&] { return server.Targets().size() >= n; }, std::to_string(n) + " request(s) to reach the server");
}

}  // namespace

TEST(StatsEndToEnd, TheLevelReportGoesOutOnlyWithConsent) {
    for (const bool allowed : {true, false}) {
        // Declared before the driver, so they are destroyed after it: the game has exited before
        // its servers go away.
        test_support::LoopbackServer server, collector;
        Driver d({"--ask-consent", "--stats-url", server.Url("/games/"), "--analytics-url", collector.Url("/collect")});
        Step(d, 0.5);
        // Ads consent is refused in both passes, so the `gaid` expected below hangs on analytics
        // consent alone.
        Ok(d, {{"cmd", "consent"}, {"analytics", allowed}, {"ads", false}});
        LevelUpAlert(d);
        if (allowed) WaitForRequests(d, server, 1);
        Ok(d, {{"cmd", "rate_us"}});  // logs "rate_dialog_show"
        if (allowed) WaitForRequests(d, collector, 1);
        if (!allowed) {
            // Nothing may go out: once the background work has settled, a request sent by
            // mistake would have reached its server.
            Ok(d, {{"cmd", "settle"}});
            EXPECT_TRUE(server.Targets().empty());
            EXPECT_TRUE(collector.Targets().empty());
            // This counts attempts, failed ones included (the next test sees 1 with nothing
            // delivered), so 0 means that no report was even tried.
            EXPECT_EQ(State(d)["services"]["analytics"]["sentReports"], 0);
            EXPECT_FALSE(std::filesystem::exists(d.dir() / "data" / "analytics.jsonl"));
            continue;
        }
        ASSERT_EQ(server.Targets().size(), 1u);
        const std::string target = server.Targets()[0];
        // With a start position of 0, `rfind` can match only at the very beginning, which makes
        // this a prefix check.
        EXPECT_EQ(target.rfind("/games/progress?game_id=", 0), 0u) << target;
        EXPECT_NE(target.find("&score=3&is_new_record=True"), std::string::npos) << target;
        EXPECT_NE(target.find("&gaid="), std::string::npos);
        EXPECT_EQ(State(d)["services"]["analytics"]["advertisingId"], true);
        // The 6 skips "&gaid=" itself; the value is percent-decoded so that the search uses its
        // plain form.
        EXPECT_EQ(d.stderrText().find(net::PercentDecode(target.substr(target.find("&gaid=") + 6, 36))), std::string::npos)
            << "the advertising id is never logged";
        ASSERT_EQ(collector.Requests().size(), 1u);
        EXPECT_EQ(collector.Requests()[0].method, "POST");
        const json event = json::parse(collector.Requests()[0].body);
        EXPECT_EQ(event["name"], "rate_dialog_show");
        EXPECT_EQ(event["params"]["item_id"], 0);
        // The collector can hold the request before the game has counted it as sent, so the count
        // is waited for.
        const json sent = slots_test::StepUntilField(d, "/services/analytics/collector/sent", 1);
        EXPECT_EQ(sent["services"]["analytics"]["collector"], json({{"configured", true}, {"queued", 0}, {"sent", 1}, {"dropped", 0}}));
    }
}

TEST(StatsEndToEnd, AnUnreachableStatsServerFailsTheReportsUntilItIsBack) {
    test_support::LoopbackServer server;
    Driver d({"--ask-consent", "--stats-url", server.Url("/games/")});
    Step(d, 0.5);
    Ok(d, {{"cmd", "consent"}, {"analytics", true}, {"ads", false}});
    EXPECT_EQ(Ok(d, {{"cmd", "stats_server"}, {"reachable", false}})["reachable"], false);
    LevelUpAlert(d);
    const json failed = slots_test::StepUntilField(d, "/services/analytics/failedReports", 1);
    // Both counts come from the one state that ended the wait: a failed report counts as sent and
    // as failed.
    EXPECT_EQ(failed["services"]["analytics"]["sentReports"], 1);
    EXPECT_EQ(failed["services"]["analytics"]["failedReports"], 1);
    EXPECT_TRUE(server.Targets().empty()) << "nothing left the machine";
    const json lines = Ok(d, {{"cmd", "log"}})["lines"];
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const json& l) {
        return l.get<std::string>().find("= Request Error: the server cannot be reached") != std::string::npos;
    })) << lines.dump();

    EXPECT_EQ(Ok(d, {{"cmd", "stats_server"}, {"reachable", true}})["reachable"], true);
    LevelUpAlert(d);
    WaitForRequests(d, server, 1);
    // Exactly one: the report that failed earlier has not been sent again alongside the new one.
    ASSERT_EQ(server.Targets().size(), 1u);
    EXPECT_NE(server.Targets()[0].find("&score=3&is_new_record=True"), std::string::npos);
    // Still 1 after a delivery: the failure count is a running total that a success does not
    // reset.
    EXPECT_EQ(State(d)["services"]["analytics"]["failedReports"], 1);
}
