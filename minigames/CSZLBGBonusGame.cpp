/*
 * Runs a round of grave picking. Appear resets the totals and slides the panels in, and each
 * grave's event then adds its reward and uses up a pick. The last pick closes input and, a second
 * later, brings up the win alert and the slide-out. Two flags track the round: open spans it from
 * Appear to the end of the slide-out, enable only the time when graves can be picked. The totals
 * stay readable until the next Appear.
 */
#include "minigames/CSZLBGBonusGame.h"

#include <string>

#include "minigames/CSZLBGWinAlert.h"

void CSZLBonusGame::Awake() { _canvas = GetComponent<engine::CanvasGroup>(); }

void CSZLBonusGame::OnEnable() {
    const engine::Ref<CSZLBonusGame> self(this);
    // The subscription is made under this object's pointer, the same key OnDisable uses to remove
    // it.
    for (const auto& grave : graves)
        if (grave)
            grave->ValueChangedEvent.Subscribe(this, [self](CSZLBGRewardTypes type) {
                if (self) self->ValueChanged(type);
            });
}

void CSZLBonusGame::OnDisable() {
    for (const auto& grave : graves)
        if (grave) grave->ValueChangedEvent.Unsubscribe(this);
}

void CSZLBonusGame::set_select(std::int32_t value) {
    // A repeated 0 stops here, so it cannot start GameOver a second time.
    if (value == _select) return;
    _select = value;
    if (selectCount) selectCount->set_text("Graves left: " + std::to_string(value));
    if (value == 0) GameOver();
}

void CSZLBonusGame::set_enable(bool value) {
    // The skip relies on the canvas group starting closed, in step with the false that _enable
    // starts with.
    if (value == _enable) return;
    _enable = value;
    if (_canvas) {
        _canvas->interactable = value;
        _canvas->blocksRaycasts = value;
    }
}

void CSZLBonusGame::set_open(bool value) {
    _open = value;
    if (blocker) blocker->raycastTarget = value;
}

void CSZLBonusGame::Appear(std::int32_t count) {
    _multiplier = 0;
    // Each game starts from 5 free spins and graves add to them: an effect of 3 would make 8.
    _freeSpins = 5;
    _coins = 0;
    set_open(true);
    set_select(count);
    const engine::Ref<CSZLBonusGame> self(this);
    Move(true).setOnComplete([self] {
        // A game that ended at once (no picks) stays closed to input.
        if (self && self->_select > 0) self->set_enable(true);
    });
}

engine::Tween CSZLBonusGame::Move(bool show) {
    engine::Tween result;
    if (game) {
        // Stops a slide still under way, so that two tweens do not set the same position. The new
        // one starts from the present height and therefore reverses without a jump.
        engine::Tweens::cancel(_gameMove);
        const engine::Ref<engine::RectTransform> rect(game);
        const float from = game->anchoredPosition().y;
        const float to = show ? -game->height() : 0.0f;
        result = engine::Tweens::value(game->gameObject(), from, to, 1.0f)
                     .setEase(engine::Ease::InOutSine)
                     .setOnUpdate([rect](float y) {
                         if (rect) rect->set_anchoredPosition({rect->anchoredPosition().x, y});
                     });
        _gameMove = result.id();
    }
    if (hud) {
        engine::Tweens::cancel(_hudMove);
        if (!_hudRestKnown) {
            _hudRestY = hud->anchoredPosition().y;
            _hudRestKnown = true;
        }
        // Down by half its height while the graves are up, back to rest after: the target is
        // fixed, so a repeated call cannot walk the panel off.
        const engine::Ref<engine::RectTransform> rect(hud);
        // With a rest at 40 and a height of 200, the panel sinks to -60 and later returns to 40.
        const float to = show ? _hudRestY - hud->height() * 0.5f : _hudRestY;
        // Replaces the graves panel's tween as the result. Both last 1 second, so the end of this
        // one stands for both.
        result = engine::Tweens::value(hud->gameObject(), hud->anchoredPosition().y, to, 1.0f)
                     .setEase(engine::Ease::InOutSine)
                     .setOnUpdate([rect](float y) {
                         if (rect) rect->set_anchoredPosition({rect->anchoredPosition().x, y});
                     });
        _hudMove = result.id();
    }
    return result;
}

void CSZLBonusGame::ValueChanged(CSZLBGRewardTypes rewardType) {
    // Rewards that arrive with no picks left are not counted. The totals are added before the
    // count drops, because reaching 0 starts GameOver.
    if (_select < 1) return;
    const CSZLBGRewardEffect effect = EffectOf(rewardType);
    _coins += effect.coins;
    _freeSpins += effect.freeSpins;
    _multiplier += effect.multiplier;
    set_select(_select - 1);
}

void CSZLBonusGame::GameOver() {
    // Input closes at once, but isOpen stays true through the wait and the slide-out.
    set_enable(false);
    const engine::Ref<CSZLBonusGame> self(this);
    engine::Tweens::delayedCall(gameObject(), 1.0f, [self] {
        if (self) self->ShowAlarm();
    });
}

void CSZLBonusGame::ShowAlarm() {
    if (alert) alert->Appear(nullptr);
    Disappear();
}

void CSZLBonusGame::Disappear() {
    for (const auto& grave : graves)
        if (grave) grave->Disappear();
    const engine::Ref<CSZLBonusGame> self(this);
    engine::Tween moved = Move(false);
    // With no panel to slide there is no running tween to wait for, so the game is marked closed
    // right away.
    if (!moved.running()) {
        set_open(false);
        return;
    }
    moved.setOnComplete([self] {
        if (self) self->set_open(false);
    });
}

bool CSZLBGBackdrop::OnKey(const std::string&) { return bonusGame && bonusGame->isOpen(); }
