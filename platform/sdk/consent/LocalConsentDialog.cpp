/*
 * Answers a consent request from the stored choices or, when there are none, through a window the
 * player fills in. GetUserConsent keeps the receiver and then takes one of three paths: the stored
 * answers, two refusals when no dialog may be shown, or Open. The window's buttons end in Change,
 * which closes it, stores both choices and reports them to the kept receiver. Stored answers are
 * reported before GetUserConsent returns, so a receiver must be ready by the time it is passed in.
 */
#include "platform/sdk/consent/LocalConsentDialog.h"

#include "platform/engine/Object.h"
#include "platform/sdk/DialogKit.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/UI.h"

namespace consent_sdk {
namespace {

using namespace sdk::dialog_kit;

void Store(const LocalConsentDialog::Choices& c) {
    engine::Prefs::SetString(LocalConsentDialog::AnalyticsKey, c.analytics ? "true" : "false");
    engine::Prefs::SetString(LocalConsentDialog::AdsKey, c.ads ? "true" : "false");
    engine::Prefs::Save();
}

}  // namespace

// The buttons' handlers hold a plain pointer to this object, so an open window has to go with it.
LocalConsentDialog::~LocalConsentDialog() { Close(); }

std::optional<LocalConsentDialog::Choices> LocalConsentDialog::Stored() {
    // One key alone counts as no answer, so the player is asked again about both. A stored text
    // other than "true" reads as a refusal.
    if (!engine::Prefs::HasKey(AnalyticsKey) || !engine::Prefs::HasKey(AdsKey)) return std::nullopt;
    return Choices{engine::Prefs::GetString(AnalyticsKey) == "true", engine::Prefs::GetString(AdsKey) == "true"};
}

void LocalConsentDialog::GetUserConsent(const std::string&, ConsentReceiver receiver) {
    // Kept even when the answer is given at once, because a later Change() reports to this same
    // receiver.
    receiver_ = std::move(receiver);
    if (const auto stored = Stored()) {
        if (receiver_.analytics) receiver_.analytics(stored->analytics ? "true" : "false");
        if (receiver_.ads) receiver_.ads(stored->ads ? "true" : "false");
        return;
    }
    if (!showDialog) {
        if (receiver_.analytics) receiver_.analytics("false");
        if (receiver_.ads) receiver_.ads("false");
        return;
    }
    Open();
}

void LocalConsentDialog::Change(Choices choices) {
    // The window goes and the choices are stored before the receiver hears of them, so a handler
    // that asks again finds the new answers and opens no second window.
    Close();
    Store(choices);
    // Copies: a receiver may ask again from inside its handler.
    const ConsentReceiver r = receiver_;
    if (r.analytics) r.analytics(choices.analytics ? "true" : "false");
    if (r.ads) r.ads(choices.ads ? "true" : "false");
}

void LocalConsentDialog::Open() {
    // A request made while the window is open has already replaced receiver_, so the open window
    // will answer the newer receiver.
    if (dialog_) return;
    engine::BuildScope scope;
    engine::Object* root = engine::CreateUIObject("ConsentDialog", nullptr);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->set_sortingOrder(2000);  // above everything the game shows
    root->AddComponent<engine::CanvasScaler>()->set_matchWidthOrHeight(0.5f);
    engine::Object* dim = engine::CreateUIObject("Dim", root);
    engine::RectTransform::Of(dim)->Stretch();
    dim->AddComponent<engine::Image>()->set_color(engine::Color::black().WithAlpha(0.75f));

    engine::Object* panel = Board("Panel", root, {0.0f, 0.0f}, {1000.0f, 1240.0f});
    Title("Title", panel, "Your privacy", 620.0f, 1000.0f);
    Label("Body", panel, "Nothing about you leaves this device unless you allow it.", {0.0f, 440.0f},
          {900.0f, 70.0f}, 40, kInk, false);
    Label("Body2", panel, "You can change both choices later in Settings > Privacy.", {0.0f, 370.0f},
          {900.0f, 60.0f}, 36, kGrey, false);
    engine::Toggle* analytics = Switch("Analytics", panel, 190.0f, "Analytics",
                                       "Game events and progress reports to the game's servers");
    engine::Toggle* ads = Switch("Ads", panel, -30.0f, "Personalised ads",
                                 "Ads chosen with your advertising id");
    engine::Ref<engine::Toggle> a = analytics, p = ads;

    auto button = [&](const char* name, float y, const char* caption, bool primary, auto onClick) {
        engine::Object* o = GameButton(name, panel, {0.0f, y}, {700.0f, 150.0f}, caption, primary);
        o->AddComponent<engine::Button>()->onClick.Subscribe(o, onClick);
    };
    // The switches are read at the click, not when the window is built, and a switch that no
    // longer exists counts as off. With analytics on and ads off, the receiver hears "true" and
    // then "false".
    button("Save", -280.0f, "Save my choices", true, [this, a, p] { Change({a && a->isOn(), p && p->isOn()}); });
    button("AllowBoth", -460.0f, "Allow both", false, [this] { Change({true, true}); });
    engine::DontDestroyOnLoad(root);
    dialog_ = root;
}

void LocalConsentDialog::Close() {
    if (engine::Object* o = dialog_.get()) engine::Destroy(o);
    dialog_.reset();
}

}  // namespace consent_sdk
