#pragma once
// Reports the player's progress to the game's stats server: one GET per report, whose query
// carries the app id, the advertising id and named values, every name and value
// percent-encoded. Reports wait for the advertising id and for the analytics consent; with
// no server configured they are dropped with a log line.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "services/GdprDependAnalyticsService.h"

class NetworkStatsSender : public GdprDependAnalyticsService<NetworkStatsSender, std::string> {
public:
    enum class ServerType : std::int32_t { newServer = 0 };

    // The stats server's base address (https, ending in "games/"); empty: none configured.
    static inline std::string baseUrl;
    float requestTimeoutSeconds = 10.0f;

    float _cooldown = 10.0f;
    bool _isIgnoreOnCooldown = false;

    NetworkStatsSender();

    std::string AppIdentifier() const;
    void set_AppIdentifier(const std::string& v);

    void SubmitScore(int score, bool isNewRecord);
    void SubmitAmount(int amount, bool isNewRecord);
    void SubmitScoreAmount(int score, int amount, bool isNewRecord);
    void SubmitCustomStats(const std::vector<std::pair<std::string, std::string>>& stats, bool isNewRecord);
    void SubmitScoreCooldown(int score, bool isNewRecord);
    void SubmitScoreCooldownForced(bool isNewRecord);
    void SubmitScoreAmountCooldownForced(int amount, bool isNewRecord);

    void SetScoreMultiplier(int multiplier, int seconds);
    void SetScoreMultiplier(int multiplier);
    int GetScoreMultiplied(int score);

    // Requests sent so far, and those of them that failed (for the driver and tests).
    int sentRequests() const { return _sent; }
    int failedRequests() const { return _failed; }

    static std::string _StatsStringParameter(const std::string& name, const std::string& value);

    // How a request and the server's answer appear in the log: no user information, no value
    // of the base address's query, no advertising id this run has held; the answer on one
    // line, cut after MaxLoggedResponse bytes.
    static constexpr std::size_t MaxLoggedResponse = 200;
    static std::string ShownRequest(const std::string& url);
    static std::string ShownResponse(const std::string& body);

protected:
    bool CheckConditions() override;
    void SendEvent(const std::string& name, const std::string& parameters) override;

private:
    std::string _StatsStringBase() const;
    void _SubmitEvent(const std::string& parameters);
    void CheckMultiplierDuration();

    int _scoreMultiplier = 1;
    std::int64_t _multiplierStartsTime = 0;  // UTC seconds
    int _multiplierDuration = 0;
    bool _isMultiplierSet = false;
    bool _isCustomIdentifier = false;
    std::string _identifierCustom;
    float _timeLastSend;
    int _scoreDelayed = 0;
    int _sent = 0;
    int _failed = 0;
};
