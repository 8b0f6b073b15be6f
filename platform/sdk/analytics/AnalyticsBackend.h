#pragma once
// The analytics back-end: named events with typed parameters.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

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
    static AnalyticsBackend& Current();
    static void SetCurrent(AnalyticsBackend* backend);  // null: the local one
};

// The desktop's back-end: one JSON line per event ({"name", "params": {name: text or
// number}, "time": UTC ISO 8601}) appended to "analytics.jsonl" in the data folder.
class LocalAnalytics : public AnalyticsBackend {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    static std::filesystem::path File();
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
    std::vector<Event> events;
};

}  // namespace analytics_sdk
