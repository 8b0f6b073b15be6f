/*
 * Drives the lobby's list of machine tiles. At start it lights the tile whose scene name matches
 * the saved one; a press on a tile saves its name and then opens the machine. Two flags gate the
 * presses: _onload turns them away until the restore has run, and _leaving turns them away once a
 * press has been accepted. The menu toggle works apart from this: it switches itself off on a
 * pointer press outside its own layer or on Escape.
 */
#include "economy/CSGameLobby.h"

#include "economy/CSGameSettings.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Input.h"
#include "platform/ui/Physics2D.h"
#include "platform/ui/RectTransform.h"

void CSGameBack::Start() {
    if (!image) return;
    image->set_sprite(data.sprite);
    image->SetNativeSize();
    engine::RectTransform::Of(image->gameObject())->set_anchoredPosition({0.0f, imageOffset});
}

void CSGameLobby::Start() { FindLastSelectedTheme(); }

void CSGameLobby::FindLastSelectedTheme() {
    const std::string last = CSGameSettings::instance ? CSGameSettings::instance->selectedTheme() : std::string();
    if (!last.empty() && themesContent) {
        for (std::size_t i = 0; i < themesContent->childCount(); ++i) {
            engine::Object* child = themesContent->GetChild(i);
            auto* tile = child->GetComponent<CSGameBack>();
            if (!tile || tile->data.sceneName != last) continue;
            // _onload is still true here, so if this change reaches OnPlay it is ignored and the
            // lobby does not open the last machine by itself.
            if (auto* toggle = child->GetComponent<engine::Toggle>()) toggle->set_isOn(true);
            break;
        }
    }
    // Cleared with or without a match, so a first run with no saved theme accepts presses too.
    _onload = false;
}

std::string CSGameLobby::highlighted() const {
    if (!themesContent) return {};
    for (std::size_t i = 0; i < themesContent->childCount(); ++i) {
        engine::Object* child = themesContent->GetChild(i);
        auto* toggle = child->GetComponent<engine::Toggle>();
        auto* tile = child->GetComponent<CSGameBack>();
        if (toggle && tile && toggle->isOn()) return tile->data.sceneName;
    }
    return {};
}

void CSGameLobby::OnPlay(engine::Object* tile) {
    if (_onload || _leaving || !tile) return;
    auto* back = tile->GetComponent<CSGameBack>();
    if (!back || back->data.sceneName.empty()) return;
    // The press itself highlights the tile, so a tile that was already lit starts as well.
    if (auto* toggle = tile->GetComponent<engine::Toggle>()) toggle->set_isOn(true);
    // Nothing in this class clears it again, so later presses do nothing while the chosen machine
    // opens.
    _leaving = true;
    if (CSGameSettings* settings = CSGameSettings::instance) settings->set_selectedTheme(back->data.sceneName);
    if (openMachine) openMachine(back->data.sceneName);
    else engine::SceneManager::LoadScene(back->data.sceneName);
}

void CSGameLobby::OnWheel() {
    if (wheel) wheel->Appear();
}

void CSMenuToggle::Awake() {
    _toggle = GetComponent<engine::Toggle>();
    _toggleMask = "MenuPanel";
}

bool CSMenuToggle::open() const { return _toggle && _toggle->isOn(); }

void CSMenuToggle::OnMiniSettings(bool value) {
    if (miniSettings) miniSettings(value);
}

bool CSMenuToggle::PointerOverMenu() const {
    engine::Camera* camera = engine::Camera::main();
    // With no main camera the press counts as outside the menu, and Update closes it.
    if (!camera) return false;
    const engine::Vec2 world = camera->ScreenToWorldPoint(engine::UIInput::pointerPosition());
    return engine::Physics2D::OverlapPoint(world, _toggleMask) != nullptr;
}

void CSMenuToggle::Update() {
    if (!open() || !engine::UIInput::pointerDownThisFrame()) return;
    if (!PointerOverMenu()) _toggle->set_isOn(false);
}

bool CSMenuToggle::OnKey(const std::string& key) {
    if (!open()) return false;
    if (key == "escape") _toggle->set_isOn(false);
    return true;
}
