/*
 * Raises and sinks a zombie hand together with the reward it holds. The owner fills in
 * animationData and rewards, calls CreateReward, then set_appear(true); set_appear(false) plays
 * the sink and destroys the hand's object at its end. One tween id tracks the current frame
 * animation, so a new direction replaces the old one.
 */
#include "minigames/CSZLBGZombieHand.h"

#include "economy/CSUtilities.h"
#include "platform/engine/Random.h"

void CSZLBGZombieHand::Awake() { _image = GetComponent<engine::Image>(); }

void CSZLBGZombieHand::OnDestroy() { engine::Tweens::cancel(_animationId); }

CSZLBGRewardTypes CSZLBGZombieHand::reward() const {
    return _rewardText ? _rewardText->type : CSZLBGRewardTypes::Coins_500;
}

bool CSZLBGZombieHand::Offers(const CSZLBGRewardTemplates& rewards, CSZLBGRewardTypes type) {
    for (const CSZLBGRewardTemplate& t : rewards)
        if (t.type == type) return true;
    return false;
}

void CSZLBGZombieHand::set_appear(bool value) {
    if (value == _appear) return;
    _appear = value;
    // A hand told to sink while still rising drops the rise first, so two animations never drive
    // the same image.
    engine::Tweens::cancel(_animationId);
    if (_rewardText) _rewardText->set_animate(value);
    engine::Tween tween = CSUtilities::AnimateWithFrames(_image.get(), animationData, 1.0f, !value);
    _animationId = tween.id();
    if (value) return;
    engine::Object* hand = gameObject();
    // Without a frame animation there is nothing to wait for.
    if (!tween.running()) {
        engine::Destroy(hand);
        return;
    }
    // The callback runs later, when the object may already be gone, so it holds a Ref and checks
    // it.
    const engine::Ref<engine::Object> self(hand);
    tween.setOnComplete([self] {
        if (self) engine::Destroy(self.get());
    });
}

CSZLBGReward* CSZLBGZombieHand::CreateReward(std::optional<CSZLBGRewardTypes> only) {
    if (rewards.empty()) return nullptr;
    // Holds indices, so a reward listed twice keeps its double weight. With types {Coins_500,
    // Coins_1000, Coins_500} and only set to Coins_500, candidates is {0, 2}.
    std::vector<std::size_t> candidates;
    if (only)
        for (std::size_t i = 0; i < rewards.size(); ++i)
            if (rewards[i].type == *only) candidates.push_back(i);
    if (candidates.empty())
        for (std::size_t i = 0; i < rewards.size(); ++i) candidates.push_back(i);
    const auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())));
    const CSZLBGRewardTemplate& chosen = rewards[candidates[pick]];
    engine::Object* o = engine::Instantiate(chosen.prefab, gameObject());
    if (!o) return nullptr;
    auto* reward = o->GetComponent<CSZLBGReward>();
    if (!reward) reward = o->AddComponent<CSZLBGReward>();
    // The template's type overrides what the prefab carries, so the reported reward matches the
    // one drawn.
    reward->type = chosen.type;
    _rewardText = reward;
    return reward;
}

void CSZLBGZombieHand::Instantiate() {
    // Done before CreateReward, which overwrites _rewardText and with it the link to the old
    // object.
    if (_rewardText) engine::Destroy(_rewardText->gameObject());
    CreateReward();
    // Raise it again from the start, with the new reward fading in.
    _appear = false;
    set_appear(true);
}
