/*
 * Runs the loading screen: a delayed call starts the bar's animation and, in the same step, asks
 * the scene manager for the target scene.
 */
#include "economy/CSLoading.h"

#include <algorithm>

#include "economy/CSNumberCulture.h"
#include "economy/CSSceneManager.h"
#include "platform/engine/Tween.h"

void CSLFProgressBar::SetValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    _value = v;
    // With a width of 200, v = 0.25 puts the bar at x = -150 and v = 1 at 0.
    if (bar) bar->gameObject()->set_localPosition({-bar->width() * (1.0f - v), 0.0f});
    if (text) text->set_text(CSNumberCulture::Current().FormatFixed(v * 100.0f, 1, 1) + "%");
}

std::string CSLFLoading::target() const { return state == CSLoadingState::Out ? "GameLobby" : machine(); }

void CSLFLoading::Start() {
    engine::Ref<CSLFLoading> self(this);
    engine::Tweens::delayedCall(gameObject(), 1.0f, [self] {
        if (self) self->Load();
    });
}

void CSLFLoading::Load() { Load(target()); }

void CSLFLoading::Load(const std::string& sceneName) {
    // Drops the call still pending from Start, so an earlier direct Load does not lead to a second
    // one.
    engine::Tweens::cancel(gameObject());
    engine::Ref<CSLFProgressBar> bar = progressBar;
    engine::Tweens::value(gameObject(), 0.0f, 1.0f, 0.9f).setOnUpdate([bar](float v) {
        if (bar) bar->SetValue(v);
    });
    if (CSSceneManager* loader = CSSceneManager::instance) loader->LoadScene(sceneName, [](float, bool) {});
}

void CSLFLoading::OnDestroy() { engine::Tweens::cancel(gameObject()); }
