#include "minigames/CSLobbyWheelAlert.h"

#include "economy/CSTimerManager.h"

void CSLobbyWheelAlert::Appear(float win, std::function<void()> callback) { AppearWithReward(win, std::move(callback)); }

void CSLobbyWheelAlert::OnCollect() {
    if (_closing || !_active) return;
    CSTimerManager* timers = CSTimerManager::instance;
    if (!CSTimerManager::ClockUsable()) {
        // No timer can start: nothing is paid, and the prize stays owed until the clock is right.
        CSTimerManager::RefuseForClock("The wheel prize");
    } else if (auto timer = timers ? timers->CreateWheelTimer(24) : nullptr) {
        // The paid spin starts the 24-hour wait now, also when the lobby closes before the
        // alert has faded out. The coins and the timer reach the file in one write; the
        // stored prize is forgotten after it.
        timers->SaveWith(timer, [this] { AddCoins(); });
        CSBonusWheel::ForgetPrize();
    }
    const engine::Ref<CSBonusWheel> wheel(mainWheel);
    Disappear([wheel] {
        if (wheel) wheel->Disappear();
    });
}
