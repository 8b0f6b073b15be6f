#pragma once
#include <vector>

#include "minigames/CSZLBGRewardTypes.h"
#include "platform/engine/Object.h"

// The reward a zombie hand holds up. Its object's first colour target is the canvas group that
// fades it (authored at alpha 0).
class CSZLBGReward : public engine::Component {
public:
    CSZLBGRewardTypes type = CSZLBGRewardTypes::Coins_500;

    bool animate() const { return _animate; }
    // A change cancels the reward's tweens and fades it in (true) or out (false) over 1 s.
    void set_animate(bool value);

private:
    bool _animate = false;
};

// A reward template as authored: the type its reward carries and the builder of its object
// (which holds a CSZLBGReward). The type is readable without building the object, so the odds
// and QA rigging can be worked out from the templates alone.
struct CSZLBGRewardTemplate {
    CSZLBGRewardTypes type = CSZLBGRewardTypes::Coins_500;
    engine::Prefab prefab;
};
using CSZLBGRewardTemplates = std::vector<CSZLBGRewardTemplate>;
