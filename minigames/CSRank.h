#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The thirteen ranks, in ascending order of value: a deal compares them as integers.
enum class CSRank : std::int32_t {
    Two = 0, Three, Four, Five, Six, Seven, Eight, Nine, Ten, Jack, Queen, King, Ace
};

inline constexpr int kCSRankCount = 13;

// "Two", "Three", ..., "Ace"
std::string_view ToString(CSRank rank);
// The rank named exactly so, or none.
std::optional<CSRank> CSRankFromName(std::string_view name);
