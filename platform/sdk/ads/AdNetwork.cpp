#include "platform/sdk/ads/AdNetwork.h"

#include "platform/sdk/ads/ScriptedAdNetwork.h"

namespace ads {
namespace {

// Until the app installs a network, calls go to one that never answers.
ScriptedAdNetwork silent;
AdNetwork* current = nullptr;

}  // namespace

const char* Name(ConsentDialogState state) {
    switch (state) {
        case ConsentDialogState::Applies: return "Applies";
        case ConsentDialogState::DoesNotApply: return "DoesNotApply";
        case ConsentDialogState::Unknown: break;
    }
    return "Unknown";
}

AdNetwork& AdNetwork::Current() {
    if (current) return *current;
    silent.ClearCalls();
    return silent;
}

void AdNetwork::SetCurrent(AdNetwork* network) { current = network; }

}  // namespace ads
