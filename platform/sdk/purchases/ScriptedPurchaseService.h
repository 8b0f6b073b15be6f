#pragma once
// The purchase service for tests: nothing happens on its own; the test answers the
// initialisation and every purchase, and every call the game makes is recorded.
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/purchases/PurchaseService.h"

namespace purchases {

class ScriptedPurchaseService : public PurchaseService, public IStoreController, public IExtensionProvider {
public:
    // What the store lists, by product id; registered ids missing here are unavailable.
    std::map<std::string, ProductMetadata> catalogue;

    void Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder) override;
    const Product* WithID(const std::string& id) const override;
    void InitiatePurchase(const Product& product) override;
    void ConfirmPendingPurchase(const Product& product) override;
    IAppleExtensions* GetAppleExtensions() override { return nullptr; }

    // Answers the initialisation.
    void SucceedInitialization();
    void FailInitialization(InitializationFailureReason reason);
    // An approved payment of `productId` delivered to the game; returns its answer. The store
    // keeps it pending when the answer is Pending.
    PurchaseProcessingResult Deliver(const std::string& productId, const std::string& transactionId);
    void Fail(const std::string& productId, PurchaseFailureReason reason);

    // Recorded calls.
    int initializeCalls = 0;
    std::vector<ProductDefinition> registered;
    std::vector<std::string> initiated;  // product ids
    std::vector<std::string> confirmed;  // transaction ids
    std::vector<std::string> pending;    // transaction ids answered Pending and not confirmed since

private:
    std::weak_ptr<IStoreListener> listener_;
    std::vector<Product> products_;
};

}  // namespace purchases
