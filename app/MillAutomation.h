#pragma once

namespace app {

// The driver's mill commands and state: `rig_mill` queues the reward slots the coming turns of
// the mill stop on, and `state` reports `mill` (spins, arrows, totals, the last stop) while the
// mill game is open. Call once, in automation mode only: rigging never exists in normal play.
void InstallMillAutomation();

}  // namespace app
