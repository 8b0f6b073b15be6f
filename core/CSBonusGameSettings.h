#pragma once
#include <cstdint>

// What the LuckyFarm mill bonus starts with: mill spins, extra arrows and free spins.
struct CSLFBonusGameSettings {
    std::int32_t spins = 0;
    std::int32_t arrows = 0;
    std::int32_t freeSpins = 0;

    constexpr bool operator==(const CSLFBonusGameSettings&) const = default;
};

// What the SevenSlots bonus grants at once: free spins, coins and the free game's multiplier.
struct CSCSBonusGameSettings {
    std::int32_t freeSpins = 0;
    float coins = 0.0f;
    std::int32_t multiplier = 0;

    static constexpr CSCSBonusGameSettings Zero() { return {}; }
    constexpr bool operator==(const CSCSBonusGameSettings&) const = default;
};
