#pragma once
#include <string>

namespace ads {
class LocalAdNetwork;
}

namespace app {

// Installs the local ad network and creates the ad manager and the ad-break panel as
// persistent objects, configured from assets/ads.json. Returns false (with `error` naming the
// file and field) when the file is missing or malformed. In automation mode the network
// starts with fill 0, so that no ad covers a script that did not ask for one.
bool SetUpAds(bool automation, std::string* error);
ads::LocalAdNetwork& LocalAds();

// The driver's `state.ads`, `ads` and `ad_close`.
void InstallAdsAutomation();

}  // namespace app
