#pragma once

namespace app {

// The social login in the driver: `state.services.login` and the QA knob `login {result}`.
// Call after InstallServicesAutomation(), in automation mode only.
void InstallLoginAutomation();

}  // namespace app
