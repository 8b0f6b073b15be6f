#pragma once
// Named analytics events with typed parameters, sent to the analytics back-end once the
// player allows analytics and the services have started.
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/analytics/AnalyticsBackend.h"
#include "services/GdprDependAnalyticsService.h"

class FirebaseLogger : public GdprDependAnalyticsService<FirebaseLogger, std::vector<analytics_sdk::Parameter>> {
public:
    using Parameters = std::vector<analytics_sdk::Parameter>;

    // Wait for the services to start before sending.
    bool isDependencyResolve = true;
    bool isDependencyReady() const { return !isDependencyResolve || _isFirebaseReady; }

    // The app's identifier as reported in "game_id".
    static inline std::string packageIdentifier = "com.omnaris.slots";
    static std::string GameId() { return packageIdentifier; }

    // One event named `name`: item id 0, "game_id", then the entries of `stats` in key order.
    void SubmitCustomStats(const std::map<std::string, std::string>& stats, const std::string& name);
    void LogLevelComplete(int level, float time, const std::string& gamemode, const std::string& difficulty);
    void SubmitScore(int score, bool isNewRecord);
    void SubmitAmount(int amount, bool isNewRecord);
    void SubmitScoreAmount(int score, int amount, bool isNewRecord);

    FirebaseLogger() { _name = "FirebaseLogger"; }
    void Start() override;
    void OnDestroy() override;
    // The back-end follows the answer: a refusal also drops what it still holds for sending.
    void onConsentAnalytics(bool isAnalytics) override;

protected:
    bool CheckConditions() override { return isDependencyReady(); }
    void SendEvent(const std::string& name, const Parameters& parameters) override;

private:
    void LevelComplete(const std::map<std::string, std::string>& stats);
    bool _isFirebaseReady = false;
};
