/*
 * Lets the automation driver read the mill bonus game and choose where its coming turns stop. The
 * command checks each slot against the loaded mill's slot count, then replaces the queue in one
 * shared CSLFBGRig, which the installer hands over before it registers the command. The state
 * provider adds `mill` only while the game is active.
 */
#include "app/MillAutomation.h"

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "economy/CSGameManager.h"
#include "minigames/CSLFBGBonusGame.h"
#include "minigames/CSLFBGMill.h"
#include "minigames/CSLFBGRig.h"
#include "platform/engine/Object.h"

namespace app {
namespace {

using nlohmann::json;

// The stops queued by `rig_mill`; installed for the whole automation session.
CSLFBGRig& Rig() {
    // The static outlives the install call, which matters because only its address is passed on.
    static CSLFBGRig rig;
    return rig;
}

CSLFBonusGame* Game() { return engine::FindObjectOfType<CSLFBonusGame>(); }

int SlotArg(const json& value, int slots) {
    // With 8 slots, 7 and 7.0 pass, while 8, 7.5 and -1 throw. The type is tested first because
    // get<double> would throw a different error on a string.
    if (!value.is_number() || value.get<double>() != std::floor(value.get<double>()) || value.get<double>() < 0 ||
        value.get<double>() >= slots)
        throw AutomationError("a slot is a whole number from 0 to " + std::to_string(slots - 1) +
                              " (the mill's reward slots in rim order)");
    return value.get<int>();
}

// `slot` (one turn) or `slots` (a list, one per coming turn); a new rig replaces what an
// earlier one left unused.
json RigMillCommand(const json& req) {
    CSLFBonusGame* game = Game();
    const CSLFBGMill* mill = game ? game->mill.get() : nullptr;
    // Slots can be queued only once the mill is loaded, since the valid range is its slot count.
    if (!mill) throw AutomationError("no mill game is loaded");
    const int slots = mill->SlotCount();
    std::vector<int> queued;
    if (req.contains("slots")) {
        const json& list = Automation::Arg(req, "slots");
        if (!list.is_array()) throw AutomationError("\"slots\" must be a list of slot indexes");
        // Every entry is checked before Clear() runs, so one bad slot keeps the earlier queue
        // whole. An empty list just clears it.
        for (const json& s : list) queued.push_back(SlotArg(s, slots));
    } else {
        queued.push_back(SlotArg(Automation::Arg(req, "slot"), slots));
    }
    Rig().Clear();
    for (int s : queued) Rig().Push(s);
    return {{"pending", Rig().pending()}};
}

void AddMillState(json& state) {
    const CSLFBonusGame* game = Game();
    if (!game || !game->active()) return;
    json m;
    m["millSpins"] = game->millSpins();
    m["millArrows"] = game->millArrows();
    m["coins"] = game->coins();
    m["freeSpins"] = game->freeSpins();
    m["multiplier"] = game->mulitplier();
    m["expandWild"] = game->expandWild();
    m["running"] = game->running();
    m["ending"] = game->ending();
    const CSLFBGMill* mill = game->mill.get();
    m["arrows"] = mill ? mill->ActiveArrowCount() : 0;
    m["slots"] = mill ? mill->SlotCount() : 0;
    // The last stop: the slot drawn for arrow 0 and the slots scored, in arrow order.
    m["stop"] = nullptr;
    json won = json::array();
    // With no winners the stop stays null, so a reported 0 reads as slot 0 and not as no stop.
    if (mill && !mill->lastWinners().empty()) {
        m["stop"] = mill->stopIdx();
        for (int slot : mill->lastWinners()) {
            const engine::Object* o = mill->rewards[static_cast<std::size_t>(slot)].get();
            const CSLFBGReward* reward = o ? o->GetComponent<CSLFBGReward>() : nullptr;
            // A slot without a reward component still gets an entry, with an empty type, so `won`
            // keeps one entry per winner.
            won.push_back({{"slot", slot}, {"type", reward ? std::string(ToString(reward->type)) : std::string()}});
        }
    }
    m["won"] = std::move(won);
    state["mill"] = std::move(m);
}

}  // namespace

void InstallMillAutomation() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    CSLFBGRig::Install(&Rig());
    Automation::AddStateProvider(AddMillState);
    Automation::AddCommand("rig_mill", RigMillCommand);
}

}  // namespace app
