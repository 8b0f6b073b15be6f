#include "app/ServicesSetup.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "ads/AdsExternal.h"
#include "app/Automation.h"
#include "consent/GDPRConsent.h"
#include "platform/engine/Object.h"
#include "platform/sdk/consent/LocalConsentDialog.h"

namespace app {
namespace {

using nlohmann::json;

consent_sdk::LocalConsentDialog& Dialog() {
    static consent_sdk::LocalConsentDialog dialog;
    return dialog;
}

// The ad manager starts with the player's ads answer: at once when it is known, otherwise
// when it arrives (once).
class ConsentForAds final : public AdNetworks::IAdsConsent {
public:
    void RequestAdsAnswer(std::function<void(bool)> answer) override {
        GDPRConsent* c = GDPRConsent::instance();
        if (!c) {
            if (answer) answer(false);
            return;
        }
        auto token = std::make_shared<bool>(false);  // answered already
        c->SubscribeAds(token.get(), [token, answer](bool consent) {
            if (*token) return;
            *token = true;
            if (GDPRConsent* g = GDPRConsent::instance()) g->OnAdsConsent.Unsubscribe(token.get());
            if (answer) answer(consent);
        });
    }
};

bool BoolArg(const json& req, const char* name) {
    const json& v = Automation::Arg(req, name);
    if (!v.is_boolean()) throw AutomationError(std::string("\"") + name + "\" must be true or false");
    return v.get<bool>();
}

json ConsentState() {
    GDPRConsent* c = GDPRConsent::instance();
    json answers = {{"dialog", Dialog().dialog() != nullptr}};
    answers["analytics"] = c && c->isConsentAnalyticsSet() ? json(c->isConsentAnalytics()) : json(nullptr);
    answers["ads"] = c && c->isConsentAdsSet() ? json(c->isConsentAds()) : json(nullptr);
    return answers;
}

json ConsentCommand(const json& req) {
    Dialog().Change({BoolArg(req, "analytics"), BoolArg(req, "ads")});
    return {{"consent", ConsentState()}};
}

}  // namespace

void SetUpServices(const Options& o) {
    static ConsentForAds forAds;
    Dialog().showDialog = !o.offscreen() || o.askConsent;
    consent_sdk::ConsentPlugin::SetCurrent(&Dialog());
    AdNetworks::AdsExternal::SetConsent(&forAds);
    engine::Object::Create("GDPRConsent")->AddComponent<GDPRConsent>();
}

void InstallServicesAutomation() {
    Automation::AddStateProvider([](json& state) { state["services"] = {{"consent", ConsentState()}}; });
    Automation::AddCommand("consent", ConsentCommand);
}

}  // namespace app
