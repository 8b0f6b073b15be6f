/*
 * Fills a store tile's price label and turns the pack's coins into a whole number or a short text.
 */
#include "economy/CSStoreCoinPack.h"

#include <cmath>

#include "economy/CSIAPManager.h"
#include "economy/CSUtilities.h"

void CSStoreCoinPack::SetPrice(const std::string& value) {
    if (!price) return;
    if (isRewarded) {
        price->set_text("FREE");
        return;
    }
    // Stays empty without a purchase manager, so the passed value is shown instead.
    std::optional<std::string> localized;
    if (CSIAPManager* manager = CSIAPManager::instance.get()) localized = manager->PriceForProductId(productId());
    price->set_text(localized ? *localized : value);
}

std::int64_t CSStoreCoinPack::Total() const { return static_cast<std::int64_t>(std::llround(product.coins)); }

std::string CSStoreCoinPack::TotalText(float coins) { return CSUtilities::FormatNumber(coins); }
