#pragma once
// The in-app purchase service as the game uses it: products registered at start, an
// asynchronous initialisation, purchases answered later through a listener, and pending
// purchases that the store keeps (and delivers again at the next start) until the game
// confirms them. A store plugged in later implements the same interface.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace purchases {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// What the game answers for a delivered purchase: Complete lets the store finish (consume)
// it; Pending keeps it in the store until ConfirmPendingPurchase or the next start.
enum class PurchaseProcessingResult { Complete, Pending };

const char* Name(ProductType type);
std::optional<ProductType> ParseProductType(std::string_view name);
const char* Name(InitializationFailureReason reason);
const char* Name(PurchaseFailureReason reason);

struct ProductDefinition {
    std::string id;               // the game's id
    std::string storeSpecificId;  // the store's id (the same unless the store maps it)
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localizedPriceString;
    std::string localizedTitle;
    std::string localizedDescription;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    std::string transactionID;  // set on a delivered purchase
};

struct PurchaseEventArgs {
    Product purchasedProduct;
};

// The products the game registers before initialisation.
class ConfigurationBuilder {
public:
    ConfigurationBuilder& AddProduct(std::string id, ProductType type);
    const std::vector<ProductDefinition>& products() const { return products_; }

private:
    std::vector<ProductDefinition> products_;
};

class IStoreController {
public:
    virtual ~IStoreController() = default;
    // The registered product with this id, or null.
    virtual const Product* WithID(const std::string& id) const = 0;
    // Starts buying; the answer comes later through the listener.
    virtual void InitiatePurchase(const Product& product) = 0;
    // Finishes a purchase the game answered Pending for (by its transaction id).
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

class IAppleExtensions {
public:
    virtual ~IAppleExtensions() = default;
    virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
};

class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
    // Null on every store but Apple's.
    virtual IAppleExtensions* GetAppleExtensions() = 0;
};

// Called on the main loop.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController& controller, IExtensionProvider& extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    // Starts the asynchronous initialisation. The service holds the listener weakly: once it
    // is gone, answers are dropped (and purchases stay pending in the store).
    virtual void Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder) = 0;

    // The service the game uses, chosen once at start (null until one is installed).
    static std::shared_ptr<PurchaseService> Current();
    static void Install(std::shared_ptr<PurchaseService> service);
};

// Named points of the way from a payment's approval to the credited coins. Crash tests hook
// them to stop the process exactly there; normally nothing is hooked.
using CheckpointHook = std::function<void(std::string_view step)>;
void SetCheckpointHook(CheckpointHook hook);
void Checkpoint(std::string_view step);

}  // namespace purchases
