/*
 * Fetches configuration values as a flat map of texts and keeps the last good set on disk.
 * LocalRemoteConfig::Fetch takes its values from the QA overrides, the url or the local file, in
 * that order, and each route ends in the same closure, which saves a good result before passing it
 * on. Downloads, the local file and the cache all go through ParseConfig, so they obey the same
 * rules. The current start-up check and source are plain pointers that are not owned here, so an
 * installed object must outlive its use.
 */
#include "platform/sdk/remoteconfig/RemoteConfigSource.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Platform.h"
#include "platform/engine/Tween.h"
#include "platform/net/Http.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace remote_sdk {
namespace {

// A configuration is a few dozen values; a file far larger is not one.
constexpr std::size_t kMaxConfigBytes = 1u << 20;

using nlohmann::json;

// The desktop needs no prerequisites: the check passes, away from the caller (on a thread of
// its own on the desktop).
class LocalStartup final : public ServiceStartup {
public:
    void CheckAndFixDependenciesAsync(std::function<void(int)> done) override {
        engine::RunInBackground([done = std::move(done)] {
            if (done) done(0);
        });
    }
};

LocalStartup localStartup;
ServiceStartup* currentStartup = &localStartup;
RemoteConfigSource* currentSource = nullptr;

// Every value is written as a JSON string, so the cache reads back to the same texts: a fetched 5
// becomes "5" and stays "5".
std::string Serialise(const std::map<std::string, std::string>& values) {
    json j = json::object();
    for (const auto& [k, v] : values) j[k] = v;
    return j.dump(2);
}

}  // namespace

ServiceStartup& ServiceStartup::Current() { return *currentStartup; }
// Null falls back to the local check, which is why Current() can return a reference.
void ServiceStartup::SetCurrent(ServiceStartup* s) { currentStartup = s ? s : &localStartup; }
RemoteConfigSource* RemoteConfigSource::Current() { return currentSource; }
void RemoteConfigSource::SetCurrent(RemoteConfigSource* s) { currentSource = s; }

FetchResult ParseConfig(const std::string& text) {
    FetchResult r;
    // With exceptions off, bad input comes back as a discarded value, tested next.
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        r.error = "the configuration is not JSON";
        return r;
    }
    if (!j.is_object()) {
        r.error = "the configuration is not a JSON object";
        return r;
    }
    // Values become text: true gives "true", 12 gives "12" and 1.50 gives "1.5". A null, an array
    // or an object ends the parse.
    for (const auto& [key, v] : j.items()) {
        if (v.is_string())
            r.values[key] = v.get<std::string>();
        else if (v.is_boolean())
            r.values[key] = v.get<bool>() ? "true" : "false";
        else if (v.is_number_integer())
            r.values[key] = std::to_string(v.get<long long>());
        else if (v.is_number())
            r.values[key] = v.dump();
        else {
            // One bad value rejects the whole configuration; the entries already read are dropped
            // so that a failed result carries none.
            r.values.clear();
            r.error = "\"" + key + "\" is not a text, a number or true/false";
            return r;
        }
    }
    r.ok = true;
    return r;
}

void LocalRemoteConfig::Fetch(std::function<void(FetchResult)> done) {
    // Captures only `done`, not `this`, so a delayed answer does not depend on the source still
    // existing. A failed fetch leaves the earlier cache alone, and the result of the cache write
    // does not change what the caller gets.
    auto finish = [done](FetchResult r) {
        if (r.ok) engine::AtomicFile::Write(engine::DataFolder::File(CacheFileName), Serialise(r.values));
        if (done) done(std::move(r));
    };
    if (failNext || serveNext) {
        FetchResult r;
        if (failNext) {
            r.error = "the fetch was made to fail for testing";
        } else {
            r.ok = true;
            r.values = *serveNext;
        }
        // Both overrides are cleared, so they affect a single fetch. If both were set, the failure
        // wins and the values are discarded.
        failNext = false;
        serveNext.reset();
        // In a later frame, as any fetch completes.
        engine::Tweens::delayedCall(nullptr, 0.0f, [finish, r] { finish(r); }).setIgnoreTimeScale();
        return;
    }
    if (!url.empty()) {
        // The options carry this source's own timeout; a failed response keeps its error text and
        // never reaches the parser.
        net::RequestOptions o;
        o.timeoutSeconds = timeoutSeconds;
        net::Http::Get(url, [finish](const net::Response& response) {
            if (!response.ok) {
                FetchResult r;
                r.error = response.error;
                finish(std::move(r));
                return;
            }
            finish(ParseConfig(response.body));
        }, o);
        return;
    }
    // The local file is read in a later frame, as a download would arrive.
    engine::Tweens::delayedCall(nullptr, 0.0f, [finish] {
        const auto text = engine::AtomicFile::Read(engine::DataFolder::File(FileName), nullptr, kMaxConfigBytes);
        if (!text) {
            FetchResult r;
            r.error = std::string(FileName) + " cannot be read";
            finish(std::move(r));
            return;
        }
        finish(ParseConfig(*text));
    }).setIgnoreTimeScale();
}

std::optional<std::map<std::string, std::string>> LocalRemoteConfig::Cached() const {
    const auto text = engine::AtomicFile::Read(engine::DataFolder::File(CacheFileName), nullptr, kMaxConfigBytes);
    if (!text) return std::nullopt;
    // A damaged cache is treated like a missing one: the caller gets nullopt, never part of the
    // values.
    FetchResult r = ParseConfig(*text);
    if (!r.ok) return std::nullopt;
    return r.values;
}

}  // namespace remote_sdk
