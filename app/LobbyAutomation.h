#pragma once

namespace app {

// The driver's lobby commands and state: `rig_wheel` fixes the sector the next bonus-wheel
// spin stops on, and `state` reports `lobby` (daily reward, present, wheel, open windows) in
// the lobby. Call once, in automation mode only: rigging never exists in normal play.
void InstallLobbyAutomation();

}  // namespace app
