#pragma once

namespace app {

// The driver's fields of the journey between screens (docs/AUTOMATION.md): `timeScale` and
// `loading` in every scene, and what the machine's top panel and its windows show.
void InstallJourneyAutomation();

}  // namespace app
