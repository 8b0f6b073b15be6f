/*
 * Builds a small test screen on one canvas: pictures, a button that plays a sound and counts its
 * presses into a label, and a toggle that writes its state into another label. Place centres the
 * anchors and the pivot, so positions are offsets from the parent's centre, and both Add helpers
 * go through it. The callbacks hold Ref handles and check them before use, so a press does nothing
 * to an object that has gone.
 */
#include <string>

#include "app/scenes/SceneBuilders.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/ui/UI.h"

namespace app::scenes {
namespace {

using namespace engine;

// Returns the object it was given, so a call can wrap CreateUIObject. A position of (-200, 380)
// puts the element's centre 200 units left of and 380 above the parent's centre.
Object* Place(Object* o, Vec2 position, Vec2 size) {
    auto* rt = RectTransform::Of(o);
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return o;
}

Image* AddImage(const char* name, Object* parent, const char* sprite, Vec2 position, Vec2 size) {
    Object* o = Place(CreateUIObject(name, parent), position, size);
    auto* image = o->AddComponent<Image>();
    image->set_sprite(sprite);
    image->preserveAspect = true;
    return image;
}

Text* AddLabel(const char* name, Object* parent, std::string text, Vec2 position, Vec2 size, int fontSize) {
    Object* o = Place(CreateUIObject(name, parent), position, size);
    auto* label = o->AddComponent<Text>();
    label->set_text(std::move(text));
    label->fontSize = fontSize;
    return label;
}

// Counts the button's clicks into the label.
class DemoCounter : public Component {
public:
    Ref<Text> label;
    int clicks = 0;
    void Clicked() {
        ++clicks;
        // One click gives "Pressed 1 time", two give "Pressed 2 times". The count rises even when
        // there is no label to show it.
        if (label) label->set_text("Pressed " + std::to_string(clicks) + (clicks == 1 ? " time" : " times"));
    }
};

}  // namespace

void BuildDemo() {
    Object* cameraObject = Object::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = {0.08f, 0.06f, 0.16f, 1.0f};

    Object* canvasObject = CreateUIObject("Canvas", nullptr);
    canvasObject->AddComponent<Canvas>();
    // A value of 0.5 weighs width and height equally when the canvas is scaled to the screen.
    canvasObject->AddComponent<CanvasScaler>()->set_matchWidthOrHeight(0.5f);

    Object* background = CreateUIObject("Background", canvasObject);
    RectTransform::Of(background)->Stretch();
    background->AddComponent<Image>()->set_color({0.16f, 0.10f, 0.30f, 1.0f});

    AddImage("Panel", canvasObject, "ui/panel.svg", {0.0f, 0.0f}, {960.0f, 1500.0f});
    Text* title = AddLabel("Title", canvasObject, "Slots", {0.0f, 620.0f}, {900.0f, 160.0f}, 120);
    title->fontStyle = FontStyle::Bold;
    title->set_color({1.0f, 0.85f, 0.2f, 1.0f});
    AddImage("Coin", canvasObject, "ui/coin.svg", {-200.0f, 380.0f}, {220.0f, 220.0f});
    AddImage("Star", canvasObject, "ui/star.svg", {200.0f, 380.0f}, {220.0f, 220.0f});

    Text* label = AddLabel("Label", canvasObject, "Press the button", {0.0f, 100.0f}, {900.0f, 120.0f}, 64);

    Image* buttonImage = AddImage("Button", canvasObject, "ui/button_generic.svg", {0.0f, -140.0f}, {520.0f, 180.0f});
    // AddImage keeps a picture's proportions; the button turns that off so its art fills the full
    // 520 x 180.
    buttonImage->preserveAspect = false;
    auto* button = buttonImage->gameObject()->AddComponent<Button>();
    Text* buttonText = AddLabel("Text", buttonImage->gameObject(), "Press", {0.0f, 0.0f}, {480.0f, 150.0f}, 64);
    buttonText->fontStyle = FontStyle::Bold;
    auto* counter = canvasObject->AddComponent<DemoCounter>();
    counter->label = label;
    auto* tap = buttonImage->gameObject()->AddComponent<AudioSource>();
    // Keeps the clip silent when the scene starts; it is meant for presses only.
    tap->set_playOnAwake(false);
    tap->set_clip("move");
    button->onClick.Subscribe(counter, [c = Ref<DemoCounter>(counter), sound = Ref<AudioSource>(tap)] {
        if (sound) sound->Play();
        if (c) c->Clicked();
    });

    Object* toggleObject = Place(CreateUIObject("Toggle", canvasObject), {-110.0f, -400.0f}, {240.0f, 120.0f});
    auto* toggle = toggleObject->AddComponent<Toggle>();
    Image* toggleBack = AddImage("Background", toggleObject, "ui/toggle_off.svg", {0.0f, 0.0f}, {240.0f, 120.0f});
    Image* check = AddImage("Checkmark", toggleObject, "ui/toggle_on.svg", {0.0f, 0.0f}, {240.0f, 120.0f});
    toggle->set_targetGraphic(toggleBack);
    toggle->set_graphic(check);
    Text* toggleLabel = AddLabel("ToggleLabel", canvasObject, "Off", {190.0f, -400.0f}, {300.0f, 120.0f}, 64);
    toggleLabel->alignment = TextAnchor::MiddleLeft;
    // The label already reads "Off", so the state is set without raising the change event.
    toggle->SetIsOnWithoutNotify(false);
    toggle->onValueChanged.Subscribe(toggleLabel, [ref = Ref<Text>(toggleLabel)](bool on) {
        if (ref) ref->set_text(on ? "On" : "Off");
    });
}

}  // namespace app::scenes
