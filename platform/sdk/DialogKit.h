#pragma once
// Building blocks of the system-style windows the local services draw (light panel, dark
// text), so that they read as the computer's, not as part of the game.
#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/UI.h"

namespace sdk::dialog_kit {

inline const engine::Color kInk{0.1f, 0.1f, 0.12f, 1.0f};
inline const engine::Color kGrey{0.35f, 0.35f, 0.4f, 1.0f};
inline const engine::Color kBlue{0.0f, 0.45f, 0.9f, 1.0f};

inline engine::Object* Box(const char* name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size, engine::Color color) {
    engine::Object* o = engine::CreateCentredUIObject(name, parent, position, size);
    o->AddComponent<engine::Image>()->set_color(color);
    return o;
}

inline engine::Text* Label(const char* name, engine::Object* parent, const std::string& text, engine::Vec2 position,
                    engine::Vec2 size, int fontSize, engine::Color color, bool bold) {
    return engine::AddFittedLabel(name, parent, text, position, size, fontSize, color, bold);
}

// A switch row: a box that shows a check mark while on, the caption and a line under it.
inline engine::Toggle* Switch(const char* name, engine::Object* parent, float y, const std::string& caption,
                       const std::string& detail) {
    engine::Object* row = Box(name, parent, {0.0f, y}, {940.0f, 190.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    auto* toggle = row->AddComponent<engine::Toggle>();
    engine::Object* box = Box("Box", row, {-400.0f, 0.0f}, {110.0f, 110.0f}, kGrey);
    Box("Inside", box, {0.0f, 0.0f}, {90.0f, 90.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    engine::Object* check = Box("Check", box, {0.0f, 0.0f}, {66.0f, 66.0f}, kBlue);
    toggle->set_graphic(check->GetComponent<engine::Image>());
    toggle->SetIsOnWithoutNotify(false);
    auto* label = Label("Label", row, caption, {70.0f, 40.0f}, {760.0f, 70.0f}, 52, kInk, true);
    label->alignment = engine::TextAnchor::MiddleLeft;
    auto* sub = Label("Detail", row, detail, {70.0f, -40.0f}, {760.0f, 70.0f}, 34, kGrey, false);
    sub->alignment = engine::TextAnchor::MiddleLeft;
    return toggle;
}

}  // namespace sdk::dialog_kit
