#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// What a reward slot of the mill gives when an arrow points at it.
enum class CSLFBGRewardTypes : std::int32_t {
    Coins_500 = 0,
    Coins_1000 = 1,
    Coins_2000 = 2,
    Coins_3000 = 3,
    FreeSpins_2 = 4,
    FreeSpins_5 = 5,
    FreeSpins_10 = 6,
    Multiplier_1 = 7,
    Multiplier_2 = 8,
    MillSpins_1 = 9,
    MillArrow_1 = 10,
    ExpandWild = 11,
};

inline constexpr int kCSLFBGRewardTypeCount = 12;

// The member name ("Coins_500"); "?" for a value outside the enumeration.
std::string_view ToString(CSLFBGRewardTypes type);
std::optional<CSLFBGRewardTypes> CSLFBGRewardTypeFromName(std::string_view name);

// What one reward adds to the game's totals.
struct CSLFBGRewardEffect {
    std::int32_t coins = 0;
    std::int32_t freeSpins = 0;
    std::int32_t multiplier = 0;
    std::int32_t millSpins = 0;
    std::int32_t millArrows = 0;
    bool expandWild = false;
};
CSLFBGRewardEffect EffectOf(CSLFBGRewardTypes type);
