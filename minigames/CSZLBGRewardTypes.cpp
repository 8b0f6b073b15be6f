/*
 * One table ties each reward type to its name and effect, and the lookups scan it in either
 * direction. Unknown input gives an empty view, nullopt or an all-zero effect instead of an error.
 */
#include "minigames/CSZLBGRewardTypes.h"

#include <array>
#include <utility>

namespace {

struct Entry {
    CSZLBGRewardTypes type;
    std::string_view name;
    CSZLBGRewardEffect effect;
};

// The effect columns are coins, free spins and multiplier, so FreeSpins_5 (value 4) gives {0, 5,
// 0}. An enumerator without a row here is treated as unknown.
constexpr std::array<Entry, 8> kTable{{
    {CSZLBGRewardTypes::Coins_500, "Coins_500", {500, 0, 0}},
    {CSZLBGRewardTypes::Coins_1000, "Coins_1000", {1000, 0, 0}},
    {CSZLBGRewardTypes::Coins_2000, "Coins_2000", {2000, 0, 0}},
    {CSZLBGRewardTypes::FreeSpins_3, "FreeSpins_3", {0, 3, 0}},
    {CSZLBGRewardTypes::FreeSpins_5, "FreeSpins_5", {0, 5, 0}},
    {CSZLBGRewardTypes::FreeSpins_8, "FreeSpins_8", {0, 8, 0}},
    {CSZLBGRewardTypes::Multiplier_1, "Multiplier_1", {0, 0, 1}},
    {CSZLBGRewardTypes::Multiplier_2, "Multiplier_2", {0, 0, 2}},
}};

// Compares the type field rather than indexing by value, so row order does not matter.
const Entry* Find(CSZLBGRewardTypes type) {
    for (const Entry& e : kTable)
        if (e.type == type) return &e;
    return nullptr;
}

}  // namespace

std::string_view ToString(CSZLBGRewardTypes type) {
    const Entry* e = Find(type);
    return e ? e->name : std::string_view{};
}

std::optional<CSZLBGRewardTypes> CSZLBGRewardTypesFromName(std::string_view name) {
    for (const Entry& e : kTable)
        if (e.name == name) return e.type;
    return std::nullopt;
}

CSZLBGRewardEffect EffectOf(CSZLBGRewardTypes type) {
    const Entry* e = Find(type);
    return e ? e->effect : CSZLBGRewardEffect{};
}
