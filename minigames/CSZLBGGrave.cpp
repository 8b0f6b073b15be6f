/*
 * Links a grave's toggle to the hand that rises from it. A toggle change reaches OnValueChanged,
 * which locks the toggle, builds a hand when the toggle went on, and reports that hand's reward
 * through ValueChangedEvent. CreateZombieHand picks the template, and Disappear readies the grave
 * for another game.
 */
#include "minigames/CSZLBGGrave.h"

#include <vector>

#include "minigames/CSZLBGRig.h"
#include "platform/engine/Random.h"

void CSZLBGGrave::Awake() {
    _toggle = GetComponent<engine::Toggle>();
    if (!_toggle) return;
    const engine::Ref<CSZLBGGrave> self(this);
    _toggle->onValueChanged.Subscribe(this, [self](bool on) {
        if (self) self->OnValueChanged(on);
    });
}

void CSZLBGGrave::OnDestroy() {
    if (_toggle) _toggle->onValueChanged.Unsubscribe(this);
}

bool CSZLBGGrave::interactable() const { return _toggle && _toggle->interactable(); }

void CSZLBGGrave::set_interactable(bool value) {
    if (_toggle && _toggle->interactable() != value) _toggle->set_interactable(value);
}

bool CSZLBGGrave::enable() const { return _toggle && _toggle->isOn(); }

void CSZLBGGrave::set_enable(bool value) {
    if (_toggle && _toggle->isOn() != value) _toggle->set_isOn(value);
}

void CSZLBGGrave::OnValueChanged(bool on) {
    // A grave opens once per game.
    set_interactable(false);
    if (on) _curr = CreateZombieHand();
    // Turning off re-reports the hand that rose earlier; with none there is nothing to report.
    if (ValueChangedEvent.HasSubscribers() && _curr) ValueChangedEvent.Invoke(_curr->reward());
}

CSZLBGZombieHand* CSZLBGGrave::CreateZombieHand() {
    if (animations.empty()) return nullptr;
    // Taken only once there is a template to use, so a grave without hands leaves the queue as it
    // was.
    const std::optional<CSZLBGRewardTypes> rigged = CSZLBGRig::TakeForPick();
    auto index = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(animations.size())));
    // The first draw stands if its hand offers the rigged type; otherwise a second draw runs among
    // those that do. If hands 0 and 2 offer it and the first draw gave 1, offering is {0, 2}. If
    // no hand offers it, index stays and CreateReward picks among all of that hand's rewards.
    if (rigged && !CSZLBGZombieHand::Offers(animations[index].rewards, *rigged)) {
        std::vector<std::size_t> offering;
        for (std::size_t i = 0; i < animations.size(); ++i)
            if (CSZLBGZombieHand::Offers(animations[i].rewards, *rigged)) offering.push_back(i);
        if (!offering.empty())
            index = offering[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(offering.size())))];
    }
    const CSZLBGHandTemplate& chosen = animations[index];
    engine::Object* o = engine::Instantiate(chosen.prefab, gameObject());
    if (!o) return nullptr;
    auto* hand = o->GetComponent<CSZLBGZombieHand>();
    if (!hand) {
        engine::Destroy(o);
        return nullptr;
    }
    // Both fields must be set first: CreateReward chooses from rewards, and set_appear plays
    // animationData and fades in the reward just made.
    hand->animationData = chosen.animationData;
    hand->rewards = chosen.rewards;
    hand->CreateReward(rigged);
    hand->set_appear(true);
    return hand;
}

void CSZLBGGrave::Appear() {
    if (_curr) return;
    _curr = CreateZombieHand();
}

void CSZLBGGrave::Disappear() {
    // Turning the toggle off re-reports the last reward, which the game ignores (no picks left).
    set_enable(false);
    // Must follow set_enable(false), whose change handler locks the toggle; in the other order the
    // grave would stay locked.
    set_interactable(true);
    if (_curr) _curr->set_appear(false);
}
