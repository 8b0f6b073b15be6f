/*
 * Draws modal dialogs and a busy indicator as windows of the game, and holds the popup service in
 * use. Show builds a window whose buttons and Escape handler share one copy of the request, and
 * whichever fires passes its action to Finish, which closes the window before running it. The busy
 * indicator has its own reference and sorts just under the dialogs, so the two come and go
 * independently.
 */
#include "platform/sdk/popups/PopupPlugin.h"

#include <cmath>
#include <memory>

#include "platform/engine/Application.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/sdk/DialogKit.h"
#include "platform/ui/Input.h"
#include "platform/ui/UI.h"

namespace popups_sdk {
namespace {

using namespace sdk::dialog_kit;

LocalPopups localPopups;
PopupPlugin* current = &localPopups;

// Escape closes the dialog on top as a dismissal.
class EscapeDismisses : public engine::Component, public engine::KeyHandler {
public:
    std::function<void()> dismiss;
    bool OnKey(const std::string& key) override {
        if (key != "escape" || !dismiss) return false;
        // A copy, because the handler destroys the window that this component and its `dismiss`
        // belong to.
        auto d = dismiss;
        d();
        return true;
    }
};

// Turns the busy indicator's ring, on real time (the game's clock may stand still).
class Spin : public engine::Component {
public:
    void Update() override {
        engine::Object* o = gameObject();
        // Scaled by the frame's time, so the speed does not depend on the frame rate: at 60 frames
        // a second each step is 4.5.
        o->set_localRotation(o->localRotation() - 270.0f * engine::Time::unscaledDeltaTime());
    }
};

}  // namespace

PopupPlugin& PopupPlugin::Current() { return *current; }
// The plugin is not owned, so it has to stay alive until another one, or null, is set.
void PopupPlugin::SetCurrent(PopupPlugin* p) { current = p ? p : &localPopups; }

// The outcome comes by value because the handler that held it goes with the window. open_ is empty
// by the time it runs, so an outcome may show the next dialog without dismissing this one again.
void LocalPopups::Finish(std::function<void()> outcome) {
    if (engine::Object* o = open_.get()) engine::Destroy(o);
    open_.reset();
    if (outcome) outcome();
}

// Goes through the same function as Escape, so both ways of dismissing run onDismiss through
// Finish().
bool LocalPopups::Dismiss() {
    engine::Object* o = open_.get();
    if (!o) return false;
    auto* esc = o->GetComponent<EscapeDismisses>();
    if (esc && esc->dismiss) esc->dismiss();
    return true;
}

void LocalPopups::Show(PopupSpec spec) {
    // One at a time: a dialog still open is dismissed first, so its caller hears an outcome.
    Dismiss();
    engine::BuildScope scope;
    engine::Object* root = engine::CreateUIObject("NativePopup", nullptr);
    root->AddComponent<engine::Canvas>()->set_sortingOrder(1800);
    root->AddComponent<engine::CanvasScaler>()->set_matchWidthOrHeight(0.5f);
    engine::Object* dim = engine::CreateUIObject("Dim", root);
    engine::RectTransform::Of(dim)->Stretch();
    dim->AddComponent<engine::Image>()->set_color(engine::Color::black().WithAlpha(0.6f));
    // Each button adds 170 to the height. Two buttons give 740: the title is placed at 370, the
    // top edge, the message at 200 and the buttons at 40 and -130.
    const float height = 400.0f + 170.0f * static_cast<float>(spec.buttons.size());
    engine::Object* panel = Board("Panel", root, {0.0f, 0.0f}, {900.0f, height});
    float y = height / 2.0f;
    Title("Title", panel, spec.title, y, 900.0f);
    y -= 170.0f;
    Label("Message", panel, spec.message, {0.0f, y}, {800.0f, 100.0f}, 46, kInk, false);
    y -= 160.0f;
    // The handlers run long after Show() has returned, so they share ownership of the request.
    // `spec` is moved from here on and must not be read.
    auto shared = std::make_shared<PopupSpec>(std::move(spec));
    for (std::size_t i = 0; i < shared->buttons.size(); ++i) {
        const std::string name = "Button" + std::to_string(i);
        engine::Object* b = GameButton(name.c_str(), panel, {0.0f, y}, {640.0f, 140.0f}, shared->buttons[i].text, i == 0);
        b->AddComponent<engine::Button>()->onClick.Subscribe(b, [this, shared, i] {
            const PopupButton& button = shared->buttons[i];
            // The link opens before Finish() runs the button's action.
            if (!button.link.empty()) engine::Application::OpenURL(button.link);
            Finish(button.action);
        });
        y -= 170.0f;
    }
    root->AddComponent<EscapeDismisses>()->dismiss = [this, shared] { Finish(shared->onDismiss); };
    engine::DontDestroyOnLoad(root);
    open_ = root;
}

void LocalPopups::ShowBusy(const std::string& title, const std::string& message) {
    // A second call replaces the indicator on screen, so there is one to hide and not a stack of
    // them.
    HideBusy();
    engine::BuildScope scope;
    engine::Object* root = engine::CreateUIObject("NativeBusy", nullptr);
    root->AddComponent<engine::Canvas>()->set_sortingOrder(1790);  // under the dialogs
    root->AddComponent<engine::CanvasScaler>()->set_matchWidthOrHeight(0.5f);
    engine::Object* dim = engine::CreateUIObject("Dim", root);
    engine::RectTransform::Of(dim)->Stretch();
    dim->AddComponent<engine::Image>()->set_color(engine::Color::black().WithAlpha(0.4f));
    engine::Object* panel = Board("Panel", root, {0.0f, 0.0f}, {900.0f, 300.0f});
    Label("Title", panel, title, {90.0f, 50.0f}, {640.0f, 80.0f}, 56, kInk, true)->alignment = engine::TextAnchor::MiddleLeft;
    Label("Message", panel, message, {90.0f, -50.0f}, {640.0f, 70.0f}, 44, kGrey, false)->alignment =
        engine::TextAnchor::MiddleLeft;
    // A ring of dots fading round, as a system spinner draws it.
    engine::Object* spinner = engine::CreateCentredUIObject("Spinner", panel, {-330.0f, 0.0f}, {150.0f, 150.0f});
    // Eight dots stand 45 degrees apart on a circle of radius 60, each 0.11 fainter than the one
    // before: dot 2 sits at (0, 60) with alpha 0.78, and dot 7 ends at 0.23.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * engine::Mathf::PI / 4.0f;
        const std::string name = "Dot" + std::to_string(i);
        Box(name.c_str(), spinner, {60.0f * std::cos(a), 60.0f * std::sin(a)}, {26.0f, 26.0f},
            kGold.WithAlpha(1.0f - static_cast<float>(i) * 0.11f));
    }
    spinner->AddComponent<Spin>();
    engine::DontDestroyOnLoad(root);
    busy_ = root;
}

void LocalPopups::HideBusy() {
    if (engine::Object* o = busy_.get()) engine::Destroy(o);
    busy_.reset();
}

}  // namespace popups_sdk
