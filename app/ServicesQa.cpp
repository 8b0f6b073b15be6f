// The driver's QA knobs of the services: the remote configuration fetch and the stats
// server's reachability.
#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "app/ServicesSetup.h"
#include "consent/NetworkStatsSender.h"
#include "platform/net/Http.h"
#include "platform/sdk/remoteconfig/RemoteConfigSource.h"
#include "services/FirebaseInitializer.h"
#include "services/FirebaseRemoteConfigController.h"

namespace app {
namespace {

using nlohmann::json;

bool Flag(const json& req, const char* name) {
    const json& v = Automation::Arg(req, name);
    if (!v.is_boolean()) throw AutomationError(std::string("\"") + name + "\" must be true or false");
    return v.get<bool>();
}

// The next fetch fails (`fail`) or serves `values` (an object of texts, numbers or
// true/false); `fetch` starts a fetch now.
json RemoteConfigKnobs(const json& req) {
    remote_sdk::LocalRemoteConfig& source = LocalRemoteSource();
    if (req.contains("fail") && req.contains("values")) throw AutomationError("give \"fail\" or \"values\", not both");
    if (req.contains("fail")) source.failNext = Flag(req, "fail");
    if (req.contains("values")) {
        const remote_sdk::FetchResult parsed = remote_sdk::ParseConfig(req["values"].dump());
        if (!parsed.ok) throw AutomationError("\"values\": " + parsed.error);
        source.serveNext = parsed.values;
    }
    FirebaseRemoteConfigController* remote = FirebaseRemoteConfigController::instance();
    if (req.contains("fetch") && Flag(req, "fetch")) {
        if (!remote) throw AutomationError("the remote configuration is not available");
        remote->FetchDataAsync();
    }
    return {{"failNext", source.failNext}, {"serveNext", source.serveNext.has_value()},
            {"fetching", remote && remote->fetching()}};
}

// Whether the stats server can be reached: unreachable, every report fails as a network
// error would, without leaving the machine.
json StatsServerKnobs(const json& req) {
    const std::string& url = NetworkStatsSender::baseUrl;
    if (req.contains("reachable")) {
        if (url.empty()) throw AutomationError("no stats server is configured");
        net::Http::SetUnreachable(url, !Flag(req, "reachable"));
    }
    return {{"reachable", url.empty() || !net::Http::IsUnreachable(url)}};
}

}  // namespace

void InstallServicesQaKnobs() {
    Automation::AddCommand("remote_config", RemoteConfigKnobs);
    Automation::AddCommand("stats_server", StatsServerKnobs);
    // What `settle` waits for: web requests on their workers, the services' start-up check
    // (answered on a thread of its own) and the remote fetch that follows it.
    Automation::AddBusyProbe([] {
        const std::size_t n = net::Http::Pending();
        return n ? std::to_string(n) + " web request(s)" : std::string();
    });
    Automation::AddBusyProbe([] {
        const FirebaseInitializer* init = FirebaseInitializer::existing();
        return init && init->startupPending() ? std::string("the services' start-up check") : std::string();
    });
    Automation::AddBusyProbe([] {
        const FirebaseRemoteConfigController* remote = FirebaseRemoteConfigController::existing();
        return remote && remote->workPending() ? std::string("the remote configuration fetch") : std::string();
    });
}

}  // namespace app
