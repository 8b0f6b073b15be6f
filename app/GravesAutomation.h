#pragma once

namespace app {

// The driver's grave game commands and state: `rig_graves` queues the rewards of the coming
// picks, and `state` reports `graves` (picks left, totals, input) while the grave game is open.
// Call once, in automation mode only: rigging never exists in normal play.
void InstallGravesAutomation();

}  // namespace app
