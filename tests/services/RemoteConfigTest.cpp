/*
 * Checks remote configuration from the services' start-up check, through the fetch and its
 * activation on the main loop, to the typed values the game reads. RemoteConfigTest replaces the
 * start-up and the source with scripted ones: a fetch sits in source.pending until the test
 * completes it, so the test decides its result and its moment. Creating the controller and
 * stepping a few frames is what brings the first fetch about. The last tests use the real parser
 * and the local source, which reads a file or a URL and keeps the last good result.
 */
#include <gtest/gtest.h>

#include "minigames/CSTopPanel.h"

#include <fstream>
#include <thread>

#include "platform/engine/DeviceClock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/sdk/remoteconfig/RemoteConfigSource.h"
#include "platform/storage/DataFolder.h"
#include "services/FirebaseInitializer.h"
#include "services/FirebaseRemoteConfigController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TestFiles.h"

using Remote = FirebaseRemoteConfigController;
using remote_sdk::FetchResult;

namespace {

// A start-up check answered from a real other thread, with the statuses given in turn.
class ThreadedStartup : public remote_sdk::ServiceStartup {
public:
    // Must hold at least one status. Calls past the end repeat the last one: with 1, 1, 0 the
    // first two checks fail, and the third and later ones succeed.
    std::vector<int> statuses{0};
    std::atomic<int> calls{0};
    void CheckAndFixDependenciesAsync(std::function<void(int)> done) override {
        const int n = calls++;
        const int status = statuses[std::min<std::size_t>(static_cast<std::size_t>(n), statuses.size() - 1)];
        // Joined at once, so the answer has been given when this call returns, yet on a thread
        // other than the caller's. That keeps the timing repeatable while still exercising the
        // hand-over between threads.
        std::thread([done, status] { done(status); }).join();
    }
};

class RemoteConfigTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(folder.path());
        // Both replacements go in before a test creates the controller, which would otherwise
        // start with other services.
        remote_sdk::ServiceStartup::SetCurrent(&startup);
        remote_sdk::RemoteConfigSource::SetCurrent(&source);
    }
    void TearDown() override {
        // Both static pointers are cleared while the members they point to still exist.
        remote_sdk::RemoteConfigSource::SetCurrent(nullptr);
        remote_sdk::ServiceStartup::SetCurrent(nullptr);
        EngineTest::TearDown();
        engine::DataFolder::SetOverride({});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::step(1.0f / 60.0f);
    }
    static FetchResult Good(std::map<std::string, std::string> v) { return {true, std::move(v), ""}; }
    test_support::TempFolder folder;
    ThreadedStartup startup;
    remote_sdk::ScriptedRemoteConfig source;
};

}  // namespace

// The rewarded video's coins from remote values: used only from 0 to the ceiling; anything
// else is the default, with a warning (-1,000,000 left a negative balance, 2147483647 paid
// 2.1 billion coins).
TEST_F(RemoteConfigTest, TheRewardedCoinsAmountOutsideItsRangeIsTheDefault) {
    // The call creates the controller, and the four frames take it through start-up to its first
    // pending fetch.
    ASSERT_NE(Remote::instance(), nullptr);
    Frames(4);
    ASSERT_EQ(source.pending.size(), 1u);
    // "top" lies on the ceiling and "above" one past it, while "zero" lies on the floor: both ends
    // of the range count as inside.
    source.Complete(Good({{"low", "-1000000"}, {"high", "2147483647"}, {"above", "1000001"}, {"top", "1000000"}, {"zero", "0"}}));
    Frames(2);
    const struct {
        const char* key;
        int expected;
        bool warned;
    } cases[] = {{"low", 500, true}, {"high", 500, true}, {"above", 500, true}, {"top", 1000000, false}, {"zero", 0, false}};
    for (const auto& c : cases) {
        // A fresh capture for each key keeps one key's warning from counting for the next.
        engine::LogCapture log;
        EXPECT_EQ(Remote::GetValueInRange(c.key, 500, 0, CSTopPanel::MOST_REWARDED_COINS), c.expected) << c.key;
        EXPECT_EQ(log.contains("the default is used"), c.warned) << c.key;
    }
}

TEST_F(RemoteConfigTest, ValuesConvertOrFallBackToTheDefaultWithAWarning) {
    Remote::AddDefault("rate_dialog_show_percentage", "0");
    Remote::AddDefault("rate_dialog_show_percentage", "50");  // the first registration wins
    // A registered default beats the one passed by the caller, so this is 0 and not 7. The next
    // key has no registration and gets the caller's 500.
    EXPECT_EQ(Remote::GetValue<int>("rate_dialog_show_percentage", 7), 0);
    EXPECT_EQ(Remote::GetValue<int>("rewarded_coins_amount", 500), 500);

    Remote* c = Remote::instance();
    Frames(4);
    ASSERT_EQ(source.pending.size(), 1u);
    // Spaces around a number and a leading plus are accepted. "12,5" reads as 12.5 and "1e2" as
    // 100, but only as floats; "99999999999" does not fit an int but is a valid float.
    source.Complete(Good({{"i", " -7 "}, {"plus", "+3"}, {"comma", "12,5"}, {"exp", "1e2"}, {"word", "abc"},
                          {"empty", ""}, {"t", "TRUE"}, {"f", "0"}, {"maybe", "yes"}, {"big", "99999999999"}}));
    struct Case {
        const char* key;
        // No fetched text is a real -1, so -1 in this column and the next can stand for the
        // default.
        int asInt;      // with default -1
        float asFloat;  // with default -1
        int asBool;     // -1: the default (false) with a warning
    } cases[] = {
        {"i", -7, -7.0f, -1},      {"plus", 3, 3.0f, -1},   {"comma", -1, 12.5f, -1}, {"exp", -1, 100.0f, -1},
        {"word", -1, -1.0f, -1},   {"empty", -1, -1.0f, -1}, {"t", -1, -1.0f, 1},     {"f", 0, 0.0f, 0},
        {"maybe", -1, -1.0f, -1},  {"big", -1, 1e11f, -1},  {"missing", -1, -1.0f, -1},
    };
    for (const auto& k : cases) {
        engine::LogCapture log;
        EXPECT_EQ(Remote::GetValue<int>(k.key, -1), k.asInt) << k.key;
        EXPECT_FLOAT_EQ(Remote::GetValue<float>(k.key, -1.0f), k.asFloat) << k.key;
        EXPECT_EQ(Remote::GetValue<bool>(k.key, false), k.asBool == 1) << k.key;
        // One capture covers all three reads, so a single failed conversion is enough for a
        // warning: "i" is a good number but no bool. "f" converts all three ways and stays silent.
        // "missing" gives the default without a warning, as an absent key is not a bad value.
        const bool anyFallback = (k.asInt == -1 || k.asFloat == -1.0f || k.asBool == -1) && std::string(k.key) != "missing";
        EXPECT_EQ(log.contains("the default is used"), anyFallback) << k.key;
    }
    EXPECT_EQ(Remote::GetValue<std::string>("word", ""), "abc");
    EXPECT_TRUE(Remote::isUpdated());
    (void)c;
}

// With its log on, the controller names every scene default it adds, writes the fetch time
// with the success line (always), and DisplayData shows "rewarded_count_1" as a whole number.
TEST_F(RemoteConfigTest, TheLogNamesTheDefaultsTheFetchTimeAndTheData) {
    // With the clock frozen, the fetch time in the success line is known to the second.
    engine::DeviceClock::Freeze(true);
    engine::DeviceClock::Set(engine::DateTime(2024, 3, 1, 9, 30, 0));
    engine::LogCapture log;
    Remote* c = Remote::instance();
    // The switch and the scene defaults are set before the first frames, because the defaults are
    // added, and logged, during those frames.
    c->_isLog = true;
    c->defaultData = {{"mode", "on"}, {"title", "Big win"}};
    Frames(4);
    EXPECT_TRUE(log.contains("### [FirebaseRemote]: Add Def mode on"));
    EXPECT_TRUE(log.contains("### [FirebaseRemote]: Add Def title Big win"));
    struct Case {
        const char* fetched;  // null: before the fetch, the registered "2"
        const char* shown;
    };
    // The first round shows the registered default, as nothing has been fetched. The second has a
    // number too large for 32 bits, shown whole and without its spaces; the third is no number and
    // shows as 0.
    for (const Case& k : {Case{nullptr, "2"}, Case{" 99999999999 ", "99999999999"}, Case{"two", "0"}}) {
        if (k.fetched) {
            ASSERT_EQ(source.pending.size(), 1u);
            source.Complete(Good({{Remote::KEY_REWARDED_COUNT, k.fetched}}));
            EXPECT_TRUE(log.contains("Remote data loaded and ready (last fetch time 2024-03-01T09:30:00)."));
            // A good fetch is not followed by another on its own, so the one the next round
            // completes is asked for here.
            c->FetchDataAsync();
        }
        // Empties the capture, so that the next take holds nothing but the lines of DisplayData.
        log.take();
        c->DisplayData();
        EXPECT_EQ(log.take(), (std::vector<std::string>{"### [FirebaseRemote]: Current Data:",
                                                        std::string("### [FirebaseRemote]: rewarded_count_1 : ") + k.shown}))
            << (k.fetched ? k.fetched : "default");
    }
    engine::DeviceClock::Reset();
}

TEST_F(RemoteConfigTest, StartUpRetriesEveryThreeSecondsAndTellsLateSubscribersAtOnce) {
    startup.statuses = {1, 1, 0};
    engine::LogCapture log;
    FirebaseInitializer* init = FirebaseInitializer::instance();
    int mainLoop = 0, serviceThread = 0;
    init->SubscribeInitialized(&mainLoop, [&] { ++mainLoop; });
    init->SubscribeInitializedServiceThread(&serviceThread, [&] { ++serviceThread; });
    Frames(3);
    EXPECT_EQ(startup.calls, 1);
    EXPECT_TRUE(log.contains("Could not resolve all Firebase dependencies: "));
    EXPECT_TRUE(log.contains("Retry in 3 seconds..."));
    // Together with the next step this brackets the three-second pause: no second check by 2.9 s,
    // one by 3.1 s.
    engine::Engine::run_for(2.9f);
    EXPECT_EQ(startup.calls, 1);
    engine::Engine::run_for(0.2f);
    EXPECT_EQ(startup.calls, 2);
    engine::Engine::run_for(3.1f);
    EXPECT_EQ(startup.calls, 3);
    // The service-thread subscriber has run by now; the main-loop subscriber is given two more
    // frames before its count is checked.
    EXPECT_EQ(serviceThread, 1);
    Frames(2);
    EXPECT_EQ(mainLoop, 1);
    // After a success there are no further checks and no repeated notifications.
    engine::Engine::run_for(10.0f);
    EXPECT_EQ(startup.calls, 3);
    EXPECT_EQ(mainLoop, 1);

    // Subscribers that come after the start are called within the subscribe call itself, with no
    // frame stepped in between.
    int late = 0, lateThread = 0;
    init->SubscribeInitialized(&late, [&] { ++late; });
    init->SubscribeInitializedServiceThread(&lateThread, [&] { ++lateThread; });
    EXPECT_EQ(late, 1);
    EXPECT_EQ(lateThread, 1);
}

TEST_F(RemoteConfigTest, ActivationTellsTheGameOnTheMainLoopThenRunsQueuedActions) {
    Remote* c = Remote::instance();
    std::vector<std::string> order;
    c->onUpdated.Subscribe([&] { order.push_back("onUpdated"); });
    // An action here runs only if its key was fetched with the given value: "mode" arrives as
    // "on", so the action for "off" must stay out of the order.
    c->onUpdatedAct.push_back({"mode", "on", [&] { order.push_back("act"); }});
    c->onUpdatedAct.push_back({"mode", "off", [&] { order.push_back("wrong act"); }});
    c->ExecuteWhenInited([&] { order.push_back("queued"); });
    Frames(4);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(Remote::GetValue<std::string>(Remote::KEY_REWARDED_COUNT, ""), "2") << "defaults pushed at start";
    // Completing the fetch only prepares the update. The next frame runs the matching action, then
    // onUpdated, then what was queued until the controller was ready.
    source.Complete(Good({{"mode", "on"}}));
    EXPECT_TRUE(order.empty()) << "nothing reaches the game before the next frame";
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"act", "onUpdated", "queued"}));
    // Once the controller is ready an action runs at once, inside the call.
    c->ExecuteWhenInited([&] { order.push_back("now"); });
    EXPECT_EQ(order.back(), "now");
}

TEST_F(RemoteConfigTest, AFailedFetchKeepsTheLastGoodValuesAndRetriesWithBackoffWhenOnline) {
    // The cache plays the last good fetch of an earlier run; when the first fetch fails, its 45 is
    // used instead of the caller's 60.
    source.cache = std::map<std::string, std::string>{{"inter_delay", "45"}};
    Remote* c = Remote::instance();
    Frames(4);
    source.Complete({false, {}, "offline"});
    Frames(1);
    EXPECT_TRUE(Remote::isUpdated());
    EXPECT_EQ(Remote::GetValue<float>("inter_delay", 60.0f), 45.0f);

    net::Reachability::SetReachable(false);
    engine::Engine::run_for(4.9f);
    EXPECT_TRUE(source.pending.empty());
    // The five-second pause is long over, but being offline holds the fetch back. Once the network
    // returns, the overdue fetch starts on the next frame.
    engine::Engine::run_for(20.0f);
    EXPECT_TRUE(source.pending.empty()) << "waits for the network";
    net::Reachability::SetReachable(true);
    Frames(1);
    ASSERT_EQ(source.pending.size(), 1u);
    source.Complete({false, {}, "still down"});
    // The second failure doubles the pause to ten seconds: nothing after 9.9 s, a fetch after 10.1
    // s.
    engine::Engine::run_for(9.9f);
    EXPECT_TRUE(source.pending.empty()) << "the pause doubles";
    engine::Engine::run_for(0.2f);
    ASSERT_EQ(source.pending.size(), 1u);
    source.Complete(Good({{"inter_delay", "30"}}));
    Frames(1);
    EXPECT_EQ(Remote::GetValue<float>("inter_delay", 60.0f), 30.0f);
    engine::Engine::run_for(400.0f);
    EXPECT_TRUE(source.pending.empty()) << "no fetch after a good one";
    // The two failures are forgotten after a good fetch, so the count is back at zero.
    EXPECT_EQ(c->failedFetches(), 0);
}

TEST(RemoteConfigParse, OnlyAnObjectOfPlainValuesIsAConfiguration) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"a":"1","b":2,"c":2.5,"d":true})", true}, {"{}", true},       {"", false},
        {"[1,2]", false},                               {"{\"a\":", false}, {R"({"a":{"b":1}})", false},
        {R"({"a":null})", false},                       {"\"text\"", false},
    };
    // Valid JSON is not enough: an array, a bare string, a nested object and a null are refused
    // too, while an empty object is a good configuration without values.
    for (const auto& k : cases) EXPECT_EQ(remote_sdk::ParseConfig(k.text).ok, k.ok) << k.text;
    // Numbers and booleans are kept as text, which GetValue converts later.
    auto r = remote_sdk::ParseConfig(R"({"a":"x","b":2,"d":false})");
    EXPECT_EQ(r.values, (std::map<std::string, std::string>{{"a", "x"}, {"b", "2"}, {"d", "false"}}));
}

class LocalRemoteConfigTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(folder.path());
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::DataFolder::SetOverride({});
    }
    // Makes the asynchronous fetch look synchronous by stepping the engine until the callback has
    // delivered. On a timeout the check fails and an empty result is returned.
    FetchResult Fetch(remote_sdk::LocalRemoteConfig& source) {
        std::optional<FetchResult> got;
        source.Fetch([&](FetchResult r) { got = r; });
        EXPECT_TRUE(test_support::StepUntil([&] { return got.has_value(); }));
        return got.value_or(FetchResult{});
    }
    test_support::TempFolder folder;
};

TEST_F(LocalRemoteConfigTest, ServedOrLocalFileAndOnlyGoodFetchesAreCached) {
    remote_sdk::LocalRemoteConfig source;
    EXPECT_FALSE(Fetch(source).ok) << "no file: a failed fetch";
    EXPECT_FALSE(source.Cached());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // fetch reads it.
    std::ofstream(folder.path() / remote_sdk::LocalRemoteConfig::FileName) << R"({"inter_delay": 30})";
    auto local = Fetch(source);
    EXPECT_TRUE(local.ok);
    EXPECT_EQ(local.values["inter_delay"], "30");

    test_support::LoopbackServer server;
    // The local file still exists, but with a URL set the values come from the server.
    source.url = server.Url("/config.json");
    server.Answer(200, R"({"rewarded_coins_amount": "750"})");
    auto served = Fetch(source);
    EXPECT_TRUE(served.ok) << served.error;
    EXPECT_EQ(served.values.at("rewarded_coins_amount"), "750");
    // One answer has a good status and a broken body, the other a good body and an error status;
    // each alone must fail the fetch and leave the cache untouched.
    for (auto [status, body] : {std::pair{200, "{ not json"}, {503, R"({"a": 1})"}}) {
        server.Answer(status, body);
        EXPECT_FALSE(Fetch(source).ok) << body;
    }
    ASSERT_TRUE(source.Cached());
    EXPECT_EQ(*source.Cached(), served.values) << "the last good fetch is kept";
}
