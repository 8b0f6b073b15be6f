#pragma once
// Building blocks of the windows the local services draw (consent, privacy, sign-in, payment
// sheet, dialogs), in the game's own look: its purple board, a red ribbon under a gold title,
// the green game buttons and light text. The pictures are the game's UI art in assets/ui and
// assets/alerts.
#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/UI.h"

namespace sdk::dialog_kit {

inline const engine::Color kInk{1.0f, 1.0f, 1.0f, 1.0f};          // body text on the board
inline const engine::Color kGrey{0.86f, 0.8f, 1.0f, 1.0f};        // secondary text
inline const engine::Color kGold{1.0f, 0.86f, 0.3f, 1.0f};        // titles, prices
inline const engine::Color kBoardTint{0.34f, 0.24f, 0.62f, 1.0f};  // the settings panel's purple
inline const engine::Color kRowTint{0.16f, 0.1f, 0.32f, 0.9f};     // a switch row, darker

inline engine::Object* Box(const char* name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size, engine::Color color) {
    engine::Object* o = engine::CreateCentredUIObject(name, parent, position, size);
    o->AddComponent<engine::Image>()->set_color(color);
    return o;
}

inline engine::Text* Label(const char* name, engine::Object* parent, const std::string& text, engine::Vec2 position,
                    engine::Vec2 size, int fontSize, engine::Color color, bool bold) {
    return engine::AddFittedLabel(name, parent, text, position, size, fontSize, color, bold);
}

// The window's board: the game's framed purple panel, sliced to `size`.
inline engine::Object* Board(const char* name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size) {
    engine::Object* o = engine::CreateCentredUIObject(name, parent, position, size);
    auto* image = o->AddComponent<engine::Image>();
    image->set_sprite("ui/window_board.svg");
    image->type = engine::Image::Type::Sliced;
    image->border = {48.0f, 48.0f, 48.0f, 48.0f};
    image->set_color(kBoardTint);
    return o;
}

// The gold title on the game's red ribbon, across the top edge of a board `width` wide whose
// top is at `top`. The label is `name`, a child of `panel`; the ribbon is "<name>Ribbon".
inline engine::Text* Title(const char* name, engine::Object* panel, const std::string& text, float top, float width) {
    const float w = width + 60.0f;
    const std::string ribbonName = std::string(name) + "Ribbon";
    engine::Object* ribbon = engine::CreateCentredUIObject(ribbonName.c_str(), panel, {0.0f, top}, {w, 160.0f});
    auto* image = ribbon->AddComponent<engine::Image>();
    image->set_sprite("alerts/ribbon.svg");
    image->type = engine::Image::Type::Sliced;
    image->border = {120.0f, 40.0f, 120.0f, 40.0f};
    image->raycastTarget = false;
    // A dark copy under the title, shifted down: the game's titles stand out of their ribbon so.
    Label("Shadow", ribbon, text, {4.0f, 2.0f}, {w - 260.0f, 100.0f}, 72, engine::Color::black().WithAlpha(0.55f), true);
    return Label(name, panel, text, {0.0f, top + 6.0f}, {w - 260.0f, 100.0f}, 72, kGold, true);
}

// A game button: the green pill with a bold white caption; `primary` false tints it purple for
// the quieter choice (Cancel, Later). Returns the button's object.
inline engine::Object* GameButton(const char* name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size,
                                  const std::string& caption, bool primary) {
    engine::Object* o = engine::CreateCentredUIObject(name, parent, position, size);
    auto* image = o->AddComponent<engine::Image>();
    image->set_sprite("ui/button_generic.svg");
    image->set_color(primary ? engine::Color::white() : engine::Color{0.62f, 0.52f, 0.95f, 1.0f});
    Label("Text", o, caption, {0.0f, 4.0f}, {size.x - 70.0f, size.y * 0.6f}, 56, engine::Color::white(), true);
    return o;
}

// A switch row: a box that shows a check mark while on, the caption and a line under it.
inline engine::Toggle* Switch(const char* name, engine::Object* parent, float y, const std::string& caption,
                       const std::string& detail) {
    engine::Object* row = Box(name, parent, {0.0f, y}, {900.0f, 190.0f}, kRowTint);
    auto* toggle = row->AddComponent<engine::Toggle>();
    engine::Object* box = Box("Box", row, {-370.0f, 0.0f}, {110.0f, 110.0f}, kGold);
    Box("Inside", box, {0.0f, 0.0f}, {90.0f, 90.0f}, {0.08f, 0.04f, 0.16f, 1.0f});
    engine::Object* check = Box("Check", box, {0.0f, 0.0f}, {66.0f, 66.0f}, {0.45f, 0.9f, 0.35f, 1.0f});
    toggle->set_graphic(check->GetComponent<engine::Image>());
    toggle->SetIsOnWithoutNotify(false);
    auto* label = Label("Label", row, caption, {80.0f, 40.0f}, {700.0f, 70.0f}, 52, kInk, true);
    label->alignment = engine::TextAnchor::MiddleLeft;
    auto* sub = Label("Detail", row, detail, {80.0f, -40.0f}, {700.0f, 70.0f}, 34, kGrey, false);
    sub->alignment = engine::TextAnchor::MiddleLeft;
    return toggle;
}

}  // namespace sdk::dialog_kit
