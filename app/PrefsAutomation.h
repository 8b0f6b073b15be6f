#pragma once

namespace app {

// The driver's `prefs` command: reads a stored integer setting ({"key": K} answers "value",
// null when unset) or stores one ({"key": K, "int": N}, written to "prefs.json" at once).
// For QA and the storage crash tests. Call once, in automation mode only.
void InstallPrefsAutomation();

}  // namespace app
