#include "minigames/CSGambleAlert.h"

void CSZLGambleAlert::Appear(float coins) {
    const engine::Ref<CSZLGambleAlert> turn(this);
    if (WaitForTurn([turn, coins] {
            if (turn) turn->Appear(coins);
        }))
        return;
    _reward = coins;
    Appear(nullptr);
}

void CSZLGambleAlert::SettleOnQuit() {
    if (_closing || !_active) return;
    if (hudPanel) hudPanel->set_win(0.0f);
    CSAlertRewardAnim::SettleOnQuit();
}

void CSZLGambleAlert::OnCollect() {
    // A second tap while the alert fades out pays nothing and touches nothing.
    if (_closing || !_active) return;
    if (hudPanel) hudPanel->set_win(0.0f);
    CSAlertRewardAnim::OnCollect();
}
