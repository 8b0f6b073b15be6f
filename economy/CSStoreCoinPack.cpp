#include "economy/CSStoreCoinPack.h"

#include <charconv>
#include <cmath>

#include "economy/CSIAPManager.h"

void CSStoreCoinPack::SetPrice(const std::string& value) {
    if (!price) return;
    if (isRewarded) {
        price->set_text("FREE");
        return;
    }
    std::optional<std::string> localized;
    if (CSIAPManager* manager = CSIAPManager::instance.get()) localized = manager->PriceForProductId(productId());
    price->set_text(localized ? *localized : value);
}

std::int64_t CSStoreCoinPack::Total() const {
    if (!total) return 0;
    std::string digits;
    for (char c : total->text())
        if (c != ' ') digits += c;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

std::string CSStoreCoinPack::TotalText(float coins) {
    const std::string digits = std::to_string(static_cast<long long>(std::llround(coins)));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}
