/*
 * Credits the mill bonus's coins at the moment of the call and lets the alert wait for its turn on
 * screen with that amount and the credit flag in hand. Collecting passes on to the reels' free
 * game, and the bonus's totals are zeroed once the alert has closed, since the reels still need
 * them when that game starts.
 */
#include "minigames/CSLFBGWinAlert.h"

#include "ads/AdNetworksManager.h"
#include "core/CSBottomPanel.h"
#include "economy/CSGameManager.h"
#include "minigames/CSLFBGBonusGame.h"

void CSLFBSWinAlert::Appear(std::function<void()> callback) {
    const float coins = bonusGame ? static_cast<float>(bonusGame->coins()) : 0.0f;
    Show(coins, Credit(coins), std::move(callback));
}

void CSLFBSWinAlert::Show(float coins, bool credited, std::function<void()> callback) {
    // The wait can outlast this alert, so the callback holds a Ref and checks it. It comes back to
    // Show and not to Appear, which would credit the coins again.
    const engine::Ref<CSLFBSWinAlert> turn(this);
    if (WaitForTurn([turn, coins, credited, callback] {
            if (turn) turn->Show(coins, credited, callback);
        }))
        return;
    _reward = coins;
    _credited = credited;
    if (boardScript) {
        boardScript->set_multiplier(bonusGame ? bonusGame->mulitplier() : 0);
        boardScript->set_freeSpins(bonusGame ? bonusGame->freeSpins() : 0);
        boardScript->set_expandWild(CSGameManager::instance && CSGameManager::instance->expandWild);
    }
    CSAlertRewardAnim::Appear(std::move(callback));
}

void CSLFBSWinAlert::OnCollect() {
    // A second press during the fade would otherwise add the coins and start the free game again.
    if (_closing || !_active) return;
    if (auto* ads = AdNetworks::AdNetworksManager::instance()) ads->ShowInterstitial();
    // The free spins clear the held win without banking it: bank it now, once.
    if (reels && reels->basePanel) reels->basePanel->BankHeldWin();
    AddCoins();
    // The reels read the game's multiplier and free spins as the free game starts.
    if (reels) reels->set_freeGame(true);
    const engine::Ref<CSLFBSWinAlert> self(this);
    Disappear([self] {
        if (self) self->Reset();
    });
}

void CSLFBSWinAlert::Reset() {
    if (boardScript) {
        boardScript->set_multiplier(0);
        boardScript->set_freeSpins(0);
        boardScript->set_expandWild(false);
    }
    if (!bonusGame) return;
    bonusGame->set_coins(0);
    bonusGame->set_mulitplier(0);
    bonusGame->set_freeSpins(0);
    bonusGame->set_expandWild(false);
    bonusGame->set_millArrows(0);
}
