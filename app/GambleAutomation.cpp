/*
 * Lets an automation session fix the cards of coming gamble deals and read the open gamble window.
 * A `rig_cards` request is parsed and checked in full, then pushed to one shared rig, which
 * InstallGambleAutomation hands to the game. Separately, a state provider looks for the open
 * window and adds its bet, cards and phase to the `state` answer.
 */
#include "app/GambleAutomation.h"

#include <string>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "minigames/CSGamble.h"
#include "minigames/CSGambleRig.h"
#include "platform/engine/Object.h"

namespace app {
namespace {

using nlohmann::json;

// The deals queued by `rig_cards`; installed for the whole automation session.
CSGambleRig& Rig() {
    // Static, so the pointer given to CSGambleRig::Install stays valid for the rest of the
    // session.
    static CSGambleRig rig;
    return rig;
}

json Card(const CSCardValue& value) {
    return {{"suit", std::string(ToString(value.suit))}, {"rank", std::string(ToString(value.rank))}};
}

CSCardValue ParseCard(const json& value, const std::string& what) {
    // The contains checks must come first: operator[] on a const json with an absent key is
    // undefined.
    if (!value.is_object() || !value.contains("suit") || !value.contains("rank") || !value["suit"].is_string() ||
        !value["rank"].is_string())
        throw AutomationError(what + " must be {\"suit\": CSSuit name, \"rank\": CSRank name}");
    const auto suit = CSSuitFromName(value["suit"].get<std::string>());
    if (!suit) throw AutomationError("no suit named \"" + value["suit"].get<std::string>() + "\"");
    const auto rank = CSRankFromName(value["rank"].get<std::string>());
    if (!rank) throw AutomationError("no rank named \"" + value["rank"].get<std::string>() + "\"");
    return {*suit, *rank};
}

json RigCardsCommand(const json& req) {
    CSGambleDeal deal;
    deal.dealer = ParseCard(Automation::Arg(req, "dealer"), "\"dealer\"");
    const json& cards = Automation::Arg(req, "cards");
    if (!cards.is_array() || cards.size() != deal.cards.size())
        throw AutomationError("\"cards\" must be a list of the four face-down cards, left to right");
    for (std::size_t i = 0; i < deal.cards.size(); ++i) {
        // The dealer's card takes no part in the duplicate check below; only the face-down cards
        // are compared with each other.
        deal.cards[i] = ParseCard(cards[i], "each of \"cards\"");
        // A deal draws its face-down cards from one deck: no card twice.
        for (std::size_t j = 0; j < i; ++j)
            if (deal.cards[j] == deal.cards[i])
                throw AutomationError("the face-down cards must be distinct: " + deal.cards[i].ToString() + " twice");
    }
    // Reached only when all the cards have passed, so a refused request queues nothing.
    Rig().Push(deal);
    return {{"pending", Rig().pending()}};
}

CSZLGamble* OpenGamble() {
    for (CSZLGamble* gamble : engine::FindObjectsOfType<CSZLGamble>(true))
        if (gamble->isOpen()) return gamble;
    return nullptr;
}

void AddGambleState(json& state) {
    const CSZLGamble* gamble = OpenGamble();
    // With no window open the "gamble" key is left out altogether.
    if (!gamble) return;
    json g;
    g["bet"] = gamble->bet();
    g["collectable"] = gamble->collectButton ? gamble->collectButton->IsInteractable() : false;
    g["dealer"] = nullptr;
    json turned = json::array();
    bool pickable = false;
    // Without content the dealer stays null, the card list empty and "pickable" false.
    if (const CSZLGambleContent* deal = gamble->content()) {
        if (const CSCard* dealer = deal->CardAt(0)) g["dealer"] = Card(dealer->cardValue());
        // Slot 0 is the dealer, so the face-down row starts at 1. Turned cards are listed in slot
        // order but without their slot: turning 2 and 4 gives two entries.
        for (int i = 1; i < CSZLGambleContent::kCards; ++i)
            if (const CSCard* card = deal->CardAt(i); card && card->flip()) turned.push_back(Card(card->cardValue()));
        pickable = gamble->enable() && deal->enable();
    }
    g["cards"] = std::move(turned);
    // Whether a tap on a face-down card would turn it now.
    g["pickable"] = pickable;
    g["opening"] = gamble->phase() == CSZLGamble::Phase::Opening;
    g["closing"] = gamble->phase() == CSZLGamble::Phase::Closing;
    state["gamble"] = std::move(g);
}

}  // namespace

void InstallGambleAutomation() {
    static bool installed = false;
    // AddStateProvider appends, so without this guard a second call would make the provider run
    // twice for each `state`.
    if (installed) return;
    installed = true;
    CSGambleRig::Install(&Rig());
    Automation::AddStateProvider(AddGambleState);
    Automation::AddCommand("rig_cards", RigCardsCommand);
}

}  // namespace app
