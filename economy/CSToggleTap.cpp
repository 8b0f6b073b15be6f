/*
 * Passes each change of the toggle to the sound manager's Tap, if one exists, until OnDestroy
 * removes the subscription.
 */
#include "economy/CSToggleTap.h"

#include "economy/CSSoundManager.h"

void CSToggleTap::Start() {
    _toggle = GetComponent<engine::Toggle>();
    if (!_toggle) return;
    _toggle->onValueChanged.Subscribe(this, [](bool) {
        if (CSSoundManager* manager = CSSoundManager::instance.get()) manager->Tap();
    });
}

void CSToggleTap::OnDestroy() {
    if (_toggle) _toggle->onValueChanged.Unsubscribe(this);
}
