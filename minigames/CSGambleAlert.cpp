#include "minigames/CSGambleAlert.h"

#include "economy/CSSoundManager.h"
#include "economy/CSUtilities.h"
#include "platform/engine/Tween.h"

void CSZLGambleAlert::Awake() {
    set_active(false);
    if (collectButton) {
        const engine::Ref<CSZLGambleAlert> self(this);
        collectButton->onClick.Subscribe(this, [self] {
            if (self) self->OnCollect();
        });
    }
}

void CSZLGambleAlert::set_active(bool value) {
    if (value == _active) return;
    _active = value;
    if (canvas) {
        canvas->interactable = value;
        canvas->blocksRaycasts = value;
        canvas->set_alpha(value ? 1.0f : 0.0f);
    }
}

void CSZLGambleAlert::Appear(float coins) {
    _reward = coins;
    if (canvas) engine::Tweens::cancel(canvas->gameObject());
    set_active(true);
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->Play("Win_0");
    if (rewardLabel) {
        rewardLabel->set_text("<sprite=0> 0");
        CSUtilities::LabelAction(rewardLabel.get(), 0.0f, coins, 1.0f, true, false);
    }
}

void CSZLGambleAlert::OnCollect() {
    if (!_active) return;
    if (hudPanel) hudPanel->set_win(0.0f);
    if (coinPanel && _reward > 0.0f) coinPanel->AddWithAnimation(_reward, 1.0f);
    // Closed at once (a second tap during the fade must not pay again); the picture fades.
    _active = false;
    if (canvas) {
        canvas->interactable = false;
        canvas->blocksRaycasts = false;
        engine::Tweens::alpha(canvas->gameObject(), 0.0f, 0.4f);
    }
}
