#pragma once
// The shell every reward alert of a machine screen shares: a dark full-screen backdrop, the
// ribbon, the glowing title and the board, authored hidden; and the board's reward row.
#include <string>
#include <vector>

#include "app/scenes/SceneKit.h"
#include "core/CSGlowAnimation.h"
#include "minigames/CSAlert.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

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

// Keeps a row (buttons, totals) centred on its parent: when one is hidden (Double, once its
// video has doubled the reward; a total of nothing), the ones left close up around the middle.
class CentredRow final : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> buttons;
    float pitch = 380.0f;
    void Update() override { Arrange(); }
    void Arrange() {
        std::vector<engine::Object*> shown;
        std::vector<bool> which;
        for (const auto& b : buttons) {
            which.push_back(b && b->activeSelf());
            if (which.back()) shown.push_back(b.get());
        }
        if (which == arranged_ || shown.empty()) return;
        arranged_ = which;
        const float first = -0.5f * pitch * static_cast<float>(shown.size() - 1);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            engine::RectTransform* rt = engine::RectTransform::Of(shown[i]);
            rt->set_anchoredPosition({first + pitch * static_cast<float>(i), rt->anchoredPosition().y});
        }
    }

private:
    std::vector<bool> arranged_;
};

// The reward's amount on the board, `y` from the board's centre.
inline engine::RichText* AddRewardLabel(engine::Object* panel, float y = -60.0f) {
    engine::Object* o = Node("Reward", panel, {0.0f, y}, {760.0f, 150.0f});
    auto* label = o->AddComponent<engine::RichText>();
    label->fontSize = 120;
    label->resizeTextForBestFit = true;
    label->resizeTextMaxSize = 120;
    label->resizeTextMinSize = 40;
    label->fontStyle = engine::FontStyle::Bold;
    label->set_color({1.0f, 0.86f, 0.3f, 1.0f});
    label->raycastTarget = false;
    return label;
}

// Collect (and, with `withDouble`, Double after a rewarded video and the hidden Share) in the
// board's "Layout".
inline void AddRewardButtons(engine::Object* panel, CSAlertRewardAnim* alert, bool withDouble = true) {
    engine::Object* layout = Node("Layout", panel, {0.0f, -270.0f}, {800.0f, 140.0f});
    const engine::Ref<CSAlertRewardAnim> a(alert);
    const float collectX = withDouble ? -190.0f : 0.0f;
    engine::Button* collect = AddTextButton("Collect", layout, "ui/button_generic.svg", {collectX, 0.0f}, {340.0f, 130.0f},
                                            "COLLECT", [a] {
                                                if (a) a->OnCollect();
                                            });
    if (!withDouble) return;
    engine::Button* twice = AddTextButton("Double", layout, "ui/button_generic.svg", {190.0f, 0.0f}, {340.0f, 130.0f}, "", [a] {
        if (a) a->OnDouble();
    });
    twice->image()->set_color({0.55f, 1.0f, 0.55f, 1.0f});
    AddImage("Video", twice->gameObject(), "ui/button_video.svg", {-110.0f, 4.0f}, {90.0f, 90.0f}, false);
    AddLabel("Text", twice->gameObject(), "X2", {40.0f, 4.0f}, {180.0f, 80.0f}, 60);
    engine::Button* share = AddTextButton("Share", layout, "ui/button_generic.svg", {0.0f, -150.0f}, {300.0f, 110.0f},
                                          "SHARE", [a] {
                                              if (a) a->OnShare();
                                          });
    share->gameObject()->SetActive(false);
    auto* row = layout->AddComponent<CentredRow>();
    row->buttons = {engine::Ref<engine::Object>(collect->gameObject()), engine::Ref<engine::Object>(twice->gameObject())};
    row->Arrange();
}

}  // namespace app::scenes
