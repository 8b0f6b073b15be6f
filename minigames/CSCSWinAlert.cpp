#include "minigames/CSCSWinAlert.h"

#include "minigames/CSAlertServices.h"

void CSCSWinAlert::Appear(const CSCSBonusGameSettings& settings, std::function<void()> callback) {
    _settings = settings;
    _reward = settings.coins;
    if (boardScript) {
        boardScript->set_multiplier(settings.multiplier);
        boardScript->set_freeSpins(settings.freeSpins);
    }
    CSAlertRewardAnim::Appear(std::move(callback));
}

void CSCSWinAlert::OnCollect() {
    if (_closing || !_active) return;
    CSAlertServices::ads().ShowInterstitial();
    // The free spins clear the held win without banking it: bank it now, once. Clearing it also
    // takes it off the gamble button, so it cannot be staked after it was paid.
    if (reels && reels->basePanel) {
        CSBottomPanel& panel = *reels->basePanel;
        if (panel.win() > 0.0f && panel.coins) {
            panel.coins->set_bank(panel.coins->bank() + panel.win());
            panel.set_win(0.0f);
        }
    }
    if (reels) reels->set_freeGame(true);
    AddCoins();
    const engine::Ref<CSCSWinAlert> self(this);
    Disappear([self] {
        if (self) self->Reset();
    });
}

void CSCSWinAlert::Reset() {
    if (!boardScript) return;
    boardScript->set_multiplier(0);
    boardScript->set_freeSpins(0);
    boardScript->set_expandWild(false);
}
