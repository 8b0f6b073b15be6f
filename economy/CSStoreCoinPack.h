#pragma once
#include <cstdint>
#include <string>

#include "economy/CSIAPProduct.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

// One tile of the store: the pack's coin total and price, and the toggle the player taps.
class CSStoreCoinPack : public engine::Component {
public:
    engine::Ref<engine::Text> price;
    // The pack's coin total in the coin format ("$50K").
    engine::Ref<engine::Text> total;
    CSIAPProduct product;
    // A free pack paid by other means, never bought.
    bool isRewarded = false;
    // The tile's toggle (on while selected).
    engine::Ref<engine::Toggle> toggle;

    const std::string& productId() const { return product.productId; }
    // "FREE" on a free pack; otherwise the purchase service's localized price, or `value`
    // while the service has none.
    void SetPrice(const std::string& value);
    // The pack's coins, as a whole number (the label shows them in the short coin format, which
    // cannot be read back exactly).
    std::int64_t Total() const;

    // The total as the tile shows it.
    static std::string TotalText(float coins);
};
