#pragma once
// The shell every reward alert of a machine screen shares: a dark full-screen backdrop, the
// ribbon, the glowing title and the board, authored hidden.
#include <string>

#include "app/scenes/SceneKit.h"
#include "core/CSGlowAnimation.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace app::scenes {

struct AlertParts {
    engine::Object* object = nullptr;
    engine::Object* panel = nullptr;  // the moving board
    engine::Object* titleArea = nullptr;
};

// Adds the alert component T with its ribbon, title, board and canvas groups wired; the caller
// fills the board (parts.panel) with its contents and buttons.
template <typename T>
T* BuildAlert(engine::Object* alerts, const char* name, const std::string& titleSprite, AlertParts& parts) {
    engine::Object* o = engine::CreateUIObject(name, alerts);
    engine::RectTransform::Of(o)->Stretch();
    engine::Image* backdrop = o->AddComponent<engine::Image>();
    backdrop->set_color(engine::Color::black().WithAlpha(0.0f));
    auto* canvas = o->AddComponent<engine::CanvasGroup>();
    canvas->set_alpha(0.0f);
    canvas->blocksRaycasts = false;
    canvas->interactable = false;

    engine::Object* content = engine::CreateUIObject("Content", o);
    engine::RectTransform::Of(content)->Stretch();
    auto* inner = content->AddComponent<engine::CanvasGroup>();
    inner->blocksRaycasts = false;
    inner->interactable = false;

    engine::Object* boardArea = Node("Board", content, {0.0f, -120.0f}, {860.0f, 800.0f});
    boardArea->AddComponent<engine::RectMask2D>();
    engine::Image* panel = AddImage("Panel", boardArea, "alerts/board.svg", {0.0f, 0.0f}, {860.0f, 800.0f});
    panel->raycastTarget = true;  // the board takes the pointer: taps beside a button do nothing
    engine::Image* ribbon = AddImage("Ribbon", content, "alerts/ribbon.svg", {0.0f, 330.0f}, {1000.0f, 180.0f});
    ribbon->type = engine::Image::Type::Sliced;
    ribbon->border = {120.0f, 40.0f, 120.0f, 40.0f};
    ribbon->raycastTarget = false;
    // The title's mask is the ribbon's red band (860 x 140 of its 1000 x 180 picture), so the
    // sheen sweeping the title stays on the ribbon.
    engine::Object* titleArea = Node("TitleArea", content, {0.0f, 336.0f}, {860.0f, 140.0f});
    titleArea->AddComponent<engine::RectMask2D>();
    engine::Image* title = AddImage("Title", titleArea, titleSprite, {0.0f, 9.0f}, {800.0f, 180.0f});
    title->raycastTarget = false;
    auto* glow = title->gameObject()->AddComponent<CSGlowAnimation>();
    glow->duration = 1.0f;
    glow->width = 0.25f;

    T* alert = o->AddComponent<T>();
    alert->ribbon = engine::RectTransform::Of(ribbon->gameObject());
    alert->title = engine::RectTransform::Of(titleArea);
    alert->board = engine::RectTransform::Of(boardArea);
    alert->canvas = canvas;
    alert->innerCanvas = inner;
    alert->fireworks = AlertFireworks();
    parts = {o, panel->gameObject(), titleArea};
    return alert;
}

}  // namespace app::scenes
