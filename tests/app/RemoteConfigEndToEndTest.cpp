// The remote configuration served by a loopback server reaches the game: the free-coins
// amount and the interstitial delay follow it; a malformed one changes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"
#include "tests/support/LoopbackServer.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::Ok;
using slots_test::State;
using slots_test::commands::Step;

namespace {


// A fetch ended one way or the other: values were applied, or it failed.
bool FetchEnded(const json& s) {
    const json& r = s["services"]["remote"];
    return r["updated"] == true || r.value("failedFetches", 0) > 0;
}

// Opens a machine, waits (in real time: the fetch runs on a worker) until the server has
// answered and a fetch has ended, and answers the remote state.
json RemoteState(test_support::LoopbackServer& server, Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "SevenSlots"}});
    slots_test::StepUntilState(d, FetchEnded, "the remote fetch to end");
    Step(d, 0.1);  // the main loop announces the values to the scene
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/config.json"});
    return State(d)["services"]["remote"];
}

}  // namespace

TEST(RemoteConfigEndToEnd, AServedConfigurationChangesTheFreeCoinsAndTheInterstitialDelay) {
    test_support::LoopbackServer server;
    server.Answer(200, R"({"rewarded_coins_amount": "750", "first_inter_delay": 20, "inter_delay": "30"})");
    Driver d({"--remote-config", server.Url("/config.json")});
    const json remote = RemoteState(server, d);
    EXPECT_EQ(remote["updated"], true);
    EXPECT_EQ(remote["freeCoins"], 750);
    EXPECT_EQ(remote["interstitialDelay"], 20.0);
    EXPECT_EQ(Find(d, "Canvas/TopPanel/FreeCoins/Text")["text"], "Get +$750 coins");

    Ok(d, {{"cmd", "ads"}, {"fill", 1}});
    Ok(d, {{"cmd", "set"}, {"coins", 1000}});
    Step(d, 3.0);
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/TopPanel/FreeCoins"}});
    Step(d, 0.1);
    Ok(d, {{"cmd", "ad_close"}, {"watched", true}});
    EXPECT_FLOAT_EQ(State(d)["coins"].get<float>(), 1750.0f);
}

TEST(RemoteConfigEndToEnd, AMalformedConfigurationChangesNothing) {
    test_support::LoopbackServer server;
    server.Answer(200, R"({"rewarded_coins_amount": "750", "first_inter_delay": 20,)");
    Driver d({"--remote-config", server.Url("/config.json")});
    const json remote = RemoteState(server, d);
    EXPECT_EQ(remote["updated"], false);
    EXPECT_EQ(remote["freeCoins"], 500);
    EXPECT_EQ(remote["interstitialDelay"], 60.0);
    EXPECT_EQ(remote["failedFetches"], 1);
    EXPECT_EQ(Find(d, "Canvas/TopPanel/FreeCoins/Text")["text"], "Get +$500 coins");
}

TEST(RemoteConfigEndToEnd, TheDriverFailsServesOrRepeatsTheFetch) {
    Driver d;  // no address and no local file: the first fetch fails
    auto remote = [&] { return State(d)["services"]["remote"]; };
    // The first fetch waits for the services' start-up check, answered on a thread.
    slots_test::StepUntilField(d, "/services/remote/failedFetches", 1);
    EXPECT_EQ(remote()["failedFetches"], 1);

    Ok(d, {{"cmd", "remote_config"}, {"values", {{"rewarded_coins_amount", 900}, {"inter_delay", "45"}}}, {"fetch", true}});
    Step(d, 0.1);
    json r = remote();
    EXPECT_EQ(r["updated"], true);
    EXPECT_EQ(r["freeCoins"], 900);
    EXPECT_EQ(r["failedFetches"], 0);

    const json knobs = Ok(d, {{"cmd", "remote_config"}, {"fail", true}, {"fetch", true}});
    EXPECT_EQ(knobs["fetching"], true);
    Step(d, 0.1);
    r = remote();
    EXPECT_EQ(r["failedFetches"], 1);
    EXPECT_EQ(r["freeCoins"], 900) << "a failed fetch keeps the values in use";
    EXPECT_EQ(r["values"]["inter_delay"], "45");

    EXPECT_EQ(d.Send({{"cmd", "remote_config"}, {"values", {{"nested", {{"a", 1}}}}}})["ok"], false);
    EXPECT_EQ(d.Send({{"cmd", "remote_config"}, {"fail", "yes"}})["ok"], false);
}

TEST(RemoteConfigEndToEnd, SettleWaitsForTheStartUpCheckAndASlowFetch) {
    test_support::LoopbackServer server;
    server.Answer(200, R"({"rewarded_coins_amount": "750"})");
    server.AnswerAfter(0.5);  // real seconds: game time would run past it in a few milliseconds
    Driver d({"--remote-config", server.Url("/config.json")});
    const json settled = Ok(d, {{"cmd", "settle"}});
    EXPECT_GE(settled["waited"].get<double>(), 0.5);
    EXPECT_GT(settled["frames"].get<int>(), 2) << "the start-up check waits two frames before it is asked";
    EXPECT_EQ(settled["time"], State(d)["time"]);
    json r = State(d)["services"]["remote"];
    EXPECT_EQ(r["updated"], true);
    EXPECT_EQ(r["freeCoins"], 750);
    EXPECT_EQ(Ok(d, {{"cmd", "settle"}})["frames"], 1) << "nothing running: one frame to be sure";

    // A fetch still on its way when the wait runs out: a failure naming what still runs; a
    // later settle sees it through.
    server.AnswerAfter(1.5);
    Ok(d, {{"cmd", "remote_config"}, {"fetch", true}});
    const json late = d.Send({{"cmd", "settle"}, {"timeout", 0.2}});
    EXPECT_EQ(late["ok"], false);
    EXPECT_NE(late.value("error", "").find("1 web request(s)"), std::string::npos) << late.dump();
    EXPECT_EQ(Ok(d, {{"cmd", "settle"}})["ok"], true);
    EXPECT_EQ(server.Targets().size(), 2u);
    EXPECT_EQ(State(d)["services"]["remote"]["failedFetches"], 0);

    for (const json& bad : {json(0), json(-1), json(601), json("soon")})
        EXPECT_EQ(d.Send({{"cmd", "settle"}, {"timeout", bad}})["ok"], false) << bad.dump();
}
