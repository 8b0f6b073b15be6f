/*
 * Carries a purchase from the tap to the saved balance. Purchase asks the store controller for
 * payment, the service answers through Listener, and ProcessPurchase journals the transaction,
 * credits it and announces it. An entry moves from Pending through Crediting to Done, and the
 * balances before and after are on disk ahead of the coins, so a start after a crash can tell from
 * the saved balance whether they arrived. Awake settles the journal before it starts the service;
 * the settings must be up by then, or waiting purchases stay waiting.
 */
#include "economy/CSIAPManager.h"

#include <algorithm>

#include "economy/CSGameSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

namespace {

// The controller and extensions stay valid as long as their service lives.
std::shared_ptr<purchases::PurchaseService>& StoreService() {
    static std::shared_ptr<purchases::PurchaseService> s;
    return s;
}
// True from just before Initialize until either of its answers; it keeps a second call from
// starting the service twice.
bool initializing = false;

// Every manager that wins the claim calls this, but the static flag lets only one subscription
// through per process.
void HookReset() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    engine::Engine::onReset().Subscribe([] {
        // The raw pointers are cleared first, because the service that keeps them valid is
        // released right after.
        CSIAPManager::m_StoreController = nullptr;
        CSIAPManager::m_StoreExtensionProvider = nullptr;
        StoreService().reset();
        initializing = false;
    });
}

std::string NoticeFor(purchases::PurchaseFailureReason reason) {
    using R = purchases::PurchaseFailureReason;
    switch (reason) {
        case R::UserCancelled: return "Purchase cancelled.";
        case R::PaymentDeclined: return "The payment was declined. Nothing was charged.";
        case R::ProductUnavailable: return "This pack is not available right now.";
        case R::ExistingPurchasePending: return "A purchase is already in progress.";
        default: return "The purchase did not go through. Please try again later.";
    }
}

}  // namespace

// Forwards the service's calls to the manager while it lives.
class CSIAPManager::Listener : public purchases::IStoreListener {
public:
    explicit Listener(CSIAPManager* m) : manager(m) {}
    engine::Ref<CSIAPManager> manager;

    void OnInitialized(purchases::IStoreController& c, purchases::IExtensionProvider& e) override {
        if (manager) manager->OnInitialized(c, e);
    }
    void OnInitializeFailed(purchases::InitializationFailureReason r) override {
        if (manager) manager->OnInitializeFailed(r);
    }
    purchases::PurchaseProcessingResult ProcessPurchase(const purchases::PurchaseEventArgs& e) override {
        // With the manager gone nothing can be credited, so the transaction has to stay open with
        // the store. Complete would close it unpaid.
        return manager ? manager->ProcessPurchase(e) : purchases::PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const purchases::Product& p, purchases::PurchaseFailureReason r) override {
        if (manager) manager->OnPurchaseFailed(p, r);
    }
};

void CSIAPManager::Awake() {
    if (!instance.Claim(this)) return;
    HookReset();
    _journal = CSPurchaseJournal(engine::DataFolder::File(CSPurchaseJournal::FileName));
    _journal.Load();
    // Runs before the service starts, so a purchase paid out here is already Done if the store
    // delivers it again, and is then answered without a second credit.
    ResumeJournal();
    if (!m_StoreController) InitializePurchasing(products);
}

void CSIAPManager::InitializePurchasing(const std::vector<CSIAPProduct>& list) {
    if (IsInitialized() || initializing) return;
    // A service assigned beforehand is kept; the current one is only the default.
    if (!service) service = purchases::PurchaseService::Current();
    if (!service) {
        OnInitializeFailed(purchases::InitializationFailureReason::PurchasingUnavailable);
        return;
    }
    purchases::ConfigurationBuilder builder;
    for (const CSIAPProduct& p : list) builder.AddProduct(p.productId, p.type);
    _listener = std::make_shared<Listener>(this);
    StoreService() = service;
    // Set before the call, since an answer that arrives inside Initialize clears it. Set
    // afterwards, it would stay true and block any later attempt.
    initializing = true;
    service->Initialize(_listener, builder);
}

bool CSIAPManager::IsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }

const purchases::Product* CSIAPManager::ProductForId(const std::string& id) const {
    return IsInitialized() ? m_StoreController->WithID(id) : nullptr;
}

std::optional<std::string> CSIAPManager::PriceForProductId(const std::string& id) const {
    const purchases::Product* p = ProductForId(id);
    if (!p) return std::nullopt;
    return p->metadata.localizedPriceString;
}

std::string CSIAPManager::TitleForProductId(const std::string& id) const {
    const purchases::Product* p = ProductForId(id);
    return p ? p->metadata.localizedTitle : "";
}

std::string CSIAPManager::DescriptionForProductId(const std::string& id) const {
    const purchases::Product* p = ProductForId(id);
    return p ? p->metadata.localizedDescription : "";
}

void CSIAPManager::Purchase(const std::string& productId) {
    if (!IsInitialized()) {
        purchaseNotice.Invoke("The store is not available right now.");
        return;
    }
    // A double tap or a toggle flicked twice must not ask for a second payment.
    if (!_purchasing.empty()) {
        engine::Debug::Log("Purchase of '" + productId + "' ignored: '" + _purchasing + "' is still in progress");
        return;
    }
    const purchases::Product* product = ProductForId(productId);
    if (product && product->availableToPurchase) {
        // Set before the request for the same reason: an answer that comes back inside
        // InitiatePurchase must find it in order to clear it.
        _purchasing = productId;
        m_StoreController->InitiatePurchase(*product);
        return;
    }
    engine::Debug::Log("FAILED: Not purchasing product, either is not found or is not available for purchase");
    purchaseNotice.Invoke(NoticeFor(purchases::PurchaseFailureReason::ProductUnavailable));
}

// On Apple platforms the store is asked and its callback tells the player the result. Elsewhere,
// or without the Apple extensions, the answer comes from the journal alone and nothing is credited
// here.
void CSIAPManager::RestorePurchases() {
    if (!IsInitialized()) {
        Tell("The store is not available right now.");
        return;
    }
#if defined(__APPLE__)
    if (purchases::IAppleExtensions* apple = m_StoreExtensionProvider->GetAppleExtensions()) {
        apple->RestoreTransactions([](bool result) {
            engine::Debug::Log(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                               ". If no further messages, no purchases available to restore.");
            Tell(result ? "Your purchases have been restored." : "Purchases could not be restored. Please try again later.");
        });
        return;
    }
#endif
    // Coin packs are used up when bought: there is nothing to restore but a purchase that is
    // still waiting in the journal, which the next start delivers.
    const bool waiting = std::ranges::any_of(_journal.entries(), [](const CSPurchaseJournal::Entry& e) {
        // Crediting counts as waiting as well, since it is not yet settled whether its coins were
        // saved.
        return e.state != CSPurchaseJournal::State::Done;
    });
    Tell(waiting ? "Your purchase will be delivered at the next start."
                 : "Nothing to restore: every purchase has been delivered.");
}

void CSIAPManager::Tell(const std::string& text) {
    if (tellPlayer) tellPlayer(text);
}

// Returns a pointer into products, good only while that list is unchanged, and null for an unknown
// id.
const CSIAPProduct* CSIAPManager::ProductDataForId(const std::string& id) const {
    auto it = std::ranges::find(products, id, &CSIAPProduct::productId);
    return it == products.end() ? nullptr : &*it;
}

void CSIAPManager::OnInitialized(purchases::IStoreController& controller, purchases::IExtensionProvider& extensions) {
    initializing = false;
    m_StoreController = &controller;
    m_StoreExtensionProvider = &extensions;
}

// The flag is cleared so that InitializePurchasing can be called again. Until that succeeds,
// Purchase answers with the notice that the store is not available.
void CSIAPManager::OnInitializeFailed(purchases::InitializationFailureReason reason) {
    initializing = false;
    engine::Debug::Log(std::string("OnInitializeFailed InitializationFailureReason:") + purchases::Name(reason));
}

// Pays one entry in four writes: the journal as Crediting, the note in the coins file, the record
// with the new coins, the journal as Done. If one of the first three fails, the entry returns to
// Pending, the balance is as it was and the result is false, so the same entry can be tried again.
// Once the record is saved the result is true, even if the last journal write fails.
bool CSIAPManager::Credit(CSPurchaseJournal::Entry& entry, const CSIAPProduct& record) {
    CSGameSettings* settings = CSGameSettings::instance.get();
    if (!settings) {
        engine::Debug::LogError("Purchase " + entry.transactionId + " kept pending: no saved record to credit");
        return false;
    }
    // The float is what a later start compares with the record's coins; the double is what the sum
    // is made from, so whole coins above 2^24 are not lost.
    const float before = settings->coins();
    const double exactBefore = settings->exactCoins();
    entry.state = CSPurchaseJournal::State::Crediting;
    entry.balanceBefore = before;
    // Rounded from the same exact sum that SetExactCoinsUnsaved rounds for the record, so the two
    // floats can be compared for equality later.
    entry.balanceAfter = static_cast<float>(exactBefore + record.coins);
    if (!_journal.Save()) {
        entry.state = CSPurchaseJournal::State::Pending;
        return false;
    }
    purchases::Checkpoint("journal-crediting");
    // Kept beside the balance too, so that losing both copies of the journal cannot make a
    // redelivered transaction look new.
    if (!settings->NotePurchaseCredit({entry.transactionId, exactBefore, exactBefore + record.coins})) {
        entry.state = CSPurchaseJournal::State::Pending;
        _journal.Save();
        return false;
    }
    purchases::Checkpoint("credit-noted");
    // Written through the record directly, to know whether the save succeeded.
    settings->SetExactCoinsUnsaved(exactBefore + record.coins);
    if (!settings->Save()) {
        // The coins must leave memory again. Otherwise the next save of any other value would
        // write them while the entry still waits to be paid, and the retry would pay a second
        // time.
        settings->SetExactCoinsUnsaved(exactBefore);
        entry.state = CSPurchaseJournal::State::Pending;
        _journal.Save();
        return false;
    }
    purchases::Checkpoint("coins-saved");
    entry.state = CSPurchaseJournal::State::Done;
    // Should this write fail, the next start still sees the saved balance and settles it.
    _journal.Save();
    purchases::Checkpoint("journal-done");
    return true;
}

// Settles what an earlier run left open. Take a credit noted as 1000 to 1500: a saved balance of
// 1000 means the coins never reached the record, so the entry becomes Pending and is paid below;
// 1500 means they did, so it becomes Done. Any other balance is logged and taken as credited,
// which rules out paying twice.
void CSIAPManager::ResumeJournal() {
    CSGameSettings* settings = CSGameSettings::instance.get();
    bool changed = false;
    for (CSPurchaseJournal::Entry& e : _journal.entries()) {
        // Without settings there is no balance to compare with, so the entry stays in Crediting
        // for a later start.
        if (e.state == CSPurchaseJournal::State::Crediting && settings) {
            const float saved = settings->coins();
            // The second test covers a pack too small to move the float: at 100000000 floats are 8
            // apart, so adding 2 gives the same value. The saved balance then proves nothing, and
            // the entry is taken as credited.
            if (saved == e.balanceBefore && e.balanceBefore != e.balanceAfter) {
                e.state = CSPurchaseJournal::State::Pending;  // the process died before the coins were saved
            } else {
                if (saved != e.balanceAfter)
                    engine::Debug::LogWarning("Purchase " + e.transactionId +
                                              ": the saved balance matches neither side of its credit; taken as credited");
                e.state = CSPurchaseJournal::State::Done;
            }
            changed = true;
        }
        // Tested separately and not as an else, so an entry just set back to Pending is paid in
        // this same pass.
        if (e.state != CSPurchaseJournal::State::Pending) continue;
        const CSIAPProduct* record = ProductDataForId(e.productId);
        if (!record) {
            engine::Debug::LogWarning("Purchase " + e.transactionId + " of '" + e.productId +
                                      "' matches no product record; kept pending");
            continue;
        }
        if (Credit(e, *record)) engine::Debug::Log("Purchase " + e.transactionId + " of '" + e.productId + "' delivered");
    }
    // Covers entries settled without Credit, which saves the journal itself.
    if (changed) _journal.Save();
}

// Asks the coins file about a transaction the journal does not know. It returns true only if a
// credit was noted and the saved balance no longer stands at its starting value, and it then puts
// a Done entry back into the journal, so the next delivery is answered from there.
bool CSIAPManager::CreditedBeforeTheJournalWasLost(const std::string& transactionId, const std::string& productId) {
    CSGameSettings* settings = CSGameSettings::instance.get();
    const CSGameSettings::PurchaseCredit* noted = settings ? settings->FindPurchaseCredit(transactionId) : nullptr;
    if (!noted) return false;
    // The journal's own rule: the saved balance still at its value before the credit means the
    // process died before the coins were saved.
    const float before = static_cast<float>(noted->balanceBefore);
    // For a credit noted as 1000 to 1500, a saved 1000 means not paid and the purchase goes on as
    // new. A saved 1500, or 1300 after some bets, means paid.
    if (settings->coins() == before && before != static_cast<float>(noted->balanceAfter)) return false;
    engine::Debug::LogWarning("Purchase " + transactionId + " is not in the journal, but the saved balance beside it "
                              "says it was credited; not credited again");
    CSPurchaseJournal::Entry& entry = _journal.Add(transactionId, productId);
    entry.state = CSPurchaseJournal::State::Done;
    entry.balanceBefore = before;
    entry.balanceAfter = static_cast<float>(noted->balanceAfter);
    _journal.Save();
    return true;
}

// Complete is returned only for a transaction whose coins are in the saved record or are taken to
// be; every other way out returns Pending, which leaves it open with the store. The order matters:
// known transactions are sorted out first, a new one is journaled next, and only then is it
// credited.
purchases::PurchaseProcessingResult CSIAPManager::ProcessPurchase(const purchases::PurchaseEventArgs& e) {
    using purchases::PurchaseProcessingResult;
    const purchases::Product& product = e.purchasedProduct;
    const std::string& id = product.definition.id;
    // Deliveries also come for purchases nobody has just tapped, such as one left from an earlier
    // run. One for another product must not end the wait for the current purchase.
    if (_purchasing == id) _purchasing.clear();
    // The transaction id is the key of both the journal and the noted credits; without it a
    // repeated delivery could not be told from a new purchase.
    if (product.transactionID.empty()) {
        engine::Debug::LogError("Purchase of '" + id + "' has no transaction id; kept pending");
        return PurchaseProcessingResult::Pending;
    }
    CSPurchaseJournal::Entry* entry = _journal.Find(product.transactionID);
    // Already paid: the store gets its answer, with no second credit and no success event.
    if (entry && entry->state == CSPurchaseJournal::State::Done) return PurchaseProcessingResult::Complete;
    if (!entry && CreditedBeforeTheJournalWasLost(product.transactionID, id)) return PurchaseProcessingResult::Complete;
    // An entry still open from an earlier attempt is not added again and goes straight on to
    // another try at the credit.
    if (!entry) {
        entry = &_journal.Add(product.transactionID, id);
        if (!_journal.Save()) {
            // Memory must match the file: with the entry gone, the next delivery starts over as a
            // new one.
            _journal.Remove(product.transactionID);
            purchaseNotice.Invoke("Your purchase will be delivered at the next start.");
            return PurchaseProcessingResult::Pending;
        }
    }
    purchases::Checkpoint("journal-pending");
    const CSIAPProduct* record = ProductDataForId(id);
    // The entry stays Pending in the journal, so ResumeJournal pays it at a start where the
    // product list has a matching record.
    if (!record) {
        engine::Debug::LogError("Purchase " + product.transactionID + " of '" + id +
                                "' matches no product record: nothing credited, kept pending");
        purchaseNotice.Invoke("Your purchase could not be delivered yet. It is kept and will be retried.");
        return PurchaseProcessingResult::Pending;
    }
    if (!Credit(*entry, *record)) {
        purchaseNotice.Invoke("Your purchase will be delivered at the next start.");
        return PurchaseProcessingResult::Pending;
    }
    // Raised after the coins are saved, so subscribers that read the balance see the new one.
    handleSuccessPurchase.Invoke(&product, record);
    return PurchaseProcessingResult::Complete;
}

void CSIAPManager::OnPurchaseFailed(const purchases::Product& product, purchases::PurchaseFailureReason reason) {
    // A refused second purchase leaves the first one in progress.
    if (reason != purchases::PurchaseFailureReason::ExistingPurchasePending && _purchasing == product.definition.id)
        _purchasing.clear();
    if (handleFaliedPurchase.HasSubscribers()) handleFaliedPurchase.Invoke(&product, ProductDataForId(product.definition.id));
    engine::Debug::Log("FAILED. Product: '" + product.definition.storeSpecificId +
                       "', PurchaseFailureReason: " + purchases::Name(reason));
    // Sent last, when _purchasing has been cleared for a purchase that ended, so a new attempt
    // made in response is not refused as still in progress.
    purchaseNotice.Invoke(NoticeFor(reason));
}
