#pragma once
// The analytics back-end: named events with typed parameters.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/sdk/analytics/AnalyticsCollector.h"

namespace analytics_sdk {

struct Parameter {
    std::string name;
    std::variant<std::string, std::int64_t> value;
};

// The standard parameter names of the back-end.
inline constexpr const char* ParameterItemId = "item_id";
inline constexpr const char* ParameterItemName = "item_name";

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
    // Off: nothing is recorded or sent any more, and whatever waits to be sent is dropped.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    static AnalyticsBackend& Current();
    static void SetCurrent(AnalyticsBackend* backend);  // null: the local one
};

// The desktop's back-end: one JSON line per event ({"name", "params": {name: text or
// number}, "time": UTC ISO 8601}) appended to "analytics.jsonl" in the data folder, and the
// same JSON posted to the collector when one is configured (collector.url).
class LocalAnalytics : public AnalyticsBackend {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override {
        enabled_ = enabled;
        collector.SetEnabled(enabled);
    }
    static std::filesystem::path File();
    AnalyticsCollector collector;

private:
    bool enabled_ = true;
};

// For tests: keeps the events.
class ScriptedAnalytics : public AnalyticsBackend {
public:
    struct Event {
        std::string name;
        std::vector<Parameter> parameters;
    };
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override {
        events.push_back({name, parameters});
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override { collectionEnabled.push_back(enabled); }
    std::vector<Event> events;
    std::vector<bool> collectionEnabled;  // every switch, in order
};

}  // namespace analytics_sdk
