/*
 * Turns game results into named events and hands them to the inherited LogEvent; SendEvent is the
 * step that passes an event to the back-end. CheckConditions reports whether sending may begin,
 * and turns true when the initializer's main-loop announcement sets the ready flag.
 */
#include "services/FirebaseLogger.h"

#include <sstream>

#include "services/FirebaseInitializer.h"

using analytics_sdk::Parameter;

void FirebaseLogger::Start() {
    GdprDependAnalyticsService::Start();
    if (FirebaseInitializer* init = FirebaseInitializer::instance())
        init->SubscribeInitialized(this, [this] { _isFirebaseReady = true; });
}

void FirebaseLogger::OnDestroy() {
    // The subscribed handler captures this object, so it has to be removed before the object goes
    // away.
    if (FirebaseInitializer* init = FirebaseInitializer::instance()) init->Unsubscribe(this);
    GdprDependAnalyticsService::OnDestroy();
}

void FirebaseLogger::onConsentAnalytics(bool isAnalytics) {
    // The back-end is switched before the base class handles the answer, so whatever the base
    // sends in response meets the new setting.
    analytics_sdk::AnalyticsBackend::Current().SetAnalyticsCollectionEnabled(isAnalytics);
    GdprDependAnalyticsService::onConsentAnalytics(isAnalytics);
}

void FirebaseLogger::SendEvent(const std::string& name, const Parameters& parameters) {
    analytics_sdk::AnalyticsBackend::Current().LogEvent(name, parameters);
}

void FirebaseLogger::SubmitCustomStats(const std::map<std::string, std::string>& stats, const std::string& name) {
    engine::Debug::Log("FirebaseLogger: Submit firebase stats");
    Parameters p{{analytics_sdk::ParameterItemId, std::int64_t{0}}, {"game_id", GameId()}};
    // Entries are appended without a check for repeated names, so a "game_id" in stats would be a
    // second parameter beside the fixed one.
    for (const auto& [k, v] : stats) p.push_back({k, v});
    LogEvent(name, p);
}

void FirebaseLogger::LevelComplete(const std::map<std::string, std::string>& stats) {
    Parameters p{{analytics_sdk::ParameterItemId, std::int64_t{0}}, {"game_id", GameId()}};
    for (const auto& [k, v] : stats) p.push_back({k, v});
    LogEvent("level_complete", p);
}

void FirebaseLogger::LogLevelComplete(int level, float time, const std::string& gamemode, const std::string& difficulty) {
    std::ostringstream t;
    // Default stream formatting keeps six significant digits: 83.456789 is sent as "83.4568".
    t << time;
    LevelComplete({{analytics_sdk::ParameterItemName, "level_complete"}, {"level", std::to_string(level)},
                   {"completition_time", t.str()}, {"game_mode", gamemode}, {"difficulty", difficulty}});
}
// The record flag doesn't affect the event; the score is sent as text under the "level_complete"
// name.
void FirebaseLogger::SubmitScore(int score, bool) { LevelComplete({{"score", std::to_string(score)}}); }
void FirebaseLogger::SubmitAmount(int amount, bool) { LevelComplete({{"amount", std::to_string(amount)}}); }
void FirebaseLogger::SubmitScoreAmount(int score, int amount, bool) {
    LevelComplete({{"score", std::to_string(score)}, {"amount", std::to_string(amount)}});
}
