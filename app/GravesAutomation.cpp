#include "app/GravesAutomation.h"

#include <string>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "minigames/CSZLBGBonusGame.h"
#include "minigames/CSZLBGRig.h"
#include "platform/engine/Object.h"

namespace app {
namespace {

using nlohmann::json;

// The rewards queued by `rig_graves`; installed for the whole automation session.
CSZLBGRig& Rig() {
    static CSZLBGRig rig;
    return rig;
}

CSZLBonusGame* GameInScene() {
    const auto games = engine::FindObjectsOfType<CSZLBonusGame>(true);
    return games.empty() ? nullptr : games.front();
}

// Whether every grave of the scene's game can raise a hand holding `type`: a rigged reward must
// be one the authored templates can show.
bool EveryGraveOffers(const CSZLBonusGame& game, CSZLBGRewardTypes type) {
    for (const auto& grave : game.graves) {
        if (!grave) continue;
        bool offered = false;
        for (const CSZLBGHandTemplate& hand : grave->animations)
            offered = offered || CSZLBGZombieHand::Offers(hand.rewards, type);
        if (!offered) return false;
    }
    return true;
}

json RigGravesCommand(const json& req) {
    const json& rewards = Automation::Arg(req, "rewards");
    if (!rewards.is_array() || rewards.empty())
        throw AutomationError("\"rewards\" must be a list of CSZLBGRewardTypes names, in pick order");
    const CSZLBonusGame* game = GameInScene();
    std::vector<CSZLBGRewardTypes> types;
    for (const json& r : rewards) {
        if (!r.is_string()) throw AutomationError("each of \"rewards\" must be a CSZLBGRewardTypes name");
        const auto type = CSZLBGRewardTypesFromName(r.get<std::string>());
        if (!type) throw AutomationError("no reward named \"" + r.get<std::string>() + "\"");
        if (game && !EveryGraveOffers(*game, *type))
            throw AutomationError("not every grave has a hand holding " + r.get<std::string>());
        types.push_back(*type);
    }
    for (CSZLBGRewardTypes type : types) Rig().Push(type);
    return {{"pending", Rig().pending()}};
}

void AddGravesState(json& state) {
    const CSZLBonusGame* game = GameInScene();
    if (!game || !game->isOpen()) return;
    json g;
    g["select"] = game->select();
    g["coins"] = game->coins();
    g["freeSpins"] = game->freeSpins();
    g["multiplier"] = game->multiplier();
    // Whether a tap on a closed grave would open it now.
    g["enable"] = game->enable();
    // Per grave: the reward of the hand risen from it, or null while it is closed.
    json opened = json::array();
    for (const auto& grave : game->graves) {
        const CSZLBGZombieHand* hand = grave ? grave->curr() : nullptr;
        if (grave && grave->enable() && hand) opened.push_back(std::string(ToString(hand->reward())));
        else opened.push_back(nullptr);
    }
    g["opened"] = std::move(opened);
    state["graves"] = std::move(g);
}

}  // namespace

void InstallGravesAutomation() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    CSZLBGRig::Install(&Rig());
    Automation::AddStateProvider(AddGravesState);
    Automation::AddCommand("rig_graves", RigGravesCommand);
}

}  // namespace app
