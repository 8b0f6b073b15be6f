#include "minigames/CSTopPanel.h"

#include "ads/AdNetworksManager.h"
#include "core/CSFreeGamePanel.h"
#include "economy/CSLoading.h"
#include "economy/CSSoundManager.h"
#include "economy/CSUtilities.h"
#include "minigames/CSAlert.h"
#include "minigames/CSGamble.h"
#include "minigames/CSLFBGBonusGame.h"
#include "minigames/CSRewardedCoins.h"
#include "minigames/CSZLBGBonusGame.h"
#include "services/FirebaseRemoteConfigController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

void CSTopPanel::Start() {
    _remoteSeen = FirebaseRemoteConfigController::activations();
    if (FirebaseRemoteConfigController* remote = FirebaseRemoteConfigController::instance()) {
        engine::Ref<CSTopPanel> self(this);
        remote->ExecuteWhenInited([self] {
            if (self) self->UpdateCoinText();
        });
    }
}

void CSTopPanel::Update() {
    if (lobbyButton) lobbyButton->set_interactable(!MachineBusy());
    // Values activated again later (a fetch after cached ones) change the amount it offers.
    if (_remoteSeen != FirebaseRemoteConfigController::activations() && FirebaseRemoteConfigController::isUpdated())
        UpdateCoinText();
}

std::int32_t CSTopPanel::rewardedCoinAmount() const {
    return FirebaseRemoteConfigController::GetValueInRange(REWARDED_COINS_AMOUNT_KEY, defaultRewardedCoinsAmount, 0,
                                                           MOST_REWARDED_COINS);
}

void CSTopPanel::UpdateCoinText() {
    if (!FirebaseRemoteConfigController::isUpdated()) {
        engine::Debug::Log("FBase not ready...");
        return;
    }
    _remoteSeen = FirebaseRemoteConfigController::activations();
    if (_getCoinText) _getCoinText->set_text(OfferText(rewardedCoinAmount()));
}

std::string CSTopPanel::OfferText(std::int32_t coins) {
    return "Get +" + CSUtilities::FormatNumber(static_cast<float>(coins)) + " coins";
}

void CSTopPanel::WatchRewarded() {
    engine::Ref<CSTopPanel> self(this);
    // A panel gone before the video ends pays nothing (its coin panel went with it).
    CSRewardedCoins::Watch([self] { return self ? static_cast<float>(self->rewardedCoinAmount()) : 0.0f; },
                           coinPanel.get(), _getCoinText ? engine::RectTransform::Of(_getCoinText->gameObject()) : nullptr);
}

void CSTopPanel::AddCoins(float coins) {
    CSRewardedCoins::Pay(coins, coinPanel.get(), _getCoinText ? engine::RectTransform::Of(_getCoinText->gameObject()) : nullptr);
}

void CSTopPanel::AddXPValue(float value) {
    if (xpPanel) xpPanel->AddValue(value, nullptr);
}

namespace {

// Adds a check that is true while `T`'s open test holds for a component on an active object.
template <typename T, typename Open>
void WatchAll(std::vector<std::function<bool()>>& checks, Open open) {
    for (T* found : engine::FindObjectsOfType<T>(true))
        checks.push_back([target = engine::Ref<T>(found), open] {
            return target && target->gameObject()->activeInHierarchy() && open(*target);
        });
}

}  // namespace

bool CSTopPanel::MachineBusy() const {
    if (reels && reels->isSpinning()) return true;
    if (!_busyChecksFound) {
        _busyChecksFound = true;
        WatchAll<CSAlert>(_busyChecks, [](const CSAlert& a) { return a.active(); });
        WatchAll<CSZLGamble>(_busyChecks, [](const CSZLGamble& g) { return g.isOpen(); });
        WatchAll<CSZLBonusGame>(_busyChecks, [](const CSZLBonusGame& g) { return g.isOpen(); });
        WatchAll<CSLFBonusGame>(_busyChecks, [](const CSLFBonusGame& g) { return g.active(); });
    }
    for (const auto& busy : _busyChecks)
        if (busy()) return true;
    return false;
}

void CSTopPanel::BankHeldWins() {
    if (!reels) return;
    bool atStake = false;
    for (const CSZLGamble* gamble : engine::FindObjectsOfType<CSZLGamble>(true))
        if (gamble->isOpen()) atStake = true;
    if (CSBottomPanel* panel = reels->basePanel.get(); panel && !atStake) panel->BankHeldWin();
    // A running free game's total is banked already, spin by spin: the label shows it now.
    if (reels->freeGame() && reels->freeGamePanel) {
        const float total = reels->freeGamePanel->win();
        if (CSBottomPanel* panel = reels->basePanel.get(); panel && panel->coins && total > 0.0f)
            panel->coins->Release(total, 0.0f);
        reels->freeGamePanel->set_win(0.0f);
    }
}

void CSTopPanel::OnApplicationQuit() {
    // A spin under way first: its result is paid as its evaluation would pay it.
    if (reels) reels->SettleSpinOnQuit();
    // The gamble and its alert next: they clear the held win they have at stake or pay.
    for (CSZLGamble* gamble : engine::FindObjectsOfType<CSZLGamble>(true)) gamble->SettleOnQuit();
    for (CSAlert* alert : engine::FindObjectsOfType<CSAlert>(true)) alert->SettleOnQuit();
    BankHeldWins();
}

void CSTopPanel::OnLobby(const std::string& sceneName) {
    if (MachineBusy()) return;
    BankHeldWins();
    CSLFLoading::state = CSLoadingState::Out;
    engine::SceneManager::LoadScene(sceneName);
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->Stop("reel_spin");
    UpdateCoinText();
}

void CSLFTopPanel::OnInfo() {
    if (info) info->Appear(0.75f);
}

void CSTopPanel::OnSettings() {
    if (settings) settings->Appear();
}

void CSCSTopPanel::OnInfo() {
    if (info) info->Appear(0.75f);
}
