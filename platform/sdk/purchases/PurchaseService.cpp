/*
 * Keeps the process-wide state of the purchase layer, which is the installed service and the
 * checkpoint hook, and turns product types and failure reasons into text. Both pieces of state are
 * function-local statics that start empty, so Current() gives null until Install() has run, and
 * Checkpoint() does nothing until a hook is set.
 */
#include "platform/sdk/purchases/PurchaseService.h"

#include <array>
#include <utility>

namespace purchases {
namespace {

std::shared_ptr<PurchaseService>& CurrentService() {
    static std::shared_ptr<PurchaseService> service;
    return service;
}

CheckpointHook& Hook() {
    static CheckpointHook hook;
    return hook;
}

// Read in both directions, so a text made by Name() parses back to the same type.
constexpr std::array<std::pair<ProductType, const char*>, 3> kTypes{{
    {ProductType::Consumable, "Consumable"},
    {ProductType::NonConsumable, "NonConsumable"},
    {ProductType::Subscription, "Subscription"},
}};

}  // namespace

const char* Name(ProductType type) {
    for (const auto& [t, name] : kTypes)
        if (t == type) return name;
    // Reached only by a value outside the enum, since the table lists all three types.
    return "Consumable";
}

// The match is exact: "Consumable" parses, while "consumable" gives nullopt.
std::optional<ProductType> ParseProductType(std::string_view name) {
    for (const auto& [t, n] : kTypes)
        if (name == n) return t;
    return std::nullopt;
}

const char* Name(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "PurchasingUnavailable";
}

const char* Name(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(std::string id, ProductType type) {
    ProductDefinition d;
    // Copied before the next line moves the string away; in the other order the store id would be
    // taken from a moved-from string.
    d.storeSpecificId = id;
    d.id = std::move(id);
    d.type = type;
    products_.push_back(std::move(d));
    return *this;
}

std::shared_ptr<PurchaseService> PurchaseService::Current() { return CurrentService(); }
void PurchaseService::Install(std::shared_ptr<PurchaseService> service) { CurrentService() = std::move(service); }

void SetCheckpointHook(CheckpointHook hook) { Hook() = std::move(hook); }
void Checkpoint(std::string_view step) {
    // Runs the hook on the caller's thread before returning, so a hook that ends the process stops
    // it between the two steps around this call.
    if (Hook()) Hook()(step);
}

}  // namespace purchases
