#pragma once
#include "app/scenes/LobbyData.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSBonusWheel.h"
#include "economy/CSGameLobby.h"
#include "platform/engine/Object.h"

namespace app {

// The lobby's wheel button ("WheelButton"), which opens the lobby's wheel.
void BuildLobbyWheelButton(engine::Object* canvas, CSGameLobby* lobby);
// The bonus wheel window ("Wheel") and its prize alert ("Alerts/WheelAlert"), hidden.
CSBonusWheel* BuildWheelWindow(engine::Object* canvas, const LobbyData& data, CSBankCoinPanel* coins);

}  // namespace app
