#pragma once
#include <string>

#include "core/CSReelsSteps.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"

class CSReels;

// Turns the spin button into a two-way control: a tap spins once (the button's own click),
// holding it for `holdDuration` while the reels stand switches auto-spin on, and a press while
// auto-spin runs switches it off. It swaps the button between its normal and auto-spin look.
class CSReelAutoSpin : public engine::Component, public ICSReelAutoSpin {
public:
    // The button's other picture and state pictures, exchanged on every change of auto-spin
    // (authored: the auto-spin look).
    std::string normalSprite;
    engine::SpriteState state;
    float holdDuration = 1.1f;

    // The spin button's press and release.
    void OnSpinDown();
    void OnSpinUp();
    void SwapSpinSprite(CSBottomPanel* basePanel) override;

    bool timing() const { return _start; }

    void Awake() override;
    void Update() override;

private:
    float _startTime = 0.0f;
    bool _start = false;
    engine::Ref<CSReels> _reels;
};

// Sits on the spin button and hands its press and release to the auto-spin control.
class CSSpinButtonHold : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Ref<CSReelAutoSpin> control;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
};
