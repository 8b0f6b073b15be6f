/*
 * A store driven by hand: the game's calls are only recorded, and the Succeed, Fail and Deliver
 * methods play the store's side by calling the listener directly. Initialize must come first,
 * because it supplies the listener and the registered products. SucceedInitialization then builds
 * the product list that WithID, Deliver and Fail look in.
 */
#include "platform/sdk/purchases/ScriptedPurchaseService.h"

#include <algorithm>

namespace purchases {

void ScriptedPurchaseService::Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder) {
    ++initializeCalls;
    listener_ = std::move(listener);
    registered = builder.products();
}

void ScriptedPurchaseService::SucceedInitialization() {
    // Rebuilding the list invalidates pointers that WithID returned earlier.
    products_.clear();
    for (const ProductDefinition& d : registered) {
        Product p;
        p.definition = d;
        auto it = catalogue.find(d.id);
        // With "a" and "b" registered and only "a" in the catalogue, "b" is still listed and found
        // by WithID, but as unavailable and without metadata.
        p.availableToPurchase = it != catalogue.end();
        if (p.availableToPurchase) p.metadata = it->second;
        products_.push_back(std::move(p));
    }
    // Comes after the list is filled, so the listener can already call WithID from inside
    // OnInitialized.
    if (auto l = listener_.lock()) l->OnInitialized(*this, *this);
}

void ScriptedPurchaseService::FailInitialization(InitializationFailureReason reason) {
    if (auto l = listener_.lock()) l->OnInitializeFailed(reason);
}

const Product* ScriptedPurchaseService::WithID(const std::string& id) const {
    for (const Product& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

void ScriptedPurchaseService::InitiatePurchase(const Product& product) { initiated.push_back(product.definition.id); }

void ScriptedPurchaseService::ConfirmPendingPurchase(const Product& product) {
    confirmed.push_back(product.transactionID);
    std::erase(pending, product.transactionID);
}

PurchaseProcessingResult ScriptedPurchaseService::Deliver(const std::string& productId, const std::string& transactionId) {
    PurchaseEventArgs e;
    if (const Product* p = WithID(productId)) e.purchasedProduct = *p;
    else e.purchasedProduct.definition = {productId, productId, ProductType::Consumable};
    // Set on the copy in the event; the product in the list keeps its empty transaction id.
    e.purchasedProduct.transactionID = transactionId;
    auto l = listener_.lock();
    // With the listener gone nobody can complete the purchase, so it counts as Pending.
    const PurchaseProcessingResult result = l ? l->ProcessPurchase(e) : PurchaseProcessingResult::Pending;
    // Delivering "t1" twice with the answer Pending keeps one "t1" in the list.
    if (result == PurchaseProcessingResult::Pending && std::find(pending.begin(), pending.end(), transactionId) == pending.end())
        pending.push_back(transactionId);
    return result;
}

void ScriptedPurchaseService::Fail(const std::string& productId, PurchaseFailureReason reason) {
    Product p;
    if (const Product* known = WithID(productId)) p = *known;
    else p.definition = {productId, productId, ProductType::Consumable};
    if (auto l = listener_.lock()) l->OnPurchaseFailed(p, reason);
}

}  // namespace purchases
