/*
 * Draws a dark strip behind the banner and keeps the screen's reserved band in step with it; a
 * helper class builds a plain message window. Start waits in a coroutine until the ads manager is
 * initialized, then Create builds the strip. From then on Update compares the strip with the
 * banner's state a few times a second. Creation, enabling and each such check end in ReserveBand,
 * which works out the band afresh from the manager's switches, so no separate record of it can go
 * stale.
 */
#include "ads/BannerOverlay.h"

#include "ads/AdNetworksManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/UI.h"

namespace AdNetworks {

// At 320 dpi this gives 320 / 3.2026143, about 99.9 pixels.
float BannerOverlay::BannerHeight() { return engine::Screen::dpi() / 3.2026143f; }

void BannerOverlay::Start() {
    StartCoroutine(WaitAdnetw([this] { Create(); }));
}

// Looks for the manager again each frame, since it may not exist yet, and has no time limit:
// without an initialized manager the action never runs.
engine::Sequence BannerOverlay::WaitAdnetw(std::function<void()> action) {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    for (;;) {
        auto* m = AdNetworksManager::existing();
        if (m && m->IsInitialized()) break;
        co_await engine::NextFrame();
    }
    if (action) action();
}

void BannerOverlay::Create() {
    using namespace engine;
    auto* m = AdNetworksManager::existing();
    MaxAdsBannerUnit* unit = m ? m->banner() : nullptr;
    const bool bottom = !unit || unit->adPosition == BannerAdUnit::Position::Bottom;
    Debug::Log("BannerOVerlay");
    gameObject()->set_name("[_] BannerOverlay");

    Object* canvasObject = CreateUIObject("BannerOverlayCanvas", gameObject());
    canvasObject->AddComponent<Canvas>()->set_sortingOrder(125);
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    // One canvas unit is one pixel here, so BannerHeight, which is in pixels, can serve directly
    // as the strip's height.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->referenceResolution = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    scaler->referencePixelsPerUnit = 100.0f;
    _panel = canvasObject;

    Object* strip = CreateUIObject("ImageBannerOverlay", canvasObject);
    strip->set_localScale({1.0f, 1.0f});
    // The same number sets anchors and pivot. At the bottom it is 0, so the strip grows upward
    // from the lower edge; at the top it is 1 and it grows downward. The anchors span the full
    // width, hence the width of 0 in the size.
    const float edge = bottom ? 0.0f : 1.0f;
    RectTransform::Of(strip)->Set({0.0f, edge}, {1.0f, edge}, {0.5f, edge}, {0.0f, 0.0f}, {0.0f, BannerHeight()});
    auto* image = strip->AddComponent<Image>();
    image->set_color({0.0f, 0.0f, 0.0f, 0.7f});
    image->raycastTarget = false;
    ReserveBand();
}

void BannerOverlay::ReserveBand() {
    auto* m = AdNetworksManager::existing();
    const engine::Object* panel = _panel.get();
    // With the always-on switch the band counts even while _panel is still empty, before Create
    // has run; otherwise the strip must exist and be active.
    const bool on = m && m->isShowBannerOverlay && (m->isShowBannerOverlayAlways || (panel && panel->activeInHierarchy()));
    const MaxAdsBannerUnit* unit = m ? m->banner() : nullptr;
    const bool bottom = !unit || unit->adPosition == BannerAdUnit::Position::Bottom;
    const float band = on ? BannerHeight() : 0.0f;
    // Both edges are written each time, so the edge opposite the banner is always set to 0.
    engine::Screen::SetReserved(bottom ? band : 0.0f, bottom ? 0.0f : band);
}

void BannerOverlay::OnEnable() { ReserveBand(); }

void BannerOverlay::OnDisable() { engine::Screen::SetReserved(0.0f, 0.0f); }

void BannerOverlay::Update() {
    timer += engine::Time::deltaTime();
    // The strip is checked about four times a second, so it may follow the banner up to a quarter
    // of a second late.
    if (timer < 0.25f) return;
    timer = 0.0f;
    engine::Object* panel = _panel.get();
    auto* m = AdNetworksManager::existing();
    if (!panel || !m) return;
    if (!m->isShowBannerOverlayAlways) {
        const bool showing = m->IsBannerShowing();
        if (panel->activeSelf() != showing) panel->SetActive(showing);
    } else if (!panel->activeSelf()) {
        panel->SetActive(true);
    }
    ReserveBand();
}

engine::Object* UIHelper::CreateCanvas() {
    using namespace engine;
    Object* o = CreateUIObject("UIHelperCanvas", nullptr);
    o->AddComponent<Canvas>()->set_sortingOrder(90);
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    scaler->set_matchWidthOrHeight(0.0f);
    return o;
}

engine::Object* UIHelper::CreateRect(engine::Object* parent, float w, float h) {
    using namespace engine;
    // Only the pair (-1, -1) means the whole screen; a single -1 is passed on as a size.
    if (w == -1.0f && h == -1.0f) {
        w = static_cast<float>(Screen::width());
        h = static_cast<float>(Screen::height());
    }
    Object* o = CreateUIObject("Rect", parent);
    RectTransform::Of(o)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {w, h});
    return o;
}

engine::Object* UIHelper::ShowUnhideableWindow(const std::string& message) {
    using namespace engine;
    Object* canvas = CreateCanvas();
    // Created before the box, so the shade lies behind it.
    auto* shade = CreateRect(canvas, -1.0f, -1.0f)->AddComponent<Image>();
    shade->set_sprite(spriteZero());
    shade->set_color({0.0f, 0.0f, 0.0f, 0.75f});
    Object* box = CreateRect(canvas, 500.0f, 300.0f);
    box->AddComponent<Image>();
    auto* text = CreateRect(box, 500.0f, 300.0f)->AddComponent<Text>();
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->set_color({0.0f, 0.0f, 0.0f, 1.0f});
    text->set_text(message);
    return canvas;
}

}  // namespace AdNetworks
