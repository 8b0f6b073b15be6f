#pragma once

namespace app {

// The driver's store commands and state (docs/AUTOMATION.md): `state.store`, `store {open}`,
// `purchase_outcome {result}` and `purchase_halt_at {step}`. Automation mode only.
void InstallStoreAutomation();

}  // namespace app
