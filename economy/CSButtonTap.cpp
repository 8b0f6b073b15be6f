/*
 * Plays the sound manager's tap on each click, from Start until OnDestroy drops the subscription
 * made under this component.
 */
#include "economy/CSButtonTap.h"

#include "economy/CSSoundManager.h"

void CSButtonTap::Start() {
    _button = GetComponent<engine::Button>();
    if (!_button) return;
    _button->onClick.Subscribe(this, [] {
        if (CSSoundManager* manager = CSSoundManager::instance.get()) manager->Tap();
    });
}

void CSButtonTap::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe(this);
}
