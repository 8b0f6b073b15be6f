#pragma once
// Small builders shared by the scene files: the scene's camera and canvas, centred rectangles,
// pictures, bold labels and buttons.
#include <functional>
#include <string>
#include <utility>

#include "economy/CSButtonTap.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace app::scenes {

// The titles' and prizes' gold.
inline const engine::Color kGold{1.0f, 0.86f, 0.3f, 1.0f};

// World units per canvas unit: a scene's camera sees 19.2 world units top to bottom, so a reel's
// height is about 6 units and the expanding wild's slide at 10 units per second takes a
// fraction of a second.
constexpr float kWorldPerCanvas = 0.01f;

// The scene's "Main Camera" (clearing to `background`) and its 1080 x 1920 "Canvas", drawn
// through that camera beside the ad banner's band. Height decides the scale: the whole layout
// height stays on screen (narrower screens match the width). Returns the canvas.
inline engine::Object* BuildSceneCanvas(engine::Color background) {
    auto* camera = engine::Object::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->backgroundColor = background;
    camera->orthographicSize = 1920.0f * kWorldPerCanvas * 0.5f;

    engine::Object* canvas = engine::CreateUIObject("Canvas", nullptr);
    auto* root = canvas->AddComponent<engine::Canvas>();
    root->set_renderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    root->set_keepClearOfReserved(true);
    root->set_worldCamera(camera);
    canvas->AddComponent<engine::CanvasScaler>()->set_matchWidthOrHeight(1.0f);
    return canvas;
}

// Coins that burst from where a reward comes from and fly to the coin counter's icon.
inline engine::Prefab CoinFlight() {
    return engine::Prefab([](engine::Object* parent) {
        engine::Object* o = engine::CreateUIObject("CoinFlight", parent);
        auto* fx = o->AddComponent<engine::ParticleEffect>();
        fx->duration = 1.0f;
        fx->emissionRate = 0.0f;
        fx->bursts = {{0.0f, 14}, {0.15f, 10}};
        fx->startLifetime = engine::MinMaxCurve(0.7f, 1.0f);
        fx->startSpeed = engine::MinMaxCurve(0.4f, 1.4f);
        fx->startSize = engine::MinMaxCurve(0.5f, 0.8f);
        fx->shapeRadius = 0.4f;
        fx->endSizeFactor = 0.8f;
        fx->sprite = "ui/coin.svg";
        fx->sortingOrder = 20;
        fx->stopAction = engine::ParticleEffect::StopAction::Destroy;
        return o;
    });
}

// A UI object of `size` whose centre sits at `position` from its parent's centre.
inline engine::Object* Node(const char* name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size) {
    return engine::CreateCentredUIObject(name, parent, position, size);
}

inline engine::Image* AddImage(const char* name, engine::Object* parent, std::string sprite, engine::Vec2 position,
                               engine::Vec2 size, bool raycastTarget = true) {
    auto* image = Node(name, parent, position, size)->AddComponent<engine::Image>();
    image->set_sprite(std::move(sprite));
    image->raycastTarget = raycastTarget;
    return image;
}

// A label that shrinks its text to fit (down to a third of `fontSize`) and never takes input.
template <typename T = engine::Text>
T* AddLabel(const char* name, engine::Object* parent, std::string text, engine::Vec2 position, engine::Vec2 size,
            int fontSize, engine::Color color = engine::Color::white(), bool bold = true) {
    return engine::AddFittedLabel<T>(name, parent, std::move(text), position, size, fontSize, color, bold);
}

// A picture that is a button with the tap sound. `preserveAspect` keeps an icon's shape; an
// empty `onClick` leaves the subscribing to the caller.
inline engine::Button* AddButton(const char* name, engine::Object* parent, std::string sprite, engine::Vec2 position,
                                 engine::Vec2 size, std::function<void()> onClick = {}, bool preserveAspect = true) {
    engine::Image* image = AddImage(name, parent, std::move(sprite), position, size);
    image->preserveAspect = preserveAspect;
    engine::Object* o = image->gameObject();
    auto* button = o->AddComponent<engine::Button>();
    o->AddComponent<CSButtonTap>();
    if (onClick) button->onClick.Subscribe(o, std::move(onClick));
    return button;
}

// A button whose picture stretches to `size`, with a bold `caption` over it ("" for none).
inline engine::Button* AddTextButton(const char* name, engine::Object* parent, std::string sprite, engine::Vec2 position,
                                     engine::Vec2 size, const char* caption, std::function<void()> onClick = {}) {
    engine::Button* button = AddButton(name, parent, std::move(sprite), position, size, std::move(onClick), false);
    if (caption && *caption)
        AddLabel("Text", button->gameObject(), caption, {0.0f, 4.0f}, {size.x - 60.0f, size.y * 0.6f}, 48);
    return button;
}

// A dark rim `width` units wide around a label laid out like AddLabel's: eight copies of the
// text, shifted every way. Built before the label itself, it keeps a bright title readable
// over a bright backdrop.
inline engine::Object* AddTextRim(const char* name, engine::Object* parent, const std::string& text,
                                  engine::Vec2 position, engine::Vec2 size, int fontSize, engine::Color color, float width) {
    engine::Object* rim = Node(name, parent, position, size);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0)
                AddLabel("Edge", rim, text, {static_cast<float>(dx) * width, static_cast<float>(dy) * width}, size, fontSize, color);
    return rim;
}

// The celebration sparks of the reward alerts.
inline engine::Prefab AlertFireworks() {
    return engine::Prefab([](engine::Object* parent) {
        engine::Object* o = engine::Object::Create("Fireworks", parent);
        auto* fx = o->AddComponent<engine::ParticleEffect>();
        fx->duration = 1.5f;
        fx->loop = true;
        fx->emissionRate = 0.0f;
        fx->bursts = {{0.0f, 36}, {0.7f, 30}, {1.2f, 24}};
        fx->startLifetime = engine::MinMaxCurve(0.9f, 1.6f);
        fx->startSpeed = engine::MinMaxCurve(2.0f, 6.0f);
        fx->startSize = engine::MinMaxCurve(0.18f, 0.42f);
        fx->shapeRadius = 2.5f;
        fx->gravity = {0.0f, -3.0f};
        fx->startColor = {1.0f, 0.85f, 0.3f, 1.0f};
        fx->randomColor = true;
        fx->startColor2 = {1.0f, 0.35f, 0.55f, 1.0f};
        fx->sprite = "alerts/spark.svg";
        fx->sortingOrder = 10;
        return o;
    });
}

}  // namespace app::scenes
