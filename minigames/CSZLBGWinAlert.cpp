#include "minigames/CSZLBGWinAlert.h"

#include "core/CSBottomPanel.h"
#include "ads/AdNetworksManager.h"
#include "minigames/CSZLBGBonusGame.h"

void CSZLBGWinAlert::Appear(std::function<void()> callback) {
    const float coins = bonusGame ? static_cast<float>(bonusGame->coins()) : 0.0f;
    Show(coins, Credit(coins), std::move(callback));
}

void CSZLBGWinAlert::Show(float coins, bool credited, std::function<void()> callback) {
    const engine::Ref<CSZLBGWinAlert> turn(this);
    if (WaitForTurn([turn, coins, credited, callback] {
            if (turn) turn->Show(coins, credited, callback);
        }))
        return;
    _reward = coins;
    _credited = credited;
    if (bonusGame) {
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
