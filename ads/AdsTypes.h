#pragma once
#include <cstdint>
#include <string>

namespace AdNetworks {

enum class AdUnitType : std::int32_t { none = 0, banner = 1, interstitial = 2, rewarded_video = 3 };
enum class LoadStatus : std::int32_t { none = 0, loading = 1, loaded = 2, showing = 3, failed = 4 };

// The member name, as diagnostic lines print it.
const char* Name(LoadStatus status);
// A number as diagnostic lines print it: shortest form, no trailing zeros ("2.5", "60").
std::string Number(double value);

}  // namespace AdNetworks
