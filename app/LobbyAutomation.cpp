/*
 * Reports the lobby to the automation driver and lets it fix where the bonus wheel stops. One
 * provider gives the coin texts in every scene, and the other adds `lobby` only when a lobby
 * object is found. The command checks the sector and leaves it in the static CSBonusWheel::rig.
 */
#include "app/LobbyAutomation.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "economy/CSBonusWheel.h"
#include "economy/CSCoinsGained.h"
#include "economy/CSGameLobby.h"
#include "economy/CSGameSettings.h"
#include "economy/CSLobbyDailyReward.h"
#include "economy/CSLobbyPresent.h"
#include "economy/CSTimerManager.h"
#include "platform/engine/Object.h"

namespace app {
namespace {

using nlohmann::json;

// Seconds left on a live timer, or null when there is none (a timer queued this frame).
json SecondsLeft(const CSTimer* timer) {
    if (!timer) return nullptr;
    // A remaining time below zero is reported as 0.
    return std::max(0.0, timer->Remaining());
}

void AddLobbyState(json& state) {
    const CSGameLobby* lobby = engine::FindObjectOfType<CSGameLobby>();
    if (!lobby) return;
    const CSGameSettings* settings = CSGameSettings::instance;
    const CSTimerManager* timers = CSTimerManager::instance;
    json l;
    json rewards = json::array();
    if (const auto* daily = engine::FindObjectOfType<CSLobbyDailyReward>()) {
        // A null day still takes its place as 0, so an index here means the same day as in
        // dayCollected.
        for (const auto& day : daily->days) rewards.push_back(day ? day->reward : 0.0f);
        const int count = static_cast<int>(daily->days.size());
        // RewardDay is asked only when there are days to count, and a negative answer becomes 0.
        l["day"] = settings && count > 0 ? std::max(0, settings->RewardDay(count)) : 0;
        json collected = json::array();
        for (int i = 0; i < count; ++i)
            if (daily->days[i] && daily->days[i]->collected()) collected.push_back(i);
        l["dayCollected"] = collected;
        l["nextDay"] = CSLobbyDailyReward::SecondsToNextDay();
    }
    l["dayRewards"] = rewards;
    l["dailyAvailable"] = settings && settings->AvalibleDailyReward();
    const auto* present = engine::FindObjectOfType<CSLobbyPresent>();
    // The string comes before the timer: seconds are given only while the present is not active.
    l["present"] = present && present->active() ? json("box") : SecondsLeft(timers ? timers->GetPresentTimer() : nullptr);
    const auto* button = engine::FindObjectOfType<CSLobbyWheel>();
    l["wheel"] = button && button->enable() ? json("ready") : SecondsLeft(timers ? timers->GetWheelTimer() : nullptr);
    const CSBonusWheel* wheel = lobby->wheel.get();
    l["wheelOpen"] = wheel && wheel->open();
    l["wheelSpinning"] = wheel && wheel->spinning();
    l["wheelAngle"] = wheel ? wheel->faceAngle() : 0.0f;
    const auto owed = CSBonusWheel::PendingPrize();
    // Null means that nothing is owed, which keeps a prize of 0 coins distinct.
    l["wheelPrize"] = owed ? json(owed->coins()) : json(nullptr);
    const auto* menu = engine::FindObjectOfType<CSMenuToggle>();
    l["menuOpen"] = menu && menu->open();
    const std::string lit = lobby->highlighted();
    l["highlighted"] = lit.empty() ? json(nullptr) : json(lit);
    state["lobby"] = l;
}

// `sector`: 0 to 14, the sector the next wheel spin stops on.
json RigWheelCommand(const json& req) {
    const json& v = Automation::Arg(req, "sector");
    // The type test has to come first, since get<double> throws its own error on a string. 3.0
    // passes and 3.5 does not, as its floor is 3.
    if (!v.is_number() || v.get<double>() != std::floor(v.get<double>()) || v.get<double>() < 0 ||
        v.get<double>() >= CSBonusWheel::kSectors)
        throw AutomationError("\"sector\" is a whole number from 0 to " + std::to_string(CSBonusWheel::kSectors - 1));
    CSBonusWheel::rig = v.get<int>();
    return {{"sector", *CSBonusWheel::rig}};
}

}  // namespace

void InstallLobbyAutomation() {
    // In every scene: the "+N coins" texts on screen.
    Automation::AddStateProvider([](json& state) { state["coinsGained"] = CSCoinsGained::OnScreen(); });
    Automation::AddCommand("rig_wheel", RigWheelCommand);
    Automation::AddStateProvider(AddLobbyState);
}

}  // namespace app
