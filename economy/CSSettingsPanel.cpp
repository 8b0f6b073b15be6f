/*
 * Links the controls of the settings windows to the saved sound settings. Values flow from
 * CSSoundManager to the controls when a window awakes, starts or appears, and back through the
 * handlers when the player changes one. The small popup keeps its own show state, which set_show
 * turns into a scale tween and an input lock. A missing manager or control is skipped.
 */
#include "economy/CSSettingsPanel.h"

#include "economy/CSIAPManager.h"
#include "economy/CSSoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Tween.h"
#include "platform/net/Http.h"

namespace {

engine::Toggle* ToggleAt(engine::Object* board, const char* path) {
    engine::Object* o = board ? board->Find(path) : nullptr;
    return o ? o->GetComponent<engine::Toggle>() : nullptr;
}

}  // namespace

void CSSettingsPanel::Awake() {
    CSPanelWindow::Awake();
    UpdateValues();
}

void CSSettingsPanel::UpdateValues() {
    CSSoundManager* sounds = CSSoundManager::instance;
    if (!sounds || !board) return;
    // Set without notifying, or refreshing the display would run the handlers and write the same
    // values back to the record.
    if (auto* t = ToggleAt(board.get(), "Content/Effects/Sound/Toggle")) t->SetIsOnWithoutNotify(sounds->sound());
    if (auto* t = ToggleAt(board.get(), "Content/Effects/Music/Toggle")) t->SetIsOnWithoutNotify(sounds->music());
    if (engine::Object* o = board->Find("Content/Volume/Slider"))
        if (auto* slider = o->GetComponent<engine::Slider>()) slider->SetValueWithoutNotify(sounds->volume());
}

void CSSettingsPanel::Appear() {
    UpdateValues();
    CSPanelWindow::Appear(0.75f);
}

void CSSettingsPanel::OnSound(bool value) {
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->set_sound(value);
}

void CSSettingsPanel::OnMusic(bool value) {
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->set_music(value);
}

void CSSettingsPanel::OnVolume(float value) {
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->set_volume(value);
    // The sound manager only stores the volume, so the listener is set here for the change to be
    // heard at once.
    engine::AudioListener::set_volume(value);
}

void CSSettingsPanelSmall::Start() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    if (engine::Object* o = gameObject()->Find("Sound"))
        if (auto* toggle = o->GetComponent<engine::Toggle>())
            if (CSSoundManager* sounds = CSSoundManager::instance) toggle->SetIsOnWithoutNotify(sounds->sound());
    _show = false;
    if (_canvasGroup) {
        _canvasGroup->interactable = false;
        _canvasGroup->blocksRaycasts = false;
    }
}

void CSSettingsPanelSmall::set_show(bool value) {
    // Repeating the current state must not cancel and restart a running tween.
    if (value == _show) return;
    _show = value;
    if (value) Appear();
    else Disappear();
    // Input changes at once, not when the tween ends, so a shrinking popup already ignores taps.
    if (_canvasGroup) {
        _canvasGroup->interactable = value;
        _canvasGroup->blocksRaycasts = value;
    }
}

void CSSettingsPanelSmall::Appear() {
    // An earlier scale tween would compete with the new one for the same object's scale.
    engine::Tweens::cancel(gameObject());
    engine::Tweens::scale(gameObject(), engine::Vec2::one(), duration).setEase(engine::Ease::OutBack).setIgnoreTimeScale();
}

void CSSettingsPanelSmall::Disappear() {
    engine::Tweens::cancel(gameObject());
    engine::Tweens::scale(gameObject(), engine::Vec2::zero(), duration).setEase(engine::Ease::InBack).setIgnoreTimeScale();
}

void CSSettingsPanelSmall::OnSound(bool value) {
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->set_sound(value);
}

void CSSettingsPanelSmall::OnSettings() {
    if (settings) settings->Appear();
}

void CSSettingsPanelSmall::SendEmail(const std::string& email, const std::string& subject, const std::string& body) {
    // Encoding keeps a character such as & in the text from starting a new field: "a&b" is sent as
    // "a%26b".
    engine::Application::OpenURL("mailto:" + email + "?subject=" + net::PercentEncode(subject) + "&body=" + net::PercentEncode(body));
}

void CSSettingsPanel::OnRestore() {
    if (CSIAPManager* manager = CSIAPManager::instance.get()) manager->RestorePurchases();
}
