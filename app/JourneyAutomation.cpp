#include "app/JourneyAutomation.h"

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "economy/CSLoading.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace app {
namespace {

using nlohmann::json;

void AddJourneyState(json& state) {
    state["timeScale"] = engine::Time::timeScale();
    const CSLFLoading* screen = engine::FindObjectOfType<CSLFLoading>();
    state["loading"] = screen ? json(screen->target()) : json(nullptr);
}

}  // namespace

void InstallJourneyAutomation() { Automation::AddStateProvider(AddJourneyState); }

}  // namespace app
