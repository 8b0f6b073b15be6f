#pragma once
#include <functional>

#include "economy/CSBonusWheel.h"
#include "minigames/CSAlert.h"
#include "platform/engine/Ref.h"

// The bonus wheel's prize: collecting pays the coins and starts the 24-hour timer, then closes
// the alert and the wheel. Double (after a watched video) is the reward alert's own.
class CSLobbyWheelAlert : public CSAlertRewardAnim, public ICSBonusWheelAlert {
public:
    engine::Ref<CSBonusWheel> mainWheel;

    void Appear(float win, std::function<void()> callback) override;
    using CSAlertRewardAnim::Appear;
    void OnCollect() override;
};
