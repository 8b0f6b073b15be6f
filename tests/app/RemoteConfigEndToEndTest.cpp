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

namespace {

void Step(Driver& d, double seconds) { Ok(d, {{"cmd", "step"}, {"seconds", seconds}}); }

// Opens a machine, waits (in real time: the fetch runs on a worker) until the server has
// answered and a fetch has ended one way or the other, and answers the remote state.
json RemoteState(test_support::LoopbackServer& server, Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "SevenSlots"}});
    for (int i = 0; i < 200; ++i) {
        Step(d, 0.05);
        const json r = State(d)["services"]["remote"];
        if (r["updated"] == true || r.value("failedFetches", 0) > 0) break;
        usleep(10000);
    }
    Step(d, 0.1);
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
    EXPECT_EQ(Find(d, "Canvas/TopPanel/FreeCoins/Text")["text"], "Get +750 coins");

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
    EXPECT_EQ(Find(d, "Canvas/TopPanel/FreeCoins/Text")["text"], "Get +500 coins");
}

TEST(RemoteConfigEndToEnd, TheDriverFailsServesOrRepeatsTheFetch) {
    Driver d;  // no address and no local file: the first fetch fails
    auto remote = [&] { return State(d)["services"]["remote"]; };
    Step(d, 0.5);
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
