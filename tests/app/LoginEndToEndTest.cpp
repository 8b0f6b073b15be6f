// The social login of the lobby through the automation driver: shown to a player who never
// logged in, a login reported to a loopback stats server, hidden for good afterwards.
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

json Login(Driver& d) { return State(d)["services"]["login"]; }

}  // namespace

TEST(LoginEndToEnd, ALoginFromTheLobbyIsReportedAndHidesTheButtonForGood) {
    test_support::LoopbackServer server;
    slots_test::TempDir data;
    const std::vector<std::string> args{"--ask-consent", "--data-dir", data.path().string(), "--stats-url",
                                        server.Url("/games/")};
    {
        Driver d(args);
        // No remote values here: the button waits for the fetch (which waits for the services'
        // start-up, answered on a thread); once it has failed the lobby's own default decides.
        slots_test::StepUntilField(d, "/services/login/shown", true);
        EXPECT_GE(State(d)["services"]["remote"]["failedFetches"], 1);
        json login = Login(d);
        EXPECT_EQ(login["shown"], true);
        EXPECT_EQ(login["activations"], 0) << "nothing reaches the SDK before consent";
        Ok(d, {{"cmd", "consent"}, {"analytics", true}, {"ads", false}});
        Step(d, 0.5);
        EXPECT_EQ(Login(d)["activations"], 1);
        EXPECT_EQ(Find(d, "Canvas/Login/Button")["active"], true);

        // The knob answers the next login without a window; a cancel changes nothing.
        EXPECT_EQ(Ok(d, {{"cmd", "login"}, {"result", "cancelled"}})["answered"], false);
        Ok(d, {{"cmd", "tap"}, {"path", "Canvas/Login/Button"}});
        Step(d, 0.2);
        login = Login(d);
        EXPECT_EQ(login["dialog"], false);
        EXPECT_EQ(login["logins"], 0);
        EXPECT_EQ(login["shown"], true);

        // The sign-in window, answered through the knob while it is up.
        Ok(d, {{"cmd", "tap"}, {"path", "Canvas/Login/Button"}});
        Step(d, 0.2);
        login = Login(d);
        EXPECT_EQ(login["dialog"], true);
        EXPECT_EQ(login["pending"], true);
        EXPECT_EQ(Find(d, "SocialLoginDialog/Panel/Banner/Text")["text"], "LOCAL TEST SIGN-IN");
        EXPECT_EQ(Ok(d, {{"cmd", "login"}, {"result", "success"}})["answered"], true);
        Step(d, 0.2);
        login = Login(d);
        EXPECT_EQ(login, json({{"button", true}, {"shown", false}, {"pending", false}, {"logins", 1}, {"dialog", false},
                               {"activations", 1}}));
        slots_test::StepUntil(d, [&] { return !server.Targets().empty(); }, "the login report to reach the stats server");
        ASSERT_EQ(server.Targets().size(), 1u);
        const std::string target = server.Targets()[0];
        EXPECT_EQ(target.rfind("/games/progress?game_id=", 0), 0u) << target;
        EXPECT_NE(target.find("&type=fb_login&is_new_record=True"), std::string::npos) << target;
        EXPECT_EQ(d.Send({{"cmd", "login"}, {"result", "maybe"}})["ok"], false);
        EXPECT_EQ(d.Finish(), 0);
    }
    Driver d(args);
    slots_test::StepUntilAtLeast(d, "/services/remote/failedFetches", 1);
    EXPECT_EQ(Login(d)["shown"], false) << "logged in once: hidden in every later run";
    EXPECT_EQ(Login(d)["logins"], 1);
    EXPECT_EQ(Find(d, "Canvas/Login/Button")["active"], false);
}
