#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "platform/net/Http.h"
#include "platform/net/Transport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/StepUntil.h"

using net::Http;
using test_support::LoopbackServer;
using test_support::StepUntil;

TEST(HttpRefusal, OnlyHttpsOrLoopbackHttp) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://stats.example.com/games/progress?x=1", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:9/x", true},
        {"http://stats.example.com/games/", false},
        {"http://127.0.0.1.example.com/", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Http::Refusal(c.url).empty(), c.allowed) << c.url;
}

TEST(PercentEncoding, EncodesEverythingButUnreservedAndDecodesBack) {
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"abc-._~XYZ09", "abc-._~XYZ09"},
        {"a&b=c d", "a%26b%3Dc%20d"},
        {"+/?#%", "%2B%2F%3F%23%25"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(net::PercentEncode(c.text), c.encoded) << c.text;
        EXPECT_EQ(net::PercentDecode(c.encoded), c.text) << c.encoded;
    }
    EXPECT_EQ(net::PercentDecode("100%"), "100%");
    EXPECT_EQ(net::PercentDecode("%zz%4"), "%zz%4");
}

class HttpTest : public EngineTest {
protected:
    // Starts a request (a GET, or a POST of `body`) and steps the engine until it completes.
    std::optional<net::Response> Fetch(const std::string& url, net::RequestOptions options = {},
                                       std::optional<std::string> body = std::nullopt) {
        std::optional<net::Response> got;
        const auto mainThread = std::this_thread::get_id();
        auto done = [&](const net::Response& r) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            got = r;
        };
        if (body)
            Http::Post(url, *body, "application/json", done, options);
        else
            Http::Get(url, done, options);
        EXPECT_FALSE(got) << "the completion runs in a later frame, not inside the call";
        EXPECT_TRUE(StepUntil([&] { return got.has_value(); }));
        return got;
    }
    LoopbackServer server;
};

TEST_F(HttpTest, AnswersComeBackOnTheMainLoop) {
    server.Answer(200, "hello");
    auto r = Fetch(server.Url("/a?b=1"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "hello");
    ASSERT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(server.Targets()[0], "/a?b=1");
    EXPECT_EQ(Http::Pending(), 0u);
}

TEST_F(HttpTest, APostCarriesItsBodyExactlyUnderTheSameRules) {
    server.Answer(201, "stored");
    const std::string body = "{\"name\":\"\xC3\xA9v\xC3\xA9nement & co\"}" + std::string(3000, 'x');
    auto r = Fetch(server.Url("/collect"), {}, body);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->body, "stored");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "POST");
    EXPECT_EQ(server.Requests()[0].target, "/collect");
    EXPECT_EQ(server.Requests()[0].body, body);

    server.Answer(400, "bad");
    EXPECT_FALSE(Fetch(server.Url("/collect"), {}, body)->ok);
    auto refused = Fetch("http://example.com/collect", {}, body);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(server.Requests().size(), 2u) << "a refused POST never leaves";
}

TEST_F(HttpTest, AServerThatNeverAnswersEndsAsATimeout) {
    test_support::SilentServer silent;
    net::RequestOptions quick;
    quick.timeoutSeconds = 0.3f;
    for (const bool post : {false, true}) {
        auto r = Fetch(silent.Url("/hang"), quick, post ? std::optional<std::string>("{}") : std::nullopt);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->status, 0);
        EXPECT_NE(r->error.find("imed out"), std::string::npos) << r->error;
    }
}

TEST_F(HttpTest, AnUnreachableServerFailsWithoutARequest) {
    server.Answer(200, "ok");
    Http::SetUnreachable(server.Url("/games/"), true);
    auto r = Fetch(server.Url("/games/progress?x=1"));
    EXPECT_FALSE(r->ok);
    EXPECT_NE(r->error.find("cannot be reached"), std::string::npos) << r->error;
    EXPECT_TRUE(Fetch(server.Url("/other"))->ok) << "other addresses are not affected";
    Http::SetUnreachable(server.Url("/games/"), false);
    EXPECT_TRUE(Fetch(server.Url("/games/progress?x=1"))->ok);
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/other", "/games/progress?x=1"}));
}

TEST_F(HttpTest, FailuresAreErrorsNotSuccesses) {
    server.Answer(404, "missing");
    auto notFound = Fetch(server.Url("/x"));
    EXPECT_FALSE(notFound->ok);
    EXPECT_EQ(notFound->status, 404);

    server.Answer(500, "");
    EXPECT_FALSE(Fetch(server.Url("/x"))->ok);

    // A redirect may lead to HTTPS only, loopback or not; it is not followed, and the error
    // says why in the words the browser's transport uses too.
    for (const std::string& to : {server.Url("/plain"), std::string("http://example.com/plain")}) {
        server.Answer(302, "", "Location: " + to + "\r\n");
        const auto before = server.Targets().size();
        auto redirected = Fetch(server.Url("/x"));
        EXPECT_FALSE(redirected->ok);
        EXPECT_EQ(redirected->error, net::transport::kRedirectRefused) << to;
        EXPECT_EQ(server.Targets().size(), before + 1) << "the redirect to " << to << " was followed";
    }

    // HTTPS against a server that does not speak TLS fails; it never falls back.
    server.Answer(200, "plain");
    const std::string https = "https://127.0.0.1:" + server.Url("").substr(std::string("http://127.0.0.1:").size());
    EXPECT_FALSE(Fetch(https)->ok);

    server.Answer(200, std::string(100, 'x'));
    net::RequestOptions small;
    small.maxBodyBytes = 10;
    EXPECT_FALSE(Fetch(server.Url("/big"), small)->ok);

    // Refused before anything leaves: the server sees nothing of it.
    const auto before = server.Targets().size();
    auto refused = Fetch("http://example.com/x");
    EXPECT_FALSE(refused->ok);
    EXPECT_FALSE(refused->error.empty());
    EXPECT_EQ(server.Targets().size(), before);
}

TEST_F(HttpTest, AFreshWorldHearsNothingOfOlderRequests) {
    server.Answer(200, "late");
    bool called = false;
    Http::Get(server.Url("/"), [&](const net::Response&) { called = true; });
    engine::Engine::Reset();
    EXPECT_TRUE(StepUntil([] {
        Http::DeliverCompleted();
        return Http::Pending() == 0;
    }));
    EXPECT_FALSE(called);
}

// Quitting cuts a hung transfer short instead of waiting out its timeout; the network layer
// works as before afterwards.
TEST_F(HttpTest, AbortAllCutsHungTransfersShortAndLaterRequestsRun) {
    test_support::SilentServer silent;
    net::RequestOptions patient;
    patient.timeoutSeconds = 60.0f;
    std::vector<net::Response> got;
    for (int i = 0; i < 2; ++i) Http::Get(silent.Url("/hang"), [&](const net::Response& r) { got.push_back(r); }, patient);
    auto aborted = std::async(std::launch::async, [] { Http::AbortAll(); });
    ASSERT_EQ(aborted.wait_for(std::chrono::seconds(3)), std::future_status::ready)
        << "AbortAll waited for a request that never ends";
    ASSERT_TRUE(StepUntil([&] { return got.size() == 2; }));
    for (const net::Response& r : got) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "cut short: the game is quitting");
    }
    server.Answer(200, "after");
    auto r = Fetch(server.Url("/after"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->body, "after");
}

// What may be shown to the player and written to the log of a configured address: never a
// user, a password or a query's values.
TEST(Addresses, UserInformationAndQueryValuesNeverShow) {
    struct Case {
        const char* url;
        bool userInfo;
        const char* display;
        const char* redacted;
    } cases[] = {
        {"https://user:secret@stats.example.com/games/?key=K1#top", true, "https://stats.example.com/games/",
         "https://stats.example.com/games/?key=***"},
        {"https://user@stats.example.com/games/", true, "https://stats.example.com/games/", "https://stats.example.com/games/"},
        {"https://:secret@stats.example.com/", true, "https://stats.example.com/", "https://stats.example.com/"},
        {"https://stats.example.com:8443/games/", false, "https://stats.example.com:8443/games/",
         "https://stats.example.com:8443/games/"},
        {"http://127.0.0.1:9000/collect?key=abc&v=2&token", false, "http://127.0.0.1:9000/collect",
         "http://127.0.0.1:9000/collect?key=***&v=***&***"},
        {"https://stats.example.com/a@b/games/", false, "https://stats.example.com/a@b/games/",
         "https://stats.example.com/a@b/games/"},
        {"https://stats.example.com", false, "https://stats.example.com/", "https://stats.example.com/"},
        {"not an address", false, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(net::HasUserInfo(c.url), c.userInfo) << c.url;
        EXPECT_EQ(net::DisplayAddress(c.url), c.display) << c.url;
        EXPECT_EQ(net::RedactedAddress(c.url), c.redacted) << c.url;
    }
}
