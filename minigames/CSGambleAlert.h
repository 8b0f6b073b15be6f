#pragma once
#include "core/CSBottomPanel.h"
#include "minigames/CSAlert.h"
#include "platform/engine/Ref.h"

// The gamble's payout alert: shows the collected stake counting up and pays it into the coin
// bank when the player collects. Collecting also clears the bet panel's held win, which the
// gamble staked.
class CSZLGambleAlert : public CSAlertRewardAnim {
public:
    engine::Ref<CSBottomPanel> hudPanel;

    using CSAlertRewardAnim::Appear;
    // Shows the alert with `coins` as its reward.
    void Appear(float coins);
    void OnCollect() override;
    void SettleOnQuit() override;
};
