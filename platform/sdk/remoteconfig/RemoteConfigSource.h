#pragma once
// The services' outside SDK: a start-up check that must pass before anything else of it is
// used, and the source of the remote configuration values.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace remote_sdk {

// Checks the SDK's prerequisites; `done` runs on a thread of the SDK, not on the main loop,
// with 0 when everything may be used.
class ServiceStartup {
public:
    virtual ~ServiceStartup() = default;
    virtual void CheckAndFixDependenciesAsync(std::function<void(int status)> done) = 0;
    static ServiceStartup& Current();
    static void SetCurrent(ServiceStartup* startup);  // null: the local one
};

struct FetchResult {
    bool ok = false;
    std::map<std::string, std::string> values;  // key -> text
    std::string error;
};

// Parses a configuration: a JSON object whose values are texts, numbers or true/false. Anything
// else (not JSON, not an object, a nested value) is a failed fetch.
FetchResult ParseConfig(const std::string& text);

// Fetches the current values; `done` runs on the main loop in a later frame.
class RemoteConfigSource {
public:
    virtual ~RemoteConfigSource() = default;
    virtual void Fetch(std::function<void(FetchResult)> done) = 0;
    // The last values fetched successfully, kept from an earlier run.
    virtual std::optional<std::map<std::string, std::string>> Cached() const = 0;
    static RemoteConfigSource* Current();
    static void SetCurrent(RemoteConfigSource* source);
};

// The desktop's source: the configured HTTPS address, or else the file "remote_config.json"
// in the data folder. A missing or malformed source is a failed fetch. Each good fetch is
// kept in "remote_config_cache.json" in the data folder.
class LocalRemoteConfig : public RemoteConfigSource {
public:
    static constexpr const char* FileName = "remote_config.json";
    static constexpr const char* CacheFileName = "remote_config_cache.json";
    std::string url;
    float timeoutSeconds = 10.0f;
    // QA: the next fetch fails, or answers these values, without reading the source.
    bool failNext = false;
    std::optional<std::map<std::string, std::string>> serveNext;
    void Fetch(std::function<void(FetchResult)> done) override;
    std::optional<std::map<std::string, std::string>> Cached() const override;
};

// For tests: records each fetch and completes it when told to.
class ScriptedRemoteConfig : public RemoteConfigSource {
public:
    void Fetch(std::function<void(FetchResult)> done) override { pending.push_back(std::move(done)); }
    std::optional<std::map<std::string, std::string>> Cached() const override { return cache; }
    void Complete(const FetchResult& r) {
        auto d = std::move(pending.front());
        pending.erase(pending.begin());
        d(r);
    }
    std::vector<std::function<void(FetchResult)>> pending;
    std::optional<std::map<std::string, std::string>> cache;
};

}  // namespace remote_sdk
