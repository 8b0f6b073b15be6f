/*
 * Gives advertising its remote values and consent answer through two replaceable pointers, each
 * starting at a local default object. The defaults hold no values and refuse consent at once, so
 * reads work before a service is installed. Typed reads ask the current service on each call, so a
 * replacement takes effect at the next read.
 */
#include "ads/AdsExternal.h"

#include <sstream>

#include "ads/AdsTypes.h"
#include "services/RemoteValueText.h"

namespace AdNetworks {
namespace {

class NoRemote final : public IAdsRemoteValues {
public:
    bool IsUpdated() const override { return false; }
    std::optional<std::string> GetString(const std::string&) const override { return std::nullopt; }
};

// No consent dialog on this platform yet: personalised ads are not asked for.
class LocalConsent final : public IAdsConsent {
public:
    void RequestAdsAnswer(std::function<void(bool)> answer) override {
        if (answer) answer(false);
    }
};

NoRemote noRemote;
LocalConsent localConsent;
// Never null, so the accessors can dereference them: the setters turn null back into the local
// default.
IAdsRemoteValues* currentRemote = &noRemote;
IAdsConsent* currentConsent = &localConsent;

}  // namespace

const char* Name(LoadStatus status) {
    switch (status) {
        case LoadStatus::none: return "none";
        case LoadStatus::loading: return "loading";
        case LoadStatus::loaded: return "loaded";
        case LoadStatus::showing: return "showing";
        case LoadStatus::failed: return "failed";
    }
    return "none";
}

std::string Number(double value) {
    std::ostringstream s;
    // Default stream formatting keeps six significant digits: 90.0 gives "90", 1234567.0 gives
    // "1.23457e+06".
    s << value;
    return s.str();
}

IAdsRemoteValues& AdsExternal::remote() { return *currentRemote; }
IAdsConsent& AdsExternal::consent() { return *currentConsent; }
void AdsExternal::SetRemote(IAdsRemoteValues* remote) { currentRemote = remote ? remote : &noRemote; }
void AdsExternal::SetConsent(IAdsConsent* consent) { currentConsent = consent ? consent : &localConsent; }

float AdsExternal::GetFloat(const std::string& key, float defValue) {
    const auto text = remote().GetString(key);
    if (!text) return defValue;
    if (auto v = remote_text::ParseFloat(*text)) return *v;
    remote_text::WarnUnusable(key, *text, "a number");
    return defValue;
}

std::string AdsExternal::GetString(const std::string& key, const std::string& defValue) {
    const auto text = remote().GetString(key);
    // An empty remote text counts as a value and is returned; only a missing one gives the
    // default.
    return text ? *text : defValue;
}

}  // namespace AdNetworks
