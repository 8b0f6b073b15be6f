/*
 * Tells the automation driver the time scale, what the loading screen is heading for and which
 * music loops can be heard. One state provider reads them from the live objects whenever it runs,
 * and a missing loading screen or sound manager gives null rather than a missing key.
 */
#include "app/JourneyAutomation.h"

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "economy/CSLoading.h"
#include "economy/CSSoundManager.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace app {
namespace {

using nlohmann::json;

void AddJourneyState(json& state) {
    state["timeScale"] = engine::Time::timeScale();
    const CSLFLoading* screen = engine::FindObjectOfType<CSLFLoading>();
    state["loading"] = screen ? json(screen->target()) : json(nullptr);
    // The screen's music loop, the switch, and every loop heard now with its fade level.
    json music = nullptr;
    if (const CSSoundManager* sounds = CSSoundManager::instance) {
        json audible = json::object();
        for (const Sound& s : sounds->sounds)
            if (s.music && sounds->musicLevel(s.name()) > 0.0f) audible[s.name()] = sounds->musicLevel(s.name());
        // A null track says that no loop is named as playing; audible goes by fade level alone.
        music = {{"track", sounds->_playingMusic.empty() ? json(nullptr) : json(sounds->_playingMusic)},
                 {"on", sounds->music()},
                 {"audible", std::move(audible)}};
    }
    state["music"] = std::move(music);
}

}  // namespace

void InstallJourneyAutomation() { Automation::AddStateProvider(AddJourneyState); }

}  // namespace app
