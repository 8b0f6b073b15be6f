/*
 * Writes each event as one line of JSON to a local file and hands the same text to the collector.
 * The collection switch is checked before both, so a disabled back-end neither writes nor sends.
 */
#include "platform/sdk/analytics/AnalyticsBackend.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

namespace analytics_sdk {
namespace {

LocalAnalytics localAnalytics;
AnalyticsBackend* current = &localAnalytics;

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Taken from the same `now` as the seconds, so the two parts cannot straddle a second
    // boundary.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

}  // namespace

AnalyticsBackend& AnalyticsBackend::Current() { return *current; }
void AnalyticsBackend::SetCurrent(AnalyticsBackend* b) { current = b ? b : &localAnalytics; }

std::filesystem::path LocalAnalytics::File() { return engine::DataFolder::File(FileName); }

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (!enabled_) {
        engine::Debug::Log("Analytics: collection is off; \"" + name + "\" is not recorded");
        return;
    }
    nlohmann::json params = nlohmann::json::object();
    // Parameters are keyed by name, so with a duplicate name the later value wins.
    for (const Parameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    const nlohmann::json line = {{"name", name}, {"params", params}, {"time", UtcNow()}};
    // Indent -1 keeps the event on one line. The replace handler substitutes invalid UTF-8, where
    // the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::ofstream out(File(), std::ios::app);
    out << text << "\n";
    // A failed write is only logged; the event still goes to the collector.
    if (!out) engine::Debug::LogWarning("Analytics: cannot append to " + File().string());
    collector.Send(text);
}

}  // namespace analytics_sdk
