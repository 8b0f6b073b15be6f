/*
 * Runs the round as a loop: RotationStart spends a mill spin and turns the mill, the mill's event
 * brings the won rewards to RotationEnded, and IsGameOver either waits for the next press or
 * closes the round. Rewards reach the totals through the setters, which also refresh the labels
 * and indicators. Appear must come first, since it supplies the spins and activates the window.
 * _running bars a second turn while the mill is still moving, and _ending bars one once the last
 * spin is scored.
 */
#include "minigames/CSLFBGBonusGame.h"

#include <algorithm>
#include <string>

#include "economy/CSGameManager.h"
#include "minigames/CSLFBGWinAlert.h"
#include "platform/engine/Tween.h"
#include "economy/CSUtilities.h"

void CSLFBonusGame::Awake() { _canvas = GetComponent<engine::CanvasGroup>(); }

void CSLFBonusGame::OnEnable() { Listen(); }

void CSLFBonusGame::OnDisable() {
    if (mill) mill->RotatetionEnded.Unsubscribe(this);
    _listening = false;
}

// Listens to the mill's turns while the game object is active (the mill may be linked after
// the game came to life).
void CSLFBonusGame::Listen() {
    // _listening keeps this to one subscription, since both OnEnable and Appear call here;
    // OnDisable clears it so that the next enable subscribes afresh.
    if (_listening || !mill || !isActiveAndEnabled()) return;
    _listening = true;
    const engine::Ref<CSLFBonusGame> self(this);
    mill->RotatetionEnded.Subscribe(this, [self](const std::vector<engine::Ref<CSLFBGReward>>& list) {
        if (self) self->RotationEnded(list);
    });
}

void CSLFBonusGame::set_coins(std::int32_t value) {
    _coins = value;
    if (coinLabel) coinLabel->set_text(CSUtilities::FormatNumber(static_cast<float>(value)));
    if (coinEnable) coinEnable->SetActive(value > 0);
}

void CSLFBonusGame::set_mulitplier(std::int32_t value) {
    _mulitplier = value;
    if (multiplierLabel) multiplierLabel->set_text("X" + std::to_string(value));
    if (multilierEnable) multilierEnable->SetActive(value > 0);
}

void CSLFBonusGame::set_freeSpins(std::int32_t value) {
    _freeSpins = value;
    if (freeSpinsLabel) freeSpinsLabel->set_text(std::to_string(value));
    if (freeSpinsEnable) freeSpinsEnable->SetActive(value > 0);
}

void CSLFBonusGame::set_millSpins(std::int32_t value) {
    if (value == _millSpins) return;
    _millSpins = value;
    if (millSpinLabel) millSpinLabel->set_text("Mill \nSpins: " + std::to_string(value));
}

void CSLFBonusGame::set_millArrows(std::int32_t value) {
    // Only the upper end is capped here: 5 becomes 3, the label reads 4 because the first arrow is
    // not an extra, and the mill gets 3 as the index of its last arrow.
    _millArrows = std::min(value, kMostExtraArrows);
    if (millArrowsLabel) millArrowsLabel->set_text("Mill \nArrows: " + std::to_string(_millArrows + 1));
    if (mill) mill->set_millCount(std::max(_millArrows, 0));
}

void CSLFBonusGame::set_expandWild(bool value) {
    _expandWild = value;
    if (expandWildGameObject) expandWildGameObject->SetActive(value);
}

void CSLFBonusGame::set_active(bool value) {
    if (value == _active) return;
    _active = value;
    CanvasStatus(value);
}

void CSLFBonusGame::CanvasStatus(bool on) {
    if (!_canvas) return;
    _canvas->blocksRaycasts = on;
    _canvas->interactable = on;
}

void CSLFBonusGame::Appear(const CSLFBonusGameSettings& settings) {
    // Not through the property: after a reset the indicator stays hidden until a multiplier
    // reward raises it, so the free game's base multiplier of 1 is not shown.
    _mulitplier = 1;
    _ending = false;
    Listen();
    set_millSpins(settings.spins);
    set_millArrows(settings.arrows);
    set_freeSpins(settings.freeSpins);
    if (!active()) set_active(true);
    AnimateTutorial(true);
    if (_canvas) {
        const engine::Ref<engine::CanvasGroup> canvas(_canvas);
        engine::Tweens::value(gameObject(), _canvas->alpha(), 1.0f, kFadeSeconds).setOnUpdate([canvas](float a) {
            if (canvas) canvas->set_alpha(a);
        });
    }
}

// Fades from the current alpha, so a window that is only half faded in does not jump. Input is
// closed only when the fade completes, and the callback runs after that; it is dropped if the game
// is gone by then.
void CSLFBonusGame::Disappear(std::function<void()> callback) {
    const engine::Ref<CSLFBonusGame> self(this);
    const float from = _canvas ? _canvas->alpha() : 1.0f;
    engine::Tweens::value(gameObject(), from, 0.0f, kFadeSeconds)
        .setOnUpdate([self](float a) {
            if (self && self->_canvas) self->_canvas->set_alpha(a);
        })
        .setOnComplete([self, done = std::move(callback)] {
            if (!self) return;
            self->set_active(false);
            if (done) done();
        });
}

void CSLFBonusGame::RotationStart() {
    if (_running || !_active || _ending) return;
    if (_millSpins < 1 || !mill) return;
    _running = true;
    AnimateTutorial(false);
    set_millSpins(_millSpins - 1);
    mill->Roate();
}

// The rewards are applied before IsGameOver looks at the spins, so a mill spin won on the last
// turn keeps the round going: 0 left, plus 1, is 1. The mill raises this event before it lights
// its arrows, so an arrow won here is already in play by then.
void CSLFBonusGame::RotationEnded(const std::vector<engine::Ref<CSLFBGReward>>& list) {
    for (const auto& reward : list)
        if (reward) RewardForType(reward->type);
    _running = false;
    IsGameOver();
}

void CSLFBonusGame::RewardForType(CSLFBGRewardTypes type) {
    const CSLFBGRewardEffect e = EffectOf(type);
    if (e.coins) set_coins(_coins + e.coins);
    if (e.freeSpins) set_freeSpins(_freeSpins + e.freeSpins);
    // Multipliers add up rather than multiply: from the 1 set in Appear, a Multiplier_2 gives 3,
    // shown as X3.
    if (e.multiplier) set_mulitplier(_mulitplier + e.multiplier);
    if (e.millSpins) set_millSpins(_millSpins + e.millSpins);
    if (e.millArrows) set_millArrows(_millArrows + e.millArrows);
    if (e.expandWild) {
        set_expandWild(true);
        if (CSGameManager* manager = CSGameManager::instance.get()) manager->expandWild = true;
    }
}

void CSLFBonusGame::IsGameOver() {
    if (_millSpins > 0) {
        AnimateTutorial(true);
        return;
    }
    _ending = true;
    const engine::Ref<CSLFBonusGame> self(this);
    engine::Tweens::delayedCall(gameObject(), kEndDelay, [self] {
        if (!self) return;
        // Disappear gets no callback: the alert is opened as the fade starts, not when it ends.
        self->Disappear(nullptr);
        if (self->alert) self->alert->Appear(nullptr);
    });
}

void CSLFBonusGame::AnimateTutorial(bool on) {
    if (!tutorial) return;
    engine::Tweens::cancel(tutorial.get());
    if (!on) return;
    tutorial->set_localScale(engine::Vec2::one());
    engine::Tweens::scale(tutorial.get(), {1.1f, 1.1f}, 1.0f).setLoopPingPong(-1);
}
