#pragma once
#include "app/Options.h"

namespace consent_sdk {
class LocalConsentDialog;
}
namespace analytics_sdk {
class LocalAnalytics;
}
namespace remote_sdk {
class LocalRemoteConfig;
}

namespace app {

// The consent provider of this build (the settings' privacy page changes its choices).
consent_sdk::LocalConsentDialog& LocalConsent();
// The analytics back-end and the remote configuration source of this build.
analytics_sdk::LocalAnalytics& LocalAnalyticsBackend();
remote_sdk::LocalRemoteConfig& LocalRemoteSource();

// Installs the local services (the consent dialog, ...) and creates their persistent
// objects, before the first scene opens. The ad manager waits for the consent's ads answer.
void SetUpServices(const Options& options);

// The driver's `state.services` and `consent`.
void InstallServicesAutomation();
// The driver's QA knobs of the remote configuration fetch and the stats server (ServicesQa.cpp).
void InstallServicesQaKnobs();

}  // namespace app
