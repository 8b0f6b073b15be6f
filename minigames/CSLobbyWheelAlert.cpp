#include "minigames/CSLobbyWheelAlert.h"

void CSLobbyWheelAlert::Appear(float win, std::function<void()> callback) { AppearWithReward(win, std::move(callback)); }

void CSLobbyWheelAlert::OnCollect() {
    if (_closing || !_active) return;
    AddCoins();
    const engine::Ref<CSBonusWheel> wheel(mainWheel);
    Disappear([wheel] {
        if (wheel) wheel->Disappear();
    });
}
