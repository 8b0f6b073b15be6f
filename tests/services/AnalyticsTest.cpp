#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "services/ConsentHub.h"
#include "services/FirebaseInitializer.h"
#include "services/FirebaseLogger.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TestFiles.h"

using analytics_sdk::ScriptedAnalytics;

namespace {

class AnalyticsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(folder.path());
        analytics_sdk::AnalyticsBackend::SetCurrent(&backend);
    }
    void TearDown() override {
        analytics_sdk::AnalyticsBackend::SetCurrent(nullptr);
        EngineTest::TearDown();
        engine::DataFolder::SetOverride({});
    }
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
    engine::Engine::run_for(30.0f);
    EXPECT_TRUE(backend.events.empty());
    EXPECT_EQ(l->queued(), 3u);

    ConsentHub::SetAnalytics(true);
    std::vector<double> times;
    for (int i = 0; i < 120 && backend.events.size() < 3; ++i) {
        const auto before = backend.events.size();
        Frames(1);
        if (backend.events.size() != before) times.push_back(engine::Time::unscaledTimeAsDouble());
    }
    EXPECT_EQ(Sent(), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(times.size(), 3u) << "one event per frame at most";
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], l->minSendInterval - 1e-4);
    // An event with an empty table carries the item id and the game id only.
    ASSERT_EQ(backend.events[0].parameters.size(), 2u);
    EXPECT_EQ(backend.events[0].parameters[0].name, analytics_sdk::ParameterItemId);
    EXPECT_EQ(std::get<std::int64_t>(backend.events[0].parameters[0].value), 0);
    EXPECT_EQ(backend.events[0].parameters[1].name, "game_id");

    engine::Engine::run_for(1.0f);
    l->SubmitCustomStats({{"k", "v"}}, "now");
    EXPECT_EQ(Sent().back(), "now") << "allowed and idle: sent at once";
}

TEST_F(AnalyticsTest, ARefusalOrAWithdrawalDropsTheQueueAtOnce) {
    struct Case {
        const char* what;
        int sentBeforeWithdrawal;  // -1: refused from the start
    } cases[] = {{"refused", -1}, {"withdrawn at once", 0}, {"withdrawn mid-drain", 2}};
    for (const auto& k : cases) {
        engine::Engine::Reset();
        backend.events.clear();
        FirebaseLogger* l = Logger();
        for (int i = 0; i < 5; ++i) l->SubmitCustomStats({}, "e" + std::to_string(i));
        if (k.sentBeforeWithdrawal < 0) {
            ConsentHub::SetAnalytics(false);
        } else {
            ConsentHub::SetAnalytics(true);
            while (static_cast<int>(backend.events.size()) < k.sentBeforeWithdrawal) Frames(1);
            ConsentHub::SetAnalytics(false);
        }
        EXPECT_EQ(l->queued(), 0u) << k.what;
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
    for (const char* name : {"a", "b", "c", "d", "e"}) l->SubmitCustomStats({}, name);
    EXPECT_EQ(l->queued(), 3u);
    EXPECT_TRUE(log.contains("the oldest event \"a\" is dropped"));
    ConsentHub::SetAnalytics(true);
    engine::Engine::run_for(2.0f);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"c", "d", "e"}));
}

TEST_F(AnalyticsTest, WaitsForTheServicesToStartWhenAskedTo) {
    FirebaseLogger* l = Logger(/*waitForServices=*/true);
    ConsentHub::SetAnalytics(true);
    l->SubmitScore(12, true);
    EXPECT_TRUE(backend.events.empty());
    ASSERT_TRUE(test_support::StepUntil([&] { return !backend.events.empty(); }));  // local start-up on its thread
    EXPECT_EQ(backend.events[0].name, "level_complete");
    EXPECT_EQ(std::get<std::string>(backend.events[0].parameters.back().value), "12");
}

TEST_F(AnalyticsTest, TheLocalBackEndAppendsOneJsonLinePerEvent) {
    analytics_sdk::LocalAnalytics local;
    local.LogEvent("rate_dialog_show", {{"item_id", std::int64_t{0}}, {"game_id", std::string("g & \"q\"")}});
    local.LogEvent("second", {});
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
