/*
 * Builds the privacy page in code: a dimmed canvas, a board of explanatory lines, two consent
 * switches and two buttons. A flipped switch sends both answers to the local consent dialog, and
 * answers announced by GDPRConsent come back to the switches through a component on the page's
 * root. Those updates are made without notifying, so the two directions cannot feed each other.
 * The callbacks hold references that they test before use, since the page can be destroyed.
 */
#include "app/PrivacyPage.h"

#include "app/ServicesSetup.h"
#include "consent/GAIDGetter.h"
#include "consent/GDPRConsent.h"
#include "consent/NetworkStatsSender.h"
#include "platform/engine/Object.h"
#include "platform/net/Http.h"
#include "platform/sdk/advertisingid/AdvertisingIdProvider.h"
#include "platform/sdk/analytics/AnalyticsBackend.h"
#include "platform/sdk/DialogKit.h"
#include "platform/sdk/consent/LocalConsentDialog.h"
#include "platform/ui/UI.h"

namespace app {
namespace {

using namespace sdk::dialog_kit;
using engine::Color;

// Keeps the two switches on the answers the game holds while the page is open: an answer
// given elsewhere (the driver, a second dialog) shows at once.
class PrivacySwitches final : public engine::Component {
public:
    engine::Ref<engine::Toggle> analytics, ads;
    void Awake() override {
        GDPRConsent* c = GDPRConsent::instance();
        if (!c) return;
        // Subscribed under this component's address, which OnDestroy uses to remove the listener.
        // Setting the switch without notifying keeps an incoming answer from being sent out again
        // as a new choice.
        c->OnAnalyticsConsent.Subscribe(this, [this](bool on) {
            if (analytics) analytics->SetIsOnWithoutNotify(on);
        });
        c->OnAdsConsent.Subscribe(this, [this](bool on) {
            if (ads) ads->SetIsOnWithoutNotify(on);
        });
    }
    // The listeners capture this component, so they must be gone before it is. The consent object
    // is looked up again and tested, as it may no longer exist when the page is torn down.
    void OnDestroy() override {
        if (GDPRConsent* c = GDPRConsent::instance()) {
            c->OnAnalyticsConsent.Unsubscribe(this);
            c->OnAdsConsent.Unsubscribe(this);
        }
    }
};

// Scheme, host and path only: a collector's query may hold its key.
std::string CollectorLine() {
    const std::string& url = LocalAnalyticsBackend().collector.url;
    return url.empty() ? "No analytics collector is set." : "The same events are sent to: " + net::DisplayAddress(url);
}

}  // namespace

void OpenPrivacyPage() {
    // Only one page at a time: a second call while an object of this name exists changes nothing.
    if (engine::FindObject("PrivacyPage")) return;
    engine::BuildScope scope;
    engine::Object* root = engine::CreateUIObject("PrivacyPage", nullptr);
    root->AddComponent<engine::Canvas>()->set_sortingOrder(1500);  // above the settings panel
    root->AddComponent<engine::CanvasScaler>()->set_matchWidthOrHeight(0.5f);
    engine::Object* dim = engine::CreateUIObject("Dim", root);
    engine::RectTransform::Of(dim)->Stretch();
    dim->AddComponent<engine::Image>()->set_color(Color::black().WithAlpha(0.75f));

    engine::Object* panel = Board("Panel", root, {0.0f, 0.0f}, {1000.0f, 1500.0f});
    Title("Title", panel, "Privacy", 750.0f, 1000.0f);
    // Scheme, host and path only: a query may hold the server's key.
    const std::string server = NetworkStatsSender::baseUrl.empty() ? "no stats server is set" : net::DisplayAddress(NetworkStatsSender::baseUrl);
    const struct {
        const char* name;
        std::string text;
    } lines[] = {
        {"Events", "Analytics: game events are written to " + std::string(analytics_sdk::LocalAnalytics::FileName) +
                       " in the game's data folder."},
        {"Collector", CollectorLine()},
        {"Reports", "Level and login reports with your advertising id go to: " + server},
        {"AdsNote", "Personalised ads are chosen with your advertising id."},
        {"Nothing", "With a switch off, nothing of that kind is sent or written."},
    };
    // Room for two lines each: a long line wraps instead of shrinking out of reading.
    float y = 610.0f;
    // Each line sits 82 below the one before, from 610 down to 282 for the fifth, which leaves a
    // gap above the first switch at 110. Another line would land at 200 and narrow it.
    for (const auto& l : lines) {
        Label(l.name, panel, l.text, {0.0f, y}, {900.0f, 78.0f}, 34, kGrey, false);
        y -= 82.0f;
    }

    // Answers stored by the dialog come first, then those GDPRConsent holds. With neither, both
    // switches start off.
    const auto kept = consent_sdk::LocalConsentDialog::Stored();
    GDPRConsent* c = GDPRConsent::instance();
    const bool analyticsOn = kept ? kept->analytics : (c && c->isConsentAnalytics());
    const bool adsOn = kept ? kept->ads : (c && c->isConsentAds());
    engine::Toggle* analytics = Switch("Analytics", panel, 110.0f, "Analytics", "Events and level reports");
    engine::Toggle* ads = Switch("Ads", panel, -100.0f, "Personalised ads", "Ads chosen with your advertising id");
    analytics->SetIsOnWithoutNotify(analyticsOn);
    ads->SetIsOnWithoutNotify(adsOn);
    engine::Ref<engine::Toggle> a = analytics, p = ads;
    // Change takes the two answers together, so flipping one switch also sends the present
    // position of the other. With analytics on and ads just switched off, it receives true and
    // false.
    auto changed = [a, p](bool) {
        if (a && p) LocalConsent().Change({a->isOn(), p->isOn()});
    };
    analytics->onValueChanged.Subscribe(panel, changed);
    ads->onValueChanged.Subscribe(panel, changed);
    // The references are filled in only after the component is added, which is why its handlers
    // test them before use.
    auto* follow = root->AddComponent<PrivacySwitches>();
    follow->analytics = a;
    follow->ads = p;

    auto button = [&](const char* name, float y0, const char* caption, bool primary) {
        return GameButton(name, panel, {0.0f, y0}, {700.0f, 140.0f}, caption, primary)->AddComponent<engine::Button>();
    };
    engine::Text* notice = Label("Notice", panel, "", {0.0f, -420.0f}, {900.0f, 60.0f}, 36, kGold, false);
    engine::Ref<engine::Text> n = notice;
    button("ResetId", -310.0f, "Reset advertising id", false)->onClick.Subscribe(panel, [n] {
        // The new id is handed to GAIDGetter at once, so it does not go on holding the one just
        // reset.
        GAIDGetter::Replace(adid_sdk::LocalAdvertisingId::Reset());
        if (n) n->set_text("A new advertising id was made.");
    });
    engine::Ref<engine::Object> self = root;
    // Shared by the Close button and the escape action. The test makes a call after the page is
    // gone do nothing.
    auto close = [self] {
        if (self) engine::Destroy(self.get());
    };
    button("Close", -580.0f, "Close", true)->onClick.Subscribe(panel, close);
    root->AddComponent<engine::EscapeAction>()->action = close;
}

}  // namespace app
