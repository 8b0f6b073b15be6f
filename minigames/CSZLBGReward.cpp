/*
 * Fades a reward in or out, ignoring repeated values so a running fade is not restarted.
 */
#include "minigames/CSZLBGReward.h"

#include "platform/engine/Tween.h"

void CSZLBGReward::set_animate(bool value) {
    if (value == _animate) return;
    _animate = value;
    engine::Tweens::cancel(gameObject());
    engine::Tweens::alpha(gameObject(), value ? 1.0f : 0.0f, 1.0f);
}
