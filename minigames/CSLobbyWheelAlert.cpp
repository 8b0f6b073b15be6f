#include "minigames/CSLobbyWheelAlert.h"

#include "economy/CSTimerManager.h"

void CSLobbyWheelAlert::Appear(float win, std::function<void()> callback) { AppearWithReward(win, std::move(callback)); }

void CSLobbyWheelAlert::OnCollect() {
    if (_closing || !_active) return;
    AddCoins();
    // The paid spin starts the 24-hour wait now, also when the lobby closes before the alert
    // has faded out; the wheel's own Disappear then finds the timer there and leaves it.
    if (CSTimerManager* timers = CSTimerManager::instance) timers->CreateWheelTimer(24);
    const engine::Ref<CSBonusWheel> wheel(mainWheel);
    Disappear([wheel] {
        if (wheel) wheel->Disappear();
    });
}
