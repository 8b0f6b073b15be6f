#pragma once
#include "app/Options.h"

namespace consent_sdk {
class LocalConsentDialog;
}

namespace app {

// The consent provider of this build (the settings' privacy page changes its choices).
consent_sdk::LocalConsentDialog& LocalConsent();

// Installs the local services (the consent dialog, ...) and creates their persistent
// objects, before the first scene opens. The ad manager waits for the consent's ads answer.
void SetUpServices(const Options& options);

// The driver's `state.services` and `consent`.
void InstallServicesAutomation();

}  // namespace app
