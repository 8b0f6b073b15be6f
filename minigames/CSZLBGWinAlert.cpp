#include "minigames/CSZLBGWinAlert.h"

#include "core/CSBottomPanel.h"
#include "ads/AdNetworksManager.h"
#include "minigames/CSZLBGBonusGame.h"

void CSZLBGWinAlert::Appear(std::function<void()> callback) {
    const engine::Ref<CSZLBGWinAlert> turn(this);
    if (WaitForTurn([turn, callback] {
            if (turn) turn->Appear(callback);
        }))
        return;
    if (bonusGame) {
        _reward = static_cast<float>(bonusGame->coins());
        if (boardScript) {
            // The player is told the multiplier the free game runs at (the picks' total + 1,
            // as the Zombieland reels set it); a plain x1 is not shown.
            const std::int32_t runsAt = bonusGame->multiplier() + 1;
            boardScript->set_multiplier(runsAt > 1 ? runsAt : 0);
            boardScript->set_freeSpins(bonusGame->freeSpins());
        }
    }
    CSAlertRewardAnim::Appear(std::move(callback));
}

void CSZLBGWinAlert::OnCollect() {
    if (_closing || !_active) return;
    if (auto* ads = AdNetworks::AdNetworksManager::instance()) ads->ShowInterstitial();
    // The free spins clear the held win without banking it: bank it now, once.
    if (reels && reels->basePanel) reels->basePanel->BankHeldWin();
    if (reels) reels->set_freeGame(true);
    AddCoins();
    const engine::Ref<CSZLBGWinAlert> self(this);
    Disappear([self] {
        if (self) self->Reset();
    });
}

void CSZLBGWinAlert::Reset() {
    if (!boardScript) return;
    boardScript->set_multiplier(0);
    boardScript->set_freeSpins(0);
}
