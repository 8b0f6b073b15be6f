#pragma once
// What advertising reads from the services that start later than it: the remote values
// (rewarded coins, interstitial delays, ad-break timings, the placement) and the player's
// answer to the ads consent question. Until those services install themselves, remote
// values are never updated (every key reads its default) and the consent answer comes at
// once from a local default.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Event.h"

namespace AdNetworks {

class IAdsRemoteValues {
public:
    virtual ~IAdsRemoteValues() = default;
    // Fetched values have been applied.
    virtual bool IsUpdated() const = 0;
    // The remote text under `key`, or nothing when the key has no value.
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    // Raised each time fetched values are applied.
    engine::Event<> onUpdated;
};

class IAdsConsent {
public:
    virtual ~IAdsConsent() = default;
    // Calls `answer` once with whether the player consents to personalised ads.
    virtual void RequestAdsAnswer(std::function<void(bool consent)> answer) = 0;
};

class AdsExternal {
public:
    static IAdsRemoteValues& remote();
    static IAdsConsent& consent();
    // Null restores the local default. The caller keeps the service alive while installed.
    static void SetRemote(IAdsRemoteValues* remote);
    static void SetConsent(IAdsConsent* consent);

    // Typed reads with a default: nothing gives the default; a text that does not parse as the
    // remote configuration reads numbers gives it too, with a warning.
    static float GetFloat(const std::string& key, float defValue);
    static std::string GetString(const std::string& key, const std::string& defValue);
};

}  // namespace AdNetworks
