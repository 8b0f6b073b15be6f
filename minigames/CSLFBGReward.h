#pragma once
#include "minigames/CSLFBGRewardTypes.h"
#include "platform/engine/Object.h"

// One reward slot on the mill's rim.
class CSLFBGReward : public engine::Component {
public:
    CSLFBGRewardTypes type = CSLFBGRewardTypes::Coins_500;
};
