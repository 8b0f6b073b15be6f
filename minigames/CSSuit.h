#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The four suits of a card. Suits never decide a gamble deal; they pick the face.
enum class CSSuit : std::int32_t { Club = 0, Diamond = 1, Heart = 2, Spade = 3 };

inline constexpr int kCSSuitCount = 4;

// "Club", "Diamond", ...
std::string_view ToString(CSSuit suit);
// The suit named exactly so, or none.
std::optional<CSSuit> CSSuitFromName(std::string_view name);
