/*
 * Lets the driver open the store, choose how the next purchase ends, freeze the process at a
 * purchase step and read the store's state. The state provider looks up the purchase manager and
 * the scene's store on each call, because either may be absent. Commands validate their arguments
 * before they touch the store or the purchase service, and report a refusal by throwing
 * AutomationError.
 */
#include "app/StoreAutomation.h"

#include <csignal>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "economy/CSGameStore.h"
#include "economy/CSIAPManager.h"
#include "economy/CSStoreCoinPack.h"
#include "platform/engine/Object.h"
#include "platform/sdk/purchases/LocalPurchaseService.h"

namespace app {
namespace {

using nlohmann::json;
using Answer = purchases::LocalPurchaseService::Answer;

// Null when the current purchase service is of another kind, so callers must test the result.
purchases::LocalPurchaseService* LocalStore() {
    return dynamic_cast<purchases::LocalPurchaseService*>(purchases::PurchaseService::Current().get());
}

void AddStoreState(json& state) {
    CSIAPManager* manager = CSIAPManager::instance.get();
    CSGameStore* store = engine::FindObjectOfType<CSGameStore>();
    // With neither a manager nor a store, the "store" key is left out altogether. With just one of
    // them, the other's fields are false, null or empty.
    if (!manager && !store) return;
    json s = {{"open", store && store->active()}, {"initialized", manager && manager->IsInitialized()}};
    s["purchasing"] = manager && !manager->purchasing().empty() ? json(manager->purchasing()) : json(nullptr);
    // Lists the journal entries that are not Done, which are the purchases a restart would still
    // find unfinished.
    json pending = json::array();
    if (manager)
        for (const CSPurchaseJournal::Entry& e : manager->journal().entries())
            if (e.state != CSPurchaseJournal::State::Done)
                pending.push_back({{"transactionId", e.transactionId}, {"productId", e.productId}, {"state", CSPurchaseJournal::StateName(e.state)}});
    s["pending"] = pending;
    json packs = json::array();
    if (store)
        for (const auto& p : store->packs)
            if (p)
                packs.push_back({{"productId", p->productId()},
                                 {"price", p->price ? p->price->text() : ""},
                                 {"coins", p->Total()},
                                 {"isRewarded", p->isRewarded}});
    s["packs"] = packs;
    s["coinsLabel"] = store && store->coinsLabel ? json(store->coinsLabel->text()) : json(nullptr);
    s["message"] = store && store->message ? json(store->message->text()) : json(nullptr);
    const purchases::LocalPurchaseService* local = LocalStore();
    s["sheet"] = local && local->sheet() != nullptr;
    state["store"] = s;
}

json StoreCommand(const json& req) {
    const json& open = Automation::Arg(req, "open");
    if (!open.is_boolean()) throw AutomationError("\"open\" must be true or false");
    CSGameStore* store = engine::FindObjectOfType<CSGameStore>();
    if (!store) throw AutomationError("this scene has no store");
    if (open.get<bool>()) store->Appear();
    else store->OnClose();
    // The answer is the whole automation state, taken after the store was told to open or close.
    return {{"state", Automation::State()}};
}

// Sets the answer for the next purchase without starting one. An unknown result, or a service
// other than the local store, is refused before anything is set.
json PurchaseOutcome(const json& req) {
    static const std::map<std::string, Answer> answers{
        {"success", Answer::Buy}, {"cancelled", Answer::Cancel}, {"declined", Answer::Decline}, {"unavailable", Answer::Unavailable}};
    const std::string result = Automation::StringArg(req, "result");
    auto it = answers.find(result);
    if (it == answers.end()) throw AutomationError("\"result\" must be success, cancelled, declined or unavailable");
    purchases::LocalPurchaseService* local = LocalStore();
    if (!local) throw AutomationError("the purchase service is not the local store");
    local->SetNextAnswer(it->second);
    return {{"result", result}};
}

// Stops the whole process (SIGSTOP) the moment a purchase reaches `step`, so that a test can
// kill it right there and check what the next start makes of it.
json PurchaseHaltAt(const json& req) {
    // A misspelt step would never be reached and the test would wait for nothing, so only these
    // names are accepted.
    static const std::set<std::string> steps{"store-approved", "journal-pending", "journal-crediting", "credit-noted",
                                             "coins-saved", "journal-done"};
    const std::string step = Automation::StringArg(req, "step");
    if (!steps.contains(step)) throw AutomationError("unknown purchase step \"" + step + "\"");
    // The step is captured by value because the hook outlives this call. SIGSTOP cannot be caught
    // or ignored, so no handler or destructor runs and the files stay as they were at that step.
    // The hook is not removed afterwards: a continued process stops again when it next reaches the
    // step.
    purchases::SetCheckpointHook([step](std::string_view reached) {
        if (reached == step) std::raise(SIGSTOP);
    });
    return {{"step", step}};
}

}  // namespace

void InstallStoreAutomation() {
    // A repeated call returns early, so the provider and the commands are registered once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Automation::AddStateProvider(AddStoreState);
    Automation::AddCommand("store", StoreCommand);
    Automation::AddCommand("purchase_outcome", PurchaseOutcome);
    Automation::AddCommand("purchase_halt_at", PurchaseHaltAt);
}

}  // namespace app
