#pragma once
#include <optional>
#include <vector>

#include "core/CSAnimationData.h"
#include "minigames/CSZLBGReward.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"

// A zombie hand that rises from an opened grave with a reward, and sinks back (and goes away)
// when the graves close. Its frames play on its own image.
class CSZLBGZombieHand : public engine::Component {
public:
    CSAnimationData animationData;
    // The rewards this hand may hold; one is chosen with equal chance.
    CSZLBGRewardTemplates rewards;

    void Awake() override;
    void OnDestroy() override;

    bool appear() const { return _appear; }
    // A change plays the rise (true) or the sink (false, then the hand is destroyed) and fades
    // the reward with it.
    void set_appear(bool value);
    // The held reward's type (Coins_500 while the hand holds none).
    CSZLBGRewardTypes reward() const;
    CSZLBGReward* rewardObject() const { return _rewardText.get(); }

    // Builds one of `rewards`, chosen uniformly, under the hand and holds it; with `only`, one
    // of those of that type (any of them when the hand offers none). Null without rewards.
    CSZLBGReward* CreateReward(std::optional<CSZLBGRewardTypes> only = std::nullopt);
    // Gives the hand a new reward in place of the old one and raises it.
    void Instantiate();

    // Whether one of `rewards` is of this type.
    static bool Offers(const CSZLBGRewardTemplates& rewards, CSZLBGRewardTypes type);

private:
    engine::Ref<engine::Image> _image;
    engine::TweenId _animationId = 0;
    engine::Ref<CSZLBGReward> _rewardText;
    bool _appear = false;
};

// A hand template as authored: its frames, its reward templates and the builder of its object
// (which holds a CSZLBGZombieHand and its image).
struct CSZLBGHandTemplate {
    engine::Prefab prefab;
    CSAnimationData animationData;
    CSZLBGRewardTemplates rewards;
};
using CSZLBGHandTemplates = std::vector<CSZLBGHandTemplate>;
