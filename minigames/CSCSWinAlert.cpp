/*
 * Calls Credit when the bonus is asked for, then shows the alert once its turn comes. A request
 * that has to wait carries the credit result with it and resumes in Show, not in Appear, so the
 * coins are not credited again. Collecting banks the held win before switching the reels to the
 * free game, because that switch clears it.
 */
#include "minigames/CSCSWinAlert.h"

#include "ads/AdNetworksManager.h"
#include "core/CSBottomPanel.h"

void CSCSWinAlert::Appear(const CSCSBonusGameSettings& settings, std::function<void()> callback) {
    Show(settings, Credit(settings.coins), std::move(callback));
}

void CSCSWinAlert::Show(const CSCSBonusGameSettings& settings, bool credited, std::function<void()> callback) {
    const engine::Ref<CSCSWinAlert> turn(this);
    if (WaitForTurn([turn, settings, credited, callback] {
            if (turn) turn->Show(settings, credited, callback);
        }))
        return;
    _settings = settings;
    _reward = settings.coins;
    _credited = credited;
    if (boardScript) {
        boardScript->set_multiplier(settings.multiplier);
        boardScript->set_freeSpins(settings.freeSpins);
    }
    CSAlertRewardAnim::Appear(std::move(callback));
}

void CSCSWinAlert::OnCollect() {
    if (_closing || !_active) return;
    if (auto* ads = AdNetworks::AdNetworksManager::instance()) ads->ShowInterstitial();
    // The free spins clear the held win without banking it: bank it now, once.
    if (reels && reels->basePanel) reels->basePanel->BankHeldWin();
    if (reels) reels->set_freeGame(true);
    AddCoins();
    const engine::Ref<CSCSWinAlert> self(this);
    // The board is cleared only after the closing has ended, so the totals do not drop to zero
    // while the alert is still visible.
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
