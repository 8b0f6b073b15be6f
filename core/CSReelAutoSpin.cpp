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
    if (engine::Time::time() - _startTime >= holdDuration) {
        _start = false;
        _reels->SetAutoSpin(true);
    }
}

void CSReelAutoSpin::SwapSpinSprite(CSBottomPanel* basePanel) {
    if (!basePanel || !basePanel->spinButton) return;
    engine::Button* button = basePanel->spinButton.get();
    if (engine::Image* image = button->image()) {
        std::string current = image->sprite();
        image->set_sprite(std::exchange(normalSprite, std::move(current)));
    }
    std::swap(button->spriteState, state);
    button->RefreshTransition();
}

void CSSpinButtonHold::OnPointerDown(engine::PointerEventData& /*e*/) {
    if (control) control->OnSpinDown();
}

void CSSpinButtonHold::OnPointerUp(engine::PointerEventData& /*e*/) {
    if (control) control->OnSpinUp();
}
