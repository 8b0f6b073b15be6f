/*
 * Times a hold on the spin button and turns it into auto-spin. CSSpinButtonHold passes on press
 * and release; OnSpinDown notes the start time, and Update checks it against the clock until the
 * hold is long enough or OnSpinUp ends it. The on/off state itself lives in CSReels, whose
 * SetAutoSpin calls back into SwapSpinSprite to change the button's look.
 */
#include "core/CSReelAutoSpin.h"

#include <utility>

#include "core/CSBottomPanel.h"
#include "core/CSReels.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

void CSReelAutoSpin::Awake() { _reels = GetComponent<CSReels>(); }

void CSReelAutoSpin::OnSpinDown() {
    if (!_reels) return;
    if (_reels->autoSpin()) {
        _start = false;
        _reels->SetAutoSpin(false);
    } else if (!_reels->isSpinning()) {
        _start = true;
        _startTime = engine::Time::time();
    } else {
        engine::Debug::Log("RETURN");
    }
}

void CSReelAutoSpin::OnSpinUp() { _start = false; }

void CSReelAutoSpin::Update() {
    if (!_start || !_reels || _reels->autoSpin()) return;
    // A hold keeps being timed while the reels move; auto-spin starts once they stand.
    if (_reels->isSpinning()) return;
    // With a holdDuration of 1.1, a press at 10.0 switches auto-spin on in the first frame at or
    // after 11.1, if the reels stand.
    if (engine::Time::time() - _startTime >= holdDuration) {
        // Cleared first, so one hold switches auto-spin on once; timing again takes a new press.
        _start = false;
        _reels->SetAutoSpin(true);
    }
}

void CSReelAutoSpin::SwapSpinSprite(CSBottomPanel* basePanel) {
    if (!basePanel || !basePanel->spinButton) return;
    engine::Button* button = basePanel->spinButton.get();
    if (engine::Image* image = button->image()) {
        std::string current = image->sprite();
        // The field keeps the picture the button is not showing, so a second call restores the
        // first look.
        image->set_sprite(std::exchange(normalSprite, std::move(current)));
    }
    std::swap(button->spriteState, state);
    // The button shows its state's picture only when its state changes: show the new set's
    // picture for the state it is in now.
    if (button->transition == engine::Selectable::Transition::SpriteSwap)
        if (engine::Image* image = button->image()) {
            using State = engine::Selectable::SelectionState;
            const engine::SpriteState& set = button->spriteState;
            switch (button->currentSelectionState()) {
            case State::Highlighted: image->set_overrideSprite(set.highlightedSprite); break;
            case State::Pressed: image->set_overrideSprite(set.pressedSprite); break;
            case State::Disabled: image->set_overrideSprite(set.disabledSprite); break;
            case State::Normal: image->set_overrideSprite(std::string()); break;
            }
        }
}

void CSSpinButtonHold::OnPointerDown(engine::PointerEventData& /*e*/) {
    if (control) control->OnSpinDown();
}

void CSSpinButtonHold::OnPointerUp(engine::PointerEventData& /*e*/) {
    if (control) control->OnSpinUp();
}
