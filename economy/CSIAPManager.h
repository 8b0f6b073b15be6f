#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/CSIAPProduct.h"
#include "economy/CSPurchaseJournal.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/SingleInstance.h"
#include "platform/sdk/purchases/PurchaseService.h"

// Registers the game's products with the purchase service at start, starts purchases and
// credits completed ones. A completed purchase is journalled, credited once to the saved
// record, and only then finished in the store; the coin panels are told afterwards and show
// the saved balance. One per process; it survives scene changes.
class CSIAPManager : public engine::Component {
public:
    static inline engine::SingleInstance<CSIAPManager> instance;
    static inline purchases::IStoreController* m_StoreController = nullptr;
    static inline purchases::IExtensionProvider* m_StoreExtensionProvider = nullptr;

    // After every completed purchase, once its coins are saved. (Purchases settled from the
    // journal at start raise nothing: no panel exists yet, and every panel reads the record.)
    engine::Event<const purchases::Product*, const CSIAPProduct*> handleSuccessPurchase;
    engine::Event<const purchases::Product*, const CSIAPProduct*> handleFaliedPurchase;
    // A short text for the player when a purchase did not go through.
    engine::Event<const std::string&> purchaseNotice;

    // How the player is told what "Restore purchases" did (the app shows it as a notice).
    static inline std::function<void(const std::string&)> tellPlayer;

    std::vector<CSIAPProduct> products;
    // The purchase service; the installed one when left empty.
    std::shared_ptr<purchases::PurchaseService> service;

    void InitializePurchasing(const std::vector<CSIAPProduct>& list);
    bool IsInitialized() const;
    const purchases::Product* ProductForId(const std::string& id) const;
    // Null when there is no product.
    std::optional<std::string> PriceForProductId(const std::string& id) const;
    std::string TitleForProductId(const std::string& id) const;
    std::string DescriptionForProductId(const std::string& id) const;
    // Starts buying; ignored while another purchase of this manager is still unanswered.
    void Purchase(const std::string& productId);
    // Restores what the platform's store can restore and tells the player the outcome.
    void RestorePurchases();
    const CSIAPProduct* ProductDataForId(const std::string& id) const;

    // The purchase service's listener callbacks.
    void OnInitialized(purchases::IStoreController& controller, purchases::IExtensionProvider& extensions);
    void OnInitializeFailed(purchases::InitializationFailureReason reason);
    purchases::PurchaseProcessingResult ProcessPurchase(const purchases::PurchaseEventArgs& e);
    void OnPurchaseFailed(const purchases::Product& product, purchases::PurchaseFailureReason reason);

    // The product whose payment is being asked for, or "".
    const std::string& purchasing() const { return _purchasing; }
    const CSPurchaseJournal& journal() const { return _journal; }

    void Awake() override;

private:
    class Listener;
    // A transaction the journal does not list that "coins.json" says was credited (the journal
    // and its backup were both lost): journalled as done.
    bool CreditedBeforeTheJournalWasLost(const std::string& transactionId, const std::string& productId);
    static void Tell(const std::string& text);
    // Credits a journalled purchase to the saved record and marks it done; false (still
    // pending) when the record could not be saved.
    bool Credit(CSPurchaseJournal::Entry& entry, const CSIAPProduct& record);
    // Settles the journal's unfinished purchases at start.
    void ResumeJournal();

    std::shared_ptr<Listener> _listener;
    CSPurchaseJournal _journal;
    std::string _purchasing;
};
