#pragma once
#include "core/CSBottomPanel.h"
#include "core/CSReelsSteps.h"
#include "economy/CSBankCoinPanel.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

// The gamble's payout window: shows the collected stake counting up and pays it into the coin
// bank when the player collects. Collecting also clears the bet panel's held win, which the
// gamble staked.
class CSZLGambleAlert : public engine::Component, public ICSRewardAlert {
public:
    engine::Ref<CSBankCoinPanel> coinPanel;
    engine::Ref<engine::Text> rewardLabel;
    engine::Ref<engine::Button> collectButton;
    // The whole alert: shown, faded out and locked through it.
    engine::Ref<engine::CanvasGroup> canvas;
    engine::Ref<CSBottomPanel> hudPanel;

    float reward() const { return _reward; }
    bool active() const { return _active; }
    void set_active(bool value);

    // Shows the alert with `coins` as its reward.
    void Appear(float coins);
    void AppearWithReward(float reward) { Appear(reward); }
    void ShowReward(float reward) override { Appear(reward); }
    // Clears the held win, pays the reward (a one-second count-up) and fades out in 0.4 s.
    void OnCollect();

    void Awake() override;

private:
    float _reward = 0.0f;
    bool _active = true;
};
