/*
 * Checks what leaves the device as statistics, under which consent, and how the advertising id is
 * obtained. Reports go through the real sender and HTTP code to a loopback server, whose recorded
 * request targets are then decoded and compared. A report made before consent is held until the
 * answer comes: allowed, it goes out; refused, it is dropped. The last two tests leave the server
 * out and drive the advertising id providers directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "consent/GAIDGetter.h"
#include "consent/NetworkStatsSender.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/sdk/advertisingid/AdvertisingIdProvider.h"
#include "platform/sdk/analytics/AnalyticsBackend.h"
#include "services/ConsentHub.h"
#include "services/FirebaseLogger.h"
#include "tests/consent/ConsentFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/StepUntil.h"

using test_support::LoopbackServer;
using test_support::StepUntil;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {

// The named values of a request target, decoded.
Pairs Query(const std::string& target) {
    Pairs out;
    const auto q = target.find('?');
    // Without a question mark there is nothing to parse, and the result is an empty list.
    std::string rest = q == std::string::npos ? "" : target.substr(q + 1);
    std::size_t at = 0;
    while (at <= rest.size() && !rest.empty()) {
        // A failed find gives npos, the largest value, so the last item is cut at the end of the
        // string.
        const auto end = std::min(rest.find('&', at), rest.size());
        const std::string item = rest.substr(at, end - at);
        const auto eq = item.find('=');
        // Split first and decoded afterwards, so an encoded & or = inside a name or value cannot
        // be taken for a separator: a%26b=x%3Dy comes out as a&b with x=y. An item without an
        // equals sign gets an empty value.
        out.emplace_back(net::PercentDecode(item.substr(0, eq)), eq == std::string::npos ? "" : net::PercentDecode(item.substr(eq + 1)));
        at = end + 1;
        if (end == rest.size()) break;
    }
    return out;
}

// Points the sender at this fixture's own server and clears the address afterwards, so a later
// test cannot send to a server that is gone.
class StatsSenderTest : public ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        NetworkStatsSender::baseUrl = server.Url("/games/");
    }
    void TearDown() override {
        NetworkStatsSender::baseUrl.clear();
        ConsentTest::TearDown();
    }
    NetworkStatsSender* Sender() {
        NetworkStatsSender* s = NetworkStatsSender::instance();
        // No spacing between requests, so tests that make several reports need not wait for each
        // in turn.
        s->minSendInterval = 0.0f;
        Frames(1);
        return s;
    }
    // Waits until the server has `n` requests; then a little more, to see that no more come.
    std::vector<std::string> Targets(std::size_t n) {
        // For `n` at 0 this waits just for requests to end; the frames after it are what make an
        // empty list mean something.
        StepUntil([&] { return server.Targets().size() >= n && net::Http::Pending() == 0; },
                  std::to_string(n) + " request(s) to reach the server");
        for (int i = 0; i < 30; ++i) engine::Engine::step(1.0f / 60.0f);
        // A request started meanwhile reaches the server before its completion runs.
        StepUntil([] { return net::Http::Pending() == 0; }, "the requests started meanwhile to end");
        return server.Targets();
    }
    LoopbackServer server;
};

}  // namespace

TEST_F(StatsSenderTest, EveryNameAndValueReachesTheServerExactly) {
    engine::LogCapture log;
    NetworkStatsSender* s = Sender();
    // The names and values hold separators, a space, a percent sign, a plus and UTF-8 letters,
    // each of which would arrive changed if encoding were left out.
    s->SubmitCustomStats({{"type", "fb_login"}, {"a&b", "x=y z"}, {"n\xC3\xA9v", "\xC3\xA9 & \xC3\xBC+%"}}, true);
    EXPECT_FALSE(GAIDGetter::isGaidSet()) << "made before the advertising id is known";
    // Consent releases the held report, which must then carry an advertising id that was still
    // unknown when the report was made.
    ConsentHub::SetAnalytics(true);
    const auto targets = Targets(1);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].rfind("/games/progress?", 0), 0u) << targets[0];
    const Pairs q = Query(targets[0]);
    // Two values the sender puts in front, the three given pairs in their order, and the record
    // flag at the end.
    ASSERT_EQ(q.size(), 6u) << targets[0];
    EXPECT_EQ(q[0], (std::pair<std::string, std::string>{"game_id", FirebaseLogger::GameId()}));
    EXPECT_EQ(q[1].first, "gaid");
    EXPECT_EQ(q[1].second, GAIDGetter::gaid());
    // The form of a random UUID: version digit 4, and a variant digit from 8 to b.
    EXPECT_TRUE(std::regex_match(q[1].second, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(q[2], (std::pair<std::string, std::string>{"type", "fb_login"}));
    EXPECT_EQ(q[3], (std::pair<std::string, std::string>{"a&b", "x=y z"}));
    EXPECT_EQ(q[4], (std::pair<std::string, std::string>{"n\xC3\xA9v", "\xC3\xA9 & \xC3\xBC+%"}));
    EXPECT_EQ(q[5], (std::pair<std::string, std::string>{"is_new_record", "True"}));
    // The id identifies the device, so no log line may contain it.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(GAIDGetter::gaid()), std::string::npos) << line;
}

// One report and one event are made before the refusal and one of each after it: those already
// held must be dropped, and new ones must not be taken.
TEST_F(StatsSenderTest, WithConsentRefusedNothingLeavesOrIsWritten) {
    analytics_sdk::AnalyticsBackend::SetCurrent(nullptr);  // the local file back-end
    NetworkStatsSender* s = Sender();
    FirebaseLogger* logger = FirebaseLogger::instance();
    logger->isDependencyResolve = false;
    Frames(1);
    s->SubmitScore(12, true);
    logger->SubmitCustomStats({}, "rate_dialog_show");
    ConsentHub::SetAnalytics(false);
    s->SubmitScore(13, true);
    logger->SubmitCustomStats({}, "rate_dialog_yes_press");
    // Long enough for a delayed or repeated send to show itself.
    engine::Engine::run_for(20.0f);
    EXPECT_TRUE(Targets(0).empty());
    EXPECT_FALSE(std::filesystem::exists(analytics_sdk::LocalAnalytics::File()));
    EXPECT_EQ(s->sentRequests(), 0);
}

// The scores sent are 12, then 12 times 2 = 24, then 12 again because the third multiplier has
// already run out. After these come 5 at once and 7, which the cooldown keeps until the forced
// call sends it.
TEST_F(StatsSenderTest, ScoresFollowTheMultiplierAndTheCooldown) {
    NetworkStatsSender* s = Sender();
    ConsentHub::SetAnalytics(true);
    s->SubmitScore(12, true);
    s->SetScoreMultiplier(2, 60);
    s->SubmitScore(12, true);
    s->SetScoreMultiplier(3, -1);  // already over: the next report ends it
    s->SubmitScore(12, true);
    s->SubmitScoreCooldown(5, true);  // the first one goes at once
    engine::Engine::run_for(3.0f);
    s->SubmitScoreCooldown(7, true);  // within the cooldown: kept
    s->SubmitScoreCooldownForced(true);
    std::vector<std::string> scores;
    // Five reports are expected, so a score that was kept back or sent twice fails the comparison.
    for (const auto& t : Targets(5))
        for (const auto& [k, v] : Query(t))
            if (k == "score") scores.push_back(v);
    // Requests run side by side, so they may arrive in any order.
    std::sort(scores.begin(), scores.end());
    // Sorted as text, not as numbers, which is why 5 and 7 come after 24.
    EXPECT_EQ(scores, (std::vector<std::string>{"12", "12", "24", "5", "7"}));
}

// With an empty address a report is dropped with a log line even though consent is given; it must
// not start a request.
TEST_F(StatsSenderTest, NoServerConfiguredDropsReportsWithALine) {
    NetworkStatsSender::baseUrl.clear();
    engine::LogCapture log;
    NetworkStatsSender* s = Sender();
    ConsentHub::SetAnalytics(true);
    s->SubmitScore(1, true);
    EXPECT_TRUE(log.contains("No stats server configured"));
    EXPECT_TRUE(Targets(0).empty());
}

// Tasks handed over before the id is known wait in order, and they share one request however many
// there are.
TEST_F(ConsentTest, AdvertisingIdRetriesWithoutOverlapAndRunsTasksInOrder) {
    adid_sdk::ScriptedAdvertisingId provider;
    adid_sdk::AdvertisingIdProvider::SetCurrent(&provider);
    std::vector<std::string> ran;
    GAIDGetter::ExecuteOnGaid([&] { ran.push_back("first"); });
    GAIDGetter::ExecuteOnGaid([&](const std::string& id) { ran.push_back("second " + id); });
    ASSERT_EQ(provider.requests.size(), 1u) << "one request at a time";
    provider.requests[0].submitError("no id");
    // Added after the failure, during the wait: it joins the queue and must not bring the next
    // attempt forward.
    GAIDGetter::ExecuteOnGaid([&] { ran.push_back("third"); });
    engine::Engine::run_for(4.9f);
    EXPECT_EQ(provider.requests.size(), 1u) << "nothing new during the wait";
    // 5.1 s after the failure in all, so the retry comes between 4.9 s and 5.1 s.
    engine::Engine::run_for(0.2f);
    ASSERT_EQ(provider.requests.size(), 2u);
    EXPECT_TRUE(ran.empty());
    engine::LogCapture log;
    provider.requests[1].submitGaid("id-1");
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second id-1", "third"}));
    EXPECT_FALSE(log.contains("id-1"));
    // With the id known, a task runs within the call itself and no further request is needed.
    GAIDGetter::ExecuteOnGaid([&] { ran.push_back("now"); });
    EXPECT_EQ(ran.back(), "now");
    // The provider is a local variable, so it is withdrawn before it goes out of scope.
    adid_sdk::AdvertisingIdProvider::SetCurrent(nullptr);
}

TEST_F(ConsentTest, TheLocalAdvertisingIdIsKeptUntilReset) {
    std::string first, second;
    adid_sdk::LocalAdvertisingId local;
    // The second callback, for errors, is left null, since the local provider is expected to
    // deliver an id.
    local.GetGaid({[&](const std::string& v) { first = v; }, nullptr});
    Frames(2);
    local.GetGaid({[&](const std::string& v) { second = v; }, nullptr});
    Frames(2);
    // 32 hexadecimal digits and 4 hyphens. A second provider call must return the same id, so it
    // is kept and not drawn afresh each time.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(first, second);
    const std::string reset = adid_sdk::LocalAdvertisingId::Reset();
    EXPECT_NE(reset, first);
    EXPECT_NE(adid_sdk::LocalAdvertisingId::NewUuid(), adid_sdk::LocalAdvertisingId::NewUuid());
}
