#pragma once

namespace app {

// The driver's machine commands and state (docs/AUTOMATION.md): adds the machine fields to
// `state` (and the saved coins, level and experience), `rig` (the next spins' windows) and `set`
// (coins, held win, bet step, level, experience). Call once, in automation mode only: rigging
// never exists in normal play.
void InstallMachineAutomation();

}  // namespace app
