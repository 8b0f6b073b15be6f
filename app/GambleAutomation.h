#pragma once

namespace app {

// The driver's card gamble commands and state: `rig_cards` queues the cards of a coming deal,
// and `state` reports `gamble` (bet, dealer, cards turned so far, collectable, ...) while the
// gamble window is open. Call once, in automation mode only: rigging never exists in normal play.
void InstallGambleAutomation();

}  // namespace app
