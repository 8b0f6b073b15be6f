/*
 * Follows analytics events from FirebaseLogger through the consent answer in ConsentHub to a
 * back-end, and from the local back-end on to a file and an HTTP collector. AnalyticsTest installs
 * a scripted back-end that records events in memory, so its tests see exactly what the logger
 * hands over and when. CollectorTest swaps in the local back-end, posting to a loopback server
 * whose answers the tests choose. Pacing and retry pauses are measured in engine time, which the
 * tests advance themselves. The current back-end and the data folder are set through static calls,
 * so the fixtures install them before logging and take them back afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/storage/DataFolder.h"
#include "services/ConsentHub.h"
#include "services/FirebaseInitializer.h"
#include "services/FirebaseLogger.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TestFiles.h"

using analytics_sdk::ScriptedAnalytics;

namespace {

class AnalyticsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before anything logs, so that files written by a back-end land in this test's
        // temporary folder.
        engine::DataFolder::SetOverride(folder.path());
        analytics_sdk::AnalyticsBackend::SetCurrent(&backend);
    }
    void TearDown() override {
        // Detached while the fixture's members still exist; otherwise the static pointer would
        // outlive the back-end it points to. CollectorTest relies on this too, as it has no
        // TearDown of its own.
        analytics_sdk::AnalyticsBackend::SetCurrent(nullptr);
        EngineTest::TearDown();
        engine::DataFolder::SetOverride({});
    }
    // The flag is set before the frame is stepped, so the logger's first frame already runs with
    // the wanted mode. With false, events wait for consent but not for the services to start.
    FirebaseLogger* Logger(bool waitForServices = false) {
        FirebaseLogger* l = FirebaseLogger::instance();
        l->isDependencyResolve = waitForServices;
        Frames(1);
        return l;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::step(1.0f / 60.0f);
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> names;
        for (const auto& e : backend.events) names.push_back(e.name);
        return names;
    }
    test_support::TempFolder folder;
    ScriptedAnalytics backend;
};

}  // namespace

TEST_F(AnalyticsTest, NothingGoesOutBeforeConsentThenTheQueueDrainsInOrderAtAPace) {
    FirebaseLogger* l = Logger();
    for (const char* name : {"a", "b", "c"}) l->SubmitCustomStats({}, name);
    // Thirty seconds without an answer must neither send the events nor let them expire.
    engine::Engine::run_for(30.0f);
    EXPECT_TRUE(backend.events.empty());
    EXPECT_EQ(l->queued(), 3u);

    ConsentHub::SetAnalytics(true);
    std::vector<double> times;
    // Steps one frame at a time and notes the time whenever the count has grown. Two events sent
    // in one frame would add just one entry, so the check for three times fails in that case. The
    // limit of 120 frames is two seconds of engine time.
    for (int i = 0; i < 120 && backend.events.size() < 3; ++i) {
        const auto before = backend.events.size();
        Frames(1);
        if (backend.events.size() != before) times.push_back(engine::Time::unscaledTimeAsDouble());
    }
    EXPECT_EQ(Sent(), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(times.size(), 3u) << "one event per frame at most";
    // The small tolerance absorbs rounding in the summed frame times.
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], l->minSendInterval - 1e-4);
    // An event with an empty table carries the item id and the game id only.
    ASSERT_EQ(backend.events[0].parameters.size(), 2u);
    EXPECT_EQ(backend.events[0].parameters[0].name, analytics_sdk::ParameterItemId);
    EXPECT_EQ(std::get<std::int64_t>(backend.events[0].parameters[0].value), 0);
    EXPECT_EQ(backend.events[0].parameters[1].name, "game_id");

    // The idle second lets the send interval pass. The next event must then be in the back-end
    // without another frame being stepped.
    engine::Engine::run_for(1.0f);
    l->SubmitCustomStats({{"k", "v"}}, "now");
    EXPECT_EQ(Sent().back(), "now") << "allowed and idle: sent at once";
}

TEST_F(AnalyticsTest, ARefusalOrAWithdrawalDropsTheQueueAtOnce) {
    struct Case {
        const char* what;
        int sentBeforeWithdrawal;  // -1: refused from the start
    } cases[] = {{"refused", -1}, {"withdrawn at once", 0}, {"withdrawn mid-drain", 2}};
    // The back-end outlives the rounds, so its records are cleared by hand, and the logger is
    // fetched again after the engine reset.
    for (const auto& k : cases) {
        engine::Engine::Reset();
        backend.events.clear();
        backend.collectionEnabled.clear();
        FirebaseLogger* l = Logger();
        for (int i = 0; i < 5; ++i) l->SubmitCustomStats({}, "e" + std::to_string(i));
        // In the last case two of five events go out before the withdrawal, so e2, e3 and e4 are
        // still queued and have to vanish.
        if (k.sentBeforeWithdrawal < 0) {
            ConsentHub::SetAnalytics(false);
        } else {
            ConsentHub::SetAnalytics(true);
            while (static_cast<int>(backend.events.size()) < k.sentBeforeWithdrawal) Frames(1);
            ConsentHub::SetAnalytics(false);
        }
        EXPECT_EQ(l->queued(), 0u) << k.what;
        // A refusal from the start reaches the back-end as a single false; a withdrawal shows up
        // as true followed by false.
        const std::vector<bool> switches = k.sentBeforeWithdrawal < 0 ? std::vector<bool>{false} : std::vector<bool>{true, false};
        EXPECT_EQ(backend.collectionEnabled, switches) << k.what << ": the back-end drops what it holds too";
        // With consent refused, a new event must be discarded rather than queued: after ten
        // seconds the sent count is unchanged and the queue is still empty.
        l->SubmitCustomStats({}, "after");
        engine::Engine::run_for(10.0f);
        EXPECT_EQ(static_cast<int>(backend.events.size()), std::max(0, k.sentBeforeWithdrawal)) << k.what;
        EXPECT_EQ(l->queued(), 0u) << k.what;
    }
}

TEST_F(AnalyticsTest, TheQueueIsBoundedOldestFirstOut) {
    FirebaseLogger* l = Logger();
    l->maxQueue = 3;
    engine::LogCapture log;
    // Consent is unanswered, so nothing drains while the queue fills. With room for three, "d"
    // pushes out "a" and "e" pushes out "b", leaving c, d, e.
    for (const char* name : {"a", "b", "c", "d", "e"}) l->SubmitCustomStats({}, name);
    EXPECT_EQ(l->queued(), 3u);
    EXPECT_TRUE(log.contains("the oldest event \"a\" is dropped"));
    ConsentHub::SetAnalytics(true);
    engine::Engine::run_for(2.0f);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"c", "d", "e"}));
}

TEST_F(AnalyticsTest, WaitsForTheServicesToStartWhenAskedTo) {
    FirebaseLogger* l = Logger(/*waitForServices=*/true);
    // Consent is given first, so the services' start-up is the one thing left that can hold the
    // event back.
    ConsentHub::SetAnalytics(true);
    l->SubmitScore(12, true);
    EXPECT_TRUE(backend.events.empty());
    ASSERT_TRUE(test_support::StepUntil([&] { return !backend.events.empty(); }));  // local start-up on its thread
    EXPECT_EQ(backend.events[0].name, "level_complete");
    // The score goes in as a number but is sent as text, in the last parameter.
    EXPECT_EQ(std::get<std::string>(backend.events[0].parameters.back().value), "12");
}

TEST_F(AnalyticsTest, TheLocalBackEndAppendsOneJsonLinePerEvent) {
    // Called directly, without the logger or consent in between. The quotes and the ampersand in
    // game_id must survive being written and parsed again.
    analytics_sdk::LocalAnalytics local;
    local.LogEvent("rate_dialog_show", {{"item_id", std::int64_t{0}}, {"game_id", std::string("g & \"q\"")}});
    local.LogEvent("second", {});
    // Read while the back-end is still alive, so each line has to be in the file by the time
    // LogEvent returns.
    std::ifstream in(analytics_sdk::LocalAnalytics::File());
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "rate_dialog_show");
    EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"item_id", 0}, {"game_id", "g & \"q\""}}));
    EXPECT_EQ(lines[0]["time"].get<std::string>().back(), 'Z');
    EXPECT_EQ(lines[1]["name"], "second");
}

namespace {

// The local back-end with a loopback collector; requests are waited for in real time without
// stepping the engine, so engine time moves only when a test steps it.
class CollectorTest : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        local.collector.url = server.Url("/collect");
        // Replaces the scripted back-end that the base SetUp installed; from here on the logger's
        // events go to the collector.
        analytics_sdk::AnalyticsBackend::SetCurrent(&local);
    }
    void WaitForRequests() {
        // The limit is real time: a request that hangs ends the loop after ten seconds and the
        // check below fails.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (net::Http::Pending() > 0 && std::chrono::steady_clock::now() < end) {
            net::Http::DeliverCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(net::Http::Pending(), 0u);
    }
    // Steps frame by frame, letting each request started on the way complete.
    void Run(float seconds) {
        // The duration is cut to whole frames: 0.5 s makes 30 steps of 1/60 s.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            Frames(1);
            WaitForRequests();
        }
    }
    std::vector<nlohmann::json> Bodies() const {
        std::vector<nlohmann::json> out;
        for (const auto& r : server.Requests()) out.push_back(nlohmann::json::parse(r.body));
        return out;
    }
    analytics_sdk::LocalAnalytics local;
    test_support::LoopbackServer server;
};

}  // namespace

TEST_F(CollectorTest, EachEventReachesTheCollectorExactlyAndOnlyWithConsent) {
    // The refused round has to come first: both rounds share the server and the folder, so after
    // an allowed round the checks for no requests and no file could not hold.
    for (const bool allowed : {false, true}) {
        engine::Engine::Reset();
        FirebaseLogger* l = Logger();
        // The note mixes an ampersand, an equals sign, a two-byte UTF-8 letter, a quote and a
        // backslash, which must all arrive unchanged.
        l->SubmitCustomStats({{"note", "a & b = c \xC3\xA9\"\\"}}, "rate_dialog_show");
        l->LogLevelComplete(7, 1.5f, "free spins", "hard");
        Run(1.0f);
        EXPECT_TRUE(server.Requests().empty()) << "nothing before the answer";
        ConsentHub::SetAnalytics(allowed);
        Run(2.0f);
        if (!allowed) {
            EXPECT_TRUE(server.Requests().empty());
            EXPECT_FALSE(std::filesystem::exists(analytics_sdk::LocalAnalytics::File()));
            continue;
        }
        ASSERT_EQ(server.Requests().size(), 2u);
        for (const auto& r : server.Requests()) EXPECT_EQ(r.method + " " + r.target, "POST /collect");
        const auto bodies = Bodies();
        EXPECT_EQ(bodies[0]["name"], "rate_dialog_show");
        EXPECT_EQ(bodies[0]["params"], (nlohmann::json{{"item_id", 0}, {"game_id", FirebaseLogger::GameId()},
                                                       {"note", "a & b = c \xC3\xA9\"\\"}}));
        // The JSON library treats 0 and 0.0 as equal, so the comparison above does not prove that
        // the id stayed an integer.
        EXPECT_TRUE(bodies[0]["params"]["item_id"].is_number_integer());
        EXPECT_EQ(bodies[1]["name"], "level_complete");
        EXPECT_EQ(bodies[1]["params"]["level"], "7");
        EXPECT_EQ(bodies[1]["params"]["game_mode"], "free spins");
        const std::string time = bodies[0]["time"];
        EXPECT_EQ(time.size(), 24u) << time;  // 2026-12-23T22:53:13.123Z
        EXPECT_EQ(time.back(), 'Z');
        EXPECT_EQ(local.collector.sent(), 2);
    }
}

TEST_F(CollectorTest, AFailedSendIsTriedAgainAfterADoublingPauseThenGivenUp) {
    server.Answer(503, "busy");
    engine::LogCapture log;
    local.LogEvent("e", {});
    WaitForRequests();
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(local.collector.queued(), 1u) << "kept for another try";
    EXPECT_TRUE(log.contains("send failed (HTTP status 503); trying again in 5 s"));
    // Tries at 5, 5 + 10 and 15 + 20 s after the first failure.
    const struct {
        float wait;  // since the previous step
        std::size_t requests;
    } steps[] = {{4.8f, 1}, {0.4f, 2}, {9.6f, 2}, {0.4f, 3}, {19.6f, 3}, {0.4f, 4}};
    // Each due time is bracketed by about 0.2 s: one request at 4.8 s and two at 5.2 s, then 14.8
    // and 15.2 s, then 34.8 and 35.2 s. The fourth failure empties the queue.
    for (const auto& s : steps) {
        Run(s.wait);
        EXPECT_EQ(server.Requests().size(), s.requests) << "after " << s.wait;
    }
    EXPECT_EQ(local.collector.queued(), 0u);
    EXPECT_EQ(local.collector.dropped(), 1);
    EXPECT_TRUE(log.contains("an event is dropped after 4 failed sends (HTTP status 503)"));

    // The four failed tries are requests 0 to 3, so "a" and "b" are 4 and 5. Both pass within half
    // a second, so the long pause does not carry over to new events.
    server.Answer(200, "");
    local.LogEvent("a", {});
    local.LogEvent("b", {});
    Run(0.5f);
    ASSERT_EQ(server.Requests().size(), 6u);
    EXPECT_EQ(Bodies()[4]["name"], "a");
    EXPECT_EQ(Bodies()[5]["name"], "b");
    EXPECT_EQ(local.collector.sent(), 2);

    // Bounded: past the limit the oldest event behind the one being tried is dropped.
    server.Answer(503, "");
    // "x" is being tried and "y" waits when "z" arrives, so "y" goes and "x" stays. The first try
    // of "x" is request 6; its retry and "z" are 7 and 8.
    local.collector.maxQueue = 2;
    for (const char* name : {"x", "y", "z"}) local.LogEvent(name, {});
    WaitForRequests();
    EXPECT_EQ(local.collector.queued(), 2u);
    EXPECT_TRUE(log.contains("queue full: the oldest waiting event is dropped"));
    server.Answer(200, "");
    // Just over five seconds is enough, which shows that the pause starts from its first length
    // again.
    Run(5.2f);
    ASSERT_EQ(server.Requests().size(), 9u);
    EXPECT_EQ(Bodies()[7]["name"], "x");
    EXPECT_EQ(Bodies()[8]["name"], "z");
    EXPECT_EQ(local.collector.dropped(), 2);
}

TEST_F(CollectorTest, AWithdrawalDropsWhatWaitsAndWhatIsOnItsWay) {
    server.Answer(500, "");
    FirebaseLogger* l = Logger();
    ConsentHub::SetAnalytics(true);
    l->SubmitCustomStats({}, "failed");
    l->SubmitCustomStats({}, "waiting");
    // Long enough for the first send to fail, but far short of its retry, so "waiting" stays
    // behind "failed".
    Run(0.5f);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(local.collector.queued(), 2u) << "the failed event and the one behind it";
    // Steps bare frames instead of calling Run, which would wait for the reply. The loop must stop
    // with the retry still pending; 600 frames are ten seconds, more than the five-second pause.
    for (int i = 0; i < 600 && net::Http::Pending() == 0; ++i) Frames(1);
    ASSERT_EQ(net::Http::Pending(), 1u) << "the second try of \"failed\" is on its way";
    ConsentHub::SetAnalytics(false);
    EXPECT_EQ(local.collector.queued(), 0u);
    // The reply to the retry arrives after the withdrawal, and its failure must not put the event
    // back in the queue.
    WaitForRequests();
    Run(60.0f);
    EXPECT_EQ(server.Requests().size(), 2u) << "nothing is tried again after the withdrawal";
    for (const auto& b : Bodies()) EXPECT_EQ(b["name"], "failed");
}
