/*
 * Drives the login button against a scripted login SDK, a scripted remote config source and a
 * loopback stats server; the last test runs the local sign-in dialog by itself. A typical test
 * makes a button, waits until the remote fetch is pending, completes it, then presses Login and
 * answers through the SDK script, stepping frames in between so that deferred work can run. The
 * fixture installs its doubles and the stats address as globals and withdraws them afterwards. A
 * fetch can be completed only once it is pending, and cases that loop within one test must restart
 * the world themselves.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>

#include "consent/KvFacebookLoginButton.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/sdk/login/LocalSocialLogin.h"
#include "platform/sdk/login/ScriptedSocialLogin.h"
#include "platform/sdk/remoteconfig/RemoteConfigSource.h"
#include "platform/ui/Input.h"
#include "platform/ui/UI.h"
#include "consent/NetworkStatsSender.h"
#include "services/ConsentHub.h"
#include "tests/consent/ConsentFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/StepUntil.h"

using Button = KvFacebookLoginButton;
using login_sdk::LoginResult;
using test_support::StepUntil;
using Values = std::map<std::string, std::string>;

namespace {

// Used both to feed a value to the source and to find the log lines that mention that value.
constexpr const char* kKey = Button::KEY_REMOTE_STATE;

// The globals point at members of this fixture, so TearDown has to withdraw them before the
// members are destroyed.
class LoginButtonTest : public ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        // Started by default, so a press of Login goes straight to a login request; tests about
        // starting the SDK set this back to false.
        sdk.initialized = true;
        login_sdk::SocialLogin::SetCurrent(&sdk);
        remote_sdk::RemoteConfigSource::SetCurrent(&source);
        NetworkStatsSender::baseUrl = server.Url("/games/");
    }
    void TearDown() override {
        NetworkStatsSender::baseUrl.clear();
        remote_sdk::RemoteConfigSource::SetCurrent(nullptr);
        login_sdk::SocialLogin::SetCurrent(nullptr);
        // Some cases go offline. Restoring it here also covers a test that a failed ASSERT ended
        // early, so the next one starts online.
        net::Reachability::SetReachable(true);
        ConsentTest::TearDown();
    }
    // A fresh world and SDK, as at the start of a run.
    void Restart() {
        engine::Engine::Reset();
        // AwaitFetch wants exactly one pending request, so one left over from the previous world
        // would satisfy it too early or spoil the count.
        source.pending.clear();
        // Assigned in place: the address given to SetCurrent stays valid while the recorded
        // logins, init requests and activations start again from nothing. The started flag is lost
        // too, hence the next line.
        sdk = {};
        sdk.initialized = true;
    }
    // A login component with its button as a child, as the lobby has it.
    Button* Make(bool fallback, const char* name = "Login") {
        // Lives until the function returns, so the fallback and the child button are both in place
        // before the scope closes.
        engine::BuildScope scope;
        engine::Object* host = engine::CreateUIObject(name, nullptr);
        Button* b = host->AddComponent<Button>();
        b->remoteStateDefault = fallback;
        engine::CreateUIObject("Button", host)->AddComponent<engine::Button>();
        return b;
    }
    // The remote fetch has been asked for (the services start on a thread of their own).
    void AwaitFetch() { ASSERT_TRUE(StepUntil([&] { return source.pending.size() == 1; })); }
    // Null stands for a failed fetch, while an empty map is a successful fetch that carries no
    // values; the tests need the two told apart. The frames afterwards let the button act on the
    // outcome.
    void Fetched(std::optional<Values> values) {
        if (values) source.Complete({true, *values, ""});
        else source.Complete({false, {}, "unreachable"});
        Frames(2);
    }
    // The stats requests that reached the server, once it has had time to see `n` of them.
    std::vector<std::string> Reports(const test_support::LoopbackServer& at, std::size_t n) {
        // With `n` at 0 this only waits for requests to end. The result is not asserted here, so
        // callers have to check the size of the list they get back.
        StepUntil([&] { return at.Targets().size() >= n && net::Http::Pending() == 0; },
                  std::to_string(n) + " stats request(s) to reach the server");
        // Half a second of frames at 60 a second, in which a surplus report would turn up; without
        // it a check for exactly `n` could pass too early.
        Frames(30);
        // A request started meanwhile reaches the server before its completion runs.
        StepUntil([] { return net::Http::Pending() == 0; }, "the requests started meanwhile to end");
        return at.Targets();
    }

    login_sdk::ScriptedSocialLogin sdk;
    remote_sdk::ScriptedRemoteConfig source;
    test_support::LoopbackServer server;
};

}  // namespace

// Each row gives the expected state twice: with the fetch still out, and after it has ended. The
// button's own login count outranks the remote value, which outranks the scene's fallback.
TEST_F(LoginButtonTest, ShownOnlyWhenRemotelyEnabledAndNeverLoggedIn) {
    struct Case {
        const char* name;
        bool fallback;  // the scene's remoteStateDefault
        int logins;     // stored before the run
        bool online;
        std::optional<Values> fetched;  // null: the fetch fails
        bool whileWaiting, after;
    } cases[] = {
        {"values arriving late enable it", false, 0, true, Values{{kKey, "true"}}, false, true},
        {"remote false keeps it hidden", true, 0, true, Values{{kKey, "false"}}, false, false},
        {"no remote value: the scene's fallback", true, 0, true, Values{}, false, true},
        {"logged in before: hidden whatever the remote value", true, 1, true, Values{{kKey, "true"}}, false, false},
        {"a failed fetch: the fallback", true, 0, true, std::nullopt, false, true},
        {"offline: the fallback at once, then the values", true, 0, false, Values{{kKey, "false"}}, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Restart();
        engine::Prefs::DeleteAll();
        // Stored before the button is made, as a count left by an earlier run would be.
        if (k.logins) Button::set_successfullLoginsCount(k.logins);
        net::Reachability::SetReachable(k.online);
        Button* b = Make(k.fallback);
        AwaitFetch();
        Frames(1);
        // Online, even a fallback of true stays hidden while the fetch is out, so the button
        // cannot flash up and vanish. Only the offline row shows it here; its late "false" then
        // hides it again.
        EXPECT_EQ(b->State(), k.whileWaiting);
        Fetched(k.fetched);
        EXPECT_EQ(b->State(), k.after);
    }
}

// Counts checks indirectly: an unusable value gives one warning per read, so the number of
// warnings is the number of checks that ran.
TEST_F(LoginButtonTest, OneCheckWaitsHoweverOftenTheComponentIsEnabled) {
    Button* b = Make(true);
    AwaitFetch();
    // If each activation started a check of its own, the first one plus these five would give six
    // warnings below instead of one.
    for (int i = 0; i < 5; ++i) {
        b->gameObject()->SetActive(false);
        b->gameObject()->SetActive(true);
        Frames(1);
    }
    // The fetch is still out, so the fallback of true must not show yet.
    EXPECT_FALSE(b->State());
    engine::LogCapture log;
    // Every check that runs reads the value, and this one warns on each read.
    Fetched(Values{{kKey, "maybe"}});
    int reads = 0;
    for (const std::string& line : log.lines()) reads += line.find(kKey) != std::string::npos;
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(b->State()) << "an unusable value falls back to the scene's";
    EXPECT_FALSE(b->checkPending());
}

// `counted` serves as the expected stored count and as the expected number of stats reports, and a
// value of 0 also means that the button stays visible.
TEST_F(LoginButtonTest, OnlyASuccessfulLoginCountsReportsAndHides) {
    struct Case {
        const char* name;
        LoginResult result;
        int counted;
    } cases[] = {
        {"success", LoginResult::Success("secret-token"), 1},
        {"cancelled", LoginResult::Cancelled(), 0},
        {"failed", LoginResult::Failed("network down"), 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A server for each case, because the list of targets only grows: the report of the
        // successful case would otherwise be counted again in the cancelled and failed ones.
        test_support::LoopbackServer stats;
        NetworkStatsSender::baseUrl = stats.Url("/games/");
        Restart();
        engine::Prefs::DeleteAll();
        // Given after the restart and the wiping of preferences, so that neither can undo the
        // answer, and before the login whose report depends on it.
        ConsentHub::SetAnalytics(true);
        Button* b = Make(false);
        AwaitFetch();
        Fetched(Values{{kKey, "true"}});
        ASSERT_TRUE(b->State());

        b->Login();
        b->Login();  // pressed again while the first is under way
        // The expected value is a list holding one login, whose own list of permissions is empty;
        // it is not an empty list of logins.
        EXPECT_EQ(sdk.logins, (std::vector<std::vector<std::string>>{{}})) << "one request, no permissions";
        EXPECT_TRUE(b->loginPending());
        sdk.Answer(k.result);
        Frames(1);
        EXPECT_FALSE(b->loginPending());
        EXPECT_EQ(Button::successfullLoginsCount(), k.counted);
        EXPECT_EQ(b->State(), k.counted == 0);

        // For a cancelled or failed login this waits for nothing in particular and then gives a
        // wrong report time to show up.
        const auto targets = Reports(stats, static_cast<std::size_t>(k.counted));
        ASSERT_EQ(targets.size(), static_cast<std::size_t>(k.counted));
        if (k.counted == 0) {
            b->Login();
            // Two, since the record still holds the first attempt: the pending state has been
            // cleared and a new press reaches the SDK.
            EXPECT_EQ(sdk.logins.size(), 2u) << "the player can try again";
            continue;
        }
        EXPECT_NE(targets[0].find("&type=fb_login&is_new_record=True"), std::string::npos) << targets[0];

        // A later run: hidden whatever the remote value.
        Restart();
        // The stored count has to carry over into the second run, so preferences are reloaded here
        // and not deleted.
        engine::Prefs::ReloadForTesting();
        Button* later = Make(true);
        AwaitFetch();
        Fetched(Values{{kKey, "true"}});
        EXPECT_FALSE(later->State());
    }
}

// A login hides a button but does not disable its Login method: the second button here still logs
// in after the first has succeeded, taking the count from 1 to 2.
TEST_F(LoginButtonTest, ASecondSuccessfulLoginCountsTwoAndReportsAgain) {
    ConsentHub::SetAnalytics(true);
    Button* first = Make(true, "LoginA");
    Button* second = Make(true, "LoginB");
    AwaitFetch();
    // No remote value, so both buttons settle on their fallback of true.
    Fetched(Values{});
    for (Button* b : {first, second}) {
        b->Login();
        sdk.Answer(LoginResult::Success("t"));
        Frames(1);
    }
    EXPECT_EQ(Button::successfullLoginsCount(), 2);
    const auto targets = Reports(server, 2);
    ASSERT_EQ(targets.size(), 2u);
    for (const auto& t : targets) EXPECT_NE(t.find("&type=fb_login&is_new_record=True"), std::string::npos) << t;
}

// Two presses before the SDK has started must lead to one start request and, once it completes, to
// one login; the login is held back, not lost.
TEST_F(LoginButtonTest, ALoginStartsTheSdkFirstWhenNeeded) {
    sdk.initialized = false;
    Button* b = Make(true);
    b->Login();
    b->Login();
    EXPECT_EQ(sdk.initRequests, 1);
    EXPECT_TRUE(sdk.logins.empty());
    sdk.CompleteInit();
    Frames(1);
    EXPECT_EQ(sdk.logins.size(), 1u);
}

// Activation needs two things, consent and a started SDK, and is repeated on each return from a
// pause. An empty optional means that no answer is given at that point.
TEST_F(LoginButtonTest, AppActivationIsReportedOnlyOnceConsentAllowsIt) {
    struct Case {
        const char* name;
        std::optional<bool> before, after;  // analytics answers before the button exists, and later
        int activations;
    } cases[] = {
        {"allowed before the button exists", true, std::nullopt, 1},
        {"allowed later", std::nullopt, true, 1},
        {"refused", false, std::nullopt, 0},
        {"refused, then allowed from the settings", false, true, 1},
        {"never answered", std::nullopt, std::nullopt, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Restart();
        // Left unstarted so that a premature contact would show up as an init request.
        sdk.initialized = false;
        if (k.before) ConsentHub::SetAnalytics(*k.before);
        Make(true);
        Frames(2);
        if (k.after) {
            EXPECT_EQ(sdk.initRequests, 0) << "nothing reaches the SDK before consent allows it";
            ConsentHub::SetAnalytics(*k.after);
        }
        // Called even where consent was refused and no start was asked for; the activation count
        // must stay at 0 there all the same.
        sdk.CompleteInit();  // activation waits for the SDK to start
        Frames(1);
        EXPECT_EQ(sdk.activations, k.activations);
        engine::Engine::SendPause(true);
        Frames(1);
        EXPECT_EQ(sdk.activations, k.activations) << "not when pausing";
        engine::Engine::SendPause(false);
        Frames(1);
        // With consent the count goes 1 after the start, 1 on pausing, 2 on returning; without it,
        // 0 throughout.
        EXPECT_EQ(sdk.activations, 2 * k.activations) << "again on each return, when allowed";
    }
}

// Whatever ends the sign-in, the callback must be called, or the caller would wait for ever. A
// failure is the one outcome with neither a token nor the cancelled flag, and the only one with an
// error text.
TEST_F(ConsentTest, TheLocalSignInAnswersEveryWayItCanEnd) {
    using Answer = login_sdk::LocalSocialLogin::Answer;
    enum class Way { SignIn, Cancel, Escape, Destroyed, NextSignIn, NextFail };
    struct Case {
        const char* name;
        Way way;
        bool token, cancelled;
    } cases[] = {
        {"Sign in", Way::SignIn, true, false},          {"Cancel", Way::Cancel, false, true},
        {"Escape", Way::Escape, false, true},           {"the window goes away", Way::Destroyed, false, true},
        {"QA: success", Way::NextSignIn, true, false},  {"QA: failure", Way::NextFail, false, false},
    };
    // Spans all the cases, so the check at the end covers every line logged while tokens were
    // being made.
    engine::LogCapture log;
    net::Reachability::SetReachable(false);  // none of it needs the network
    std::vector<std::string> tokens;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        engine::Engine::Reset();
        login_sdk::LocalSocialLogin local;
        std::optional<LoginResult> early;
        // A login before Init is answered with an error, within a frame, instead of being left
        // unanswered.
        local.LogInWithReadPermissions({}, [&](const LoginResult& r) { early = r; });
        Frames(1);
        ASSERT_TRUE(early);
        EXPECT_EQ(early->error, "the login service is not initialised");
        bool started = false;
        local.Init([&] { started = true; });
        engine::Engine::run_for(0.2f);
        ASSERT_TRUE(started && local.IsInitialized());

        // The preset answer has to be in place before the login is requested; the request then
        // opens no dialog at all.
        if (k.way == Way::NextSignIn) local.SetNextAnswer(Answer::SignIn);
        if (k.way == Way::NextFail) local.SetNextAnswer(Answer::Fail);
        std::optional<LoginResult> got;
        local.LogInWithReadPermissions({}, [&](const LoginResult& r) { got = r; });
        const bool scripted = k.way == Way::NextSignIn || k.way == Way::NextFail;
        EXPECT_EQ(local.dialog() != nullptr, !scripted);
        if (!scripted) {
            EXPECT_EQ(engine::FindObject("SocialLoginDialog/Panel/Banner/Text")->GetComponent<engine::Text>()->text(),
                      "LOCAL TEST SIGN-IN");
            std::optional<LoginResult> second;
            // The second request gets an error of its own, and the dialog of the first stays up to
            // be answered below.
            local.LogInWithReadPermissions({}, [&](const LoginResult& r) { second = r; });
            Frames(1);
            ASSERT_TRUE(second);
            EXPECT_EQ(second->error, "a login is already in progress");
            EXPECT_TRUE(local.dialog()) << "the first one stays open";
        }
        switch (k.way) {
            case Way::SignIn: engine::FindObject("SocialLoginDialog/Panel/SignIn")->GetComponent<engine::Button>()->Press(); break;
            case Way::Cancel: engine::FindObject("SocialLoginDialog/Panel/Cancel")->GetComponent<engine::Button>()->Press(); break;
            case Way::Escape: EXPECT_TRUE(engine::UIInput::Key("escape")); break;
            // Destroying the dialog from outside counts as a cancellation, so a window lost in
            // this way still answers its caller.
            case Way::Destroyed: engine::Destroy(local.dialog()); break;
            default: break;
        }
        Frames(2);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->accessToken.has_value(), k.token);
        EXPECT_EQ(got->cancelled, k.cancelled);
        EXPECT_EQ(got->error.empty(), k.token || k.cancelled);
        if (got->accessToken) {
            EXPECT_TRUE(std::regex_match(got->accessToken->tokenString(), std::regex("[0-9a-f]{64}")));
            tokens.push_back(got->accessToken->tokenString());
        }
        EXPECT_FALSE(local.dialog());
        EXPECT_FALSE(local.loginWaiting());
    }
    net::Reachability::SetReachable(true);
    // One token from the Sign in button and one from the preset success; they must differ, so a
    // fixed token would fail.
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_NE(tokens[0], tokens[1]);
    for (const std::string& line : log.lines())
        for (const std::string& t : tokens) EXPECT_EQ(line.find(t), std::string::npos) << line;
}
