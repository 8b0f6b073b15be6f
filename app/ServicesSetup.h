#pragma once
#include "app/Options.h"

namespace app {

// Installs the local services (the consent dialog, ...) and creates their persistent
// objects, before the first scene opens. The ad manager waits for the consent's ads answer.
void SetUpServices(const Options& options);

// The driver's `state.services` and `consent`.
void InstallServicesAutomation();

}  // namespace app
