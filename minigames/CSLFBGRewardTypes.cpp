/*
 * Maps the mill's reward types to their names, back again, and to what they pay. Mill data is read
 * through the names, while the bonus game scores through EffectOf.
 */
#include "minigames/CSLFBGRewardTypes.h"

#include <array>

namespace {

// Positions must follow the enum values, since one lookup indexes by value and the other casts the
// position back: MillSpins_1 is 9 and stands at index 9. A name left out would still compile and
// leave an empty entry at the end.
constexpr std::array<std::string_view, kCSLFBGRewardTypeCount> kNames = {
    "Coins_500",    "Coins_1000",   "Coins_2000",  "Coins_3000",  "FreeSpins_2", "FreeSpins_5",
    "FreeSpins_10", "Multiplier_1", "Multiplier_2", "MillSpins_1", "MillArrow_1", "ExpandWild",
};

}  // namespace

std::string_view ToString(CSLFBGRewardTypes type) {
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < kCSLFBGRewardTypeCount ? kNames[static_cast<std::size_t>(i)] : std::string_view("?");
}

std::optional<CSLFBGRewardTypes> CSLFBGRewardTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<CSLFBGRewardTypes>(i);
    return std::nullopt;
}

CSLFBGRewardEffect EffectOf(CSLFBGRewardTypes type) {
    // Fields that no case sets stay at zero or false, which RewardForType takes as nothing to add.
    CSLFBGRewardEffect e;
    switch (type) {
    case CSLFBGRewardTypes::Coins_500: e.coins = 500; break;
    case CSLFBGRewardTypes::Coins_1000: e.coins = 1000; break;
    case CSLFBGRewardTypes::Coins_2000: e.coins = 2000; break;
    case CSLFBGRewardTypes::Coins_3000: e.coins = 3000; break;
    case CSLFBGRewardTypes::FreeSpins_2: e.freeSpins = 2; break;
    case CSLFBGRewardTypes::FreeSpins_5: e.freeSpins = 5; break;
    case CSLFBGRewardTypes::FreeSpins_10: e.freeSpins = 10; break;
    case CSLFBGRewardTypes::Multiplier_1: e.multiplier = 1; break;
    case CSLFBGRewardTypes::Multiplier_2: e.multiplier = 2; break;
    case CSLFBGRewardTypes::MillSpins_1: e.millSpins = 1; break;
    case CSLFBGRewardTypes::MillArrow_1: e.millArrows = 1; break;
    case CSLFBGRewardTypes::ExpandWild: e.expandWild = true; break;
    }
    return e;
}
