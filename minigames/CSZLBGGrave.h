#pragma once
#include "minigames/CSZLBGZombieHand.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

// One grave of the grave game: a toggle that a tap turns on. Turning on raises a zombie hand
// (one of `animations`, chosen uniformly) with its reward and tells the game which reward it is.
class CSZLBGGrave : public engine::Component {
public:
    CSZLBGHandTemplates animations;
    // Raised when the grave's toggle changes, with the reward of the hand risen from it.
    engine::Event<CSZLBGRewardTypes> ValueChangedEvent;

    void Awake() override;
    void OnDestroy() override;

    bool interactable() const;
    void set_interactable(bool value);
    bool enable() const;
    void set_enable(bool value);

    void OnValueChanged(bool on);
    CSZLBGZombieHand* CreateZombieHand();
    // Raises a hand without a pick.
    void Appear();
    // Closes the grave for the next game: toggle off, usable again, the hand sinks.
    void Disappear();

    CSZLBGZombieHand* curr() const { return _curr.get(); }
    engine::Toggle* toggle() const { return _toggle.get(); }

private:
    engine::Ref<CSZLBGZombieHand> _curr;
    engine::Ref<engine::Toggle> _toggle;
};
