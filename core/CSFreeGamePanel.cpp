/*
 * Holds a free game's spin count and total win, and copies each new value into its label. The
 * themed panels build on this: one multiplies a win before adding it, another also shows a total
 * bet. Values are stored before the widgets are touched, and an unlinked widget is skipped. The
 * two components at the end follow the reels' free-game event with a picture swap and move a
 * light.
 */
#include "core/CSFreeGamePanel.h"

#include <string>

#include "core/CSBottomPanel.h"
#include "core/CSReels.h"
#include "platform/engine/Tween.h"
#include "platform/ui/RectTransform.h"
#include "economy/CSUtilities.h"

void CSFreeGamePanel::set_freeSpinEnable(bool value) {
    if (value == _freeSpinEnable) return;
    _freeSpinEnable = value;
    if (freeSpinGameObject) freeSpinGameObject->SetActive(value);
}

// Going from 10 to 9 also makes the counter visible; a repeated value, such as 0 on a new panel,
// returns before showing anything.
void CSFreeGamePanel::set_freeSpins(int value) {
    if (value == _freeSpins) return;
    _freeSpins = value;
    set_freeSpinEnable(true);
    if (freeSpinsLabel) freeSpinsLabel->set_text(std::to_string(value));
}

void CSFreeGamePanel::set_win(float value) {
    _win = value;
    if (winLabel) winLabel->set_text(CSUtilities::FormatNumber(value));
}

void CSFreeGamePanel::SetWin(float value) { set_win(_win + value); }

void CSZLFreeGamePanel::set_muliplierEnable(bool value) {
    _muliplierEnable = value;
    if (multiplierGameObject) multiplierGameObject->SetActive(value);
}

void CSZLFreeGamePanel::set_multiplier(std::int32_t value) {
    _multiplier = value;
    if (multiplierLabel) multiplierLabel->set_text("X" + std::to_string(value));
}

// A multiplier of 0 (the initial value) or 1 counts the win once; with 3, a win of 50 takes a
// total of 100 to 250.
void CSZLFreeGamePanel::SetWin(float value) {
    if (_multiplier < 2)
        set_win(_win + value);
    else
        set_win(_win + static_cast<float>(_multiplier) * value);
}

void CSLFFreeGamePanel::set_totalBet(std::int32_t value) {
    if (value == _totalBet) return;
    _totalBet = value;
    if (totalBetLabel) totalBetLabel->set_text(CSUtilities::FormatNumber(static_cast<float>(value)));
}

void CSCSFreeGameInterface::Awake() {
    _image = GetComponent<engine::Image>();
    // Remembered before any swap, so that the end of a free game can restore it.
    if (_image) _gamePlaySprite = _image->sprite();
}

void CSCSFreeGameInterface::OnEnable() {
    if (reels) reels->FreeGameValueChangedEvent.Subscribe(this, [this](bool value) { FreeGameValueChanged(value); });
}

void CSCSFreeGameInterface::OnDisable() {
    if (reels) reels->FreeGameValueChangedEvent.Unsubscribe(this);
}

void CSCSFreeGameInterface::FreeGameValueChanged(bool value) {
    if (_image) _image->set_sprite(value ? freeGameSprite : _gamePlaySprite);
}

void CSCSBlock::Awake() { _rectTransform = engine::RectTransform::Of(gameObject()); }

void CSCSBlock::Start() { set_animate(true); }

void CSCSBlock::OnDestroy() { set_animate(false); }

void CSCSBlock::set_animate(bool value) {
    if (value == _animate) return;
    _animate = value;
    if (!value || !blick || !_rectTransform) return;
    const engine::Vec2 start = blick->localPosition();
    // A block 200 high gives -(100 + 100) = -200; only y changes, and each pass takes 4 seconds.
    const float y = -(_rectTransform->height() * 0.5f + 100.0f);
    engine::Tweens::moveLocal(blick.get(), {start.x, y}, 4.0f).setEase(engine::Ease::InOutSine).setLoopPingPong(-1);
}
