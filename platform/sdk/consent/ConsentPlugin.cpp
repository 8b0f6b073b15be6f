/*
 * Holds the pointer to the installed consent provider, which it does not own.
 */
#include "platform/sdk/consent/ConsentPlugin.h"

namespace consent_sdk {
namespace {
ConsentPlugin* current = nullptr;
}

ConsentPlugin* ConsentPlugin::Current() { return current; }
void ConsentPlugin::SetCurrent(ConsentPlugin* plugin) { current = plugin; }

}  // namespace consent_sdk
