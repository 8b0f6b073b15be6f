#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// What a zombie hand holds up from an opened grave.
enum class CSZLBGRewardTypes : std::int32_t {
    Coins_500 = 0,
    Coins_1000 = 1,
    Coins_2000 = 2,
    FreeSpins_3 = 3,
    FreeSpins_5 = 4,
    FreeSpins_8 = 5,
    Multiplier_1 = 6,
    Multiplier_2 = 7,
};

// The member's name ("FreeSpins_8"); an empty view for a value outside the enumeration.
std::string_view ToString(CSZLBGRewardTypes type);
std::optional<CSZLBGRewardTypes> CSZLBGRewardTypesFromName(std::string_view name);

// What one reward adds to the grave game's totals. Coin amounts are absolute, not bet-based.
struct CSZLBGRewardEffect {
    std::int32_t coins = 0;
    std::int32_t freeSpins = 0;
    std::int32_t multiplier = 0;
};
// A value outside the enumeration adds nothing.
CSZLBGRewardEffect EffectOf(CSZLBGRewardTypes type);
