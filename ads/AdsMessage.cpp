/*
 * Puts one short text card on screen and takes it down after a few seconds. Show finds the card by
 * its object name or builds it, then refills its timer and text, and the card's own Update counts
 * down and destroys it. No pointer to the card is kept between calls, so Show and Current each
 * look it up again.
 */
#include "ads/AdsMessage.h"

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/UI.h"

namespace AdNetworks {
namespace {

constexpr const char* kName = "[_] AdsMessage";

class AdsMessageCard : public engine::Component {
public:
    float left = AdsMessage::kSeconds;
    engine::Ref<engine::Text> label;
    void Update() override {
        // Unscaled time, so the card also runs out while the time scale is 0, as it is under the
        // ad-break panel.
        left -= engine::Time::unscaledDeltaTime();
        if (left <= 0.0f) {
            gameObject()->SetActive(false);
            engine::Destroy(gameObject());
        }
    }
};

AdsMessageCard* Existing() {
    engine::Object* o = engine::FindObject(kName);
    // A card already being destroyed counts as absent, so Show builds a new one rather than
    // writing into one about to vanish.
    return o && !o->destroying() ? o->GetComponent<AdsMessageCard>() : nullptr;
}

}  // namespace

void AdsMessage::Show(const std::string& text) {
    using namespace engine;
    AdsMessageCard* card = Existing();
    if (!card) {
        Object* root = CreateUIObject(kName, nullptr);
        DontDestroyOnLoad(root);
        // Higher than the ad-break panel's 29000, so that panel does not cover the notice.
        root->AddComponent<Canvas>()->set_sortingOrder(29500);
        root->AddComponent<CanvasScaler>()->set_matchWidthOrHeight(0.5f);
        card = root->AddComponent<AdsMessageCard>();
        Object* panel = CreateUIObject("Panel", root);
        RectTransform::Of(panel)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -520.0f}, {900.0f, 220.0f});
        auto* back = panel->AddComponent<Image>();
        back->set_color({0.05f, 0.04f, 0.12f, 0.92f});
        back->raycastTarget = false;
        Object* textObject = CreateUIObject("Text", panel);
        RectTransform::Of(textObject)->Stretch();
        auto* label = textObject->AddComponent<Text>();
        label->fontSize = 50;
        label->fontStyle = FontStyle::Bold;
        label->raycastTarget = false;
        card->label = label;
    }
    // Runs for new and reused cards alike: a Show 2 s after the last one lifts left from about 1
    // back to 3.
    card->left = kSeconds;
    if (engine::Text* label = card->label.get()) label->set_text(text);
}

std::string AdsMessage::Current() {
    AdsMessageCard* card = Existing();
    engine::Text* label = card ? card->label.get() : nullptr;
    return label ? label->text() : std::string();
}

}  // namespace AdNetworks
