#include "economy/CSCoinsGained.h"

#include <algorithm>

#include "economy/CSUtilities.h"
#include "platform/engine/Time.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Canvas.h"

namespace {

constexpr const char* kName = "CoinsGained";
constexpr engine::Vec2 kSize{640.0f, 110.0f};
constexpr int kFontSize = 76;
constexpr int kSortingOrder = 25;
// Canvas units above the source it starts at.
constexpr float kLift = 60.0f;
const engine::Color kGold{1.0f, 0.86f, 0.3f, 1.0f};
const engine::Color kShadow{0.08f, 0.03f, 0.14f, 0.85f};

}  // namespace

std::string CSCoinsGained::Text(float coins) { return "+" + CSUtilities::FormatNumber(coins) + " coins"; }

CSCoinsGained* CSCoinsGained::Show(float coins, engine::RectTransform* from) {
    if (!from || !(coins > 0.0f)) return nullptr;
    engine::Object* canvas = from->gameObject();
    while (canvas->parent()) canvas = canvas->parent();

    engine::Object* o = engine::CreateCentredUIObject(kName, canvas, {0.0f, 0.0f}, kSize);
    o->set_position(from->gameObject()->position());
    // Over the flying coins (drawn at order 20) and over the canvas' windows.
    auto* layer = o->AddComponent<engine::Canvas>();
    layer->set_overrideSorting(true);
    layer->set_sortingOrder(kSortingOrder);
    auto* gained = o->AddComponent<CSCoinsGained>();
    gained->_start = o->localPosition();
    if (auto* root = engine::RectTransform::Of(canvas)) {
        // Kept inside the screen's width, and near the top (the top bar) it moves down, into view.
        const float room = std::max(0.0f, root->rect().width / 2.0f - kSize.x / 2.0f);
        gained->_start.x = std::clamp(gained->_start.x, -room, room);
        if (gained->_start.y > root->rect().height / 2.0f - 320.0f) gained->_direction = -1.0f;
    }
    // A little off the source, the way it moves, so that the coins flying from there leave it readable.
    gained->_start.y += gained->_direction * kLift;
    o->set_localPosition(gained->_start);
    const std::string text = Text(coins);
    gained->shadow = engine::AddFittedLabel<engine::Text>("Shadow", o, text, {5.0f, -5.0f}, kSize, kFontSize, kShadow, true);
    gained->label = engine::AddFittedLabel<engine::Text>("Text", o, text, {0.0f, 0.0f}, kSize, kFontSize, kGold, true);
    return gained;
}

std::vector<std::string> CSCoinsGained::OnScreen() {
    std::vector<std::string> texts;
    for (const CSCoinsGained* g : engine::FindObjectsOfType<CSCoinsGained>())
        if (g->label && !g->gameObject()->destroying()) texts.push_back(g->label->text());
    return texts;
}

void CSCoinsGained::Update() {
    _age += engine::Time::unscaledDeltaTime();
    if (_age >= kSeconds) {
        gameObject()->SetActive(false);
        engine::Destroy(gameObject());
        return;
    }
    const float p = _age / kSeconds;
    const float eased = 1.0f - (1.0f - p) * (1.0f - p);
    gameObject()->set_localPosition(_start + engine::Vec2{0.0f, _direction * kRise * eased});
    const float alpha = std::clamp((kSeconds - _age) / kFadeSeconds, 0.0f, 1.0f);
    if (label) label->set_color(label->color().WithAlpha(alpha));
    if (shadow) shadow->set_color(shadow->color().WithAlpha(kShadow.a * alpha));
}
