#pragma once
#include <string>

namespace ads {
class LocalAdNetwork;
}

namespace app {

// Installs the local ad network and creates the ad manager and the ad-break panel as
// persistent objects, configured from assets/ads.json; once per run. Throws
// std::runtime_error naming the file and the field when the file is missing or malformed.
void SetUpAds();
// In automation the network starts with fill 0, so that no ad covers a script that did not
// ask for one.
void SetAdsForAutomation(bool automation);
ads::LocalAdNetwork& LocalAds();

// The driver's `state.ads`, `ads` and `ad_close`.
void InstallAdsAutomation();

}  // namespace app
