#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdk/purchases/PurchaseService.h"

// Which store product gives how many coins.
struct CSIAPProduct {
    std::string productId;
    purchases::ProductType type = purchases::ProductType::Consumable;
    float coins = 0.0f;
};

// One tile of the store as the product file describes it.
struct CSStorePackData {
    CSIAPProduct product;
    // A free pack paid by other means: shows "FREE" and is never bought.
    bool isRewarded = false;
    // Shown until the purchase service has a localized price.
    std::string price;
};

class CSStoreDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads "products" of the store's product file (assets/store/products.json), in tile order.
// Throws CSStoreDataError naming the file and the field.
std::vector<CSStorePackData> LoadStorePacks(const std::filesystem::path& file);
// The records of the packs that are sold (not `isRewarded`).
std::vector<CSIAPProduct> SoldProducts(const std::vector<CSStorePackData>& packs);
