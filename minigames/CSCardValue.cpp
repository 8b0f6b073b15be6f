/*
 * Converts suits and ranks to names and back through two arrays indexed by the enum value, and
 * draws random cards. The arrays must keep the order of the enums; the names also form the picture
 * paths of the card faces, so renaming one changes which file is loaded.
 */
#include "minigames/CSCardValue.h"

#include <array>

#include "platform/engine/Random.h"

namespace {

constexpr std::array<std::string_view, kCSSuitCount> kSuitNames{"Club", "Diamond", "Heart", "Spade"};
constexpr std::array<std::string_view, kCSRankCount> kRankNames{"Two",  "Three", "Four", "Five",  "Six",
                                                                "Seven", "Eight", "Nine", "Ten",   "Jack",
                                                                "Queen", "King",  "Ace"};

}  // namespace

std::string_view ToString(CSSuit suit) {
    const auto i = static_cast<std::size_t>(suit);
    // A value outside the enum gives an empty name; a negative one becomes a huge unsigned index
    // and fails the same test.
    return i < kSuitNames.size() ? kSuitNames[i] : std::string_view{};
}

std::optional<CSSuit> CSSuitFromName(std::string_view name) {
    for (std::size_t i = 0; i < kSuitNames.size(); ++i)
        if (kSuitNames[i] == name) return static_cast<CSSuit>(i);
    return std::nullopt;
}

std::string_view ToString(CSRank rank) {
    const auto i = static_cast<std::size_t>(rank);
    return i < kRankNames.size() ? kRankNames[i] : std::string_view{};
}

std::optional<CSRank> CSRankFromName(std::string_view name) {
    for (std::size_t i = 0; i < kRankNames.size(); ++i)
        if (kRankNames[i] == name) return static_cast<CSRank>(i);
    return std::nullopt;
}

CSCardValue CSCardValue::random() {
    CSCardValue value;
    // The upper bound of Range is exclusive, so the count itself is never drawn.
    value.suit = static_cast<CSSuit>(engine::Random::Range(0, kCSSuitCount));
    value.rank = static_cast<CSRank>(engine::Random::Range(0, kCSRankCount));
    return value;
}

std::string CSCardValue::ToString() const {
    // The leading :: is needed: inside this member the plain name finds only the member ToString,
    // which takes no argument.
    std::string text(::ToString(suit));
    text += ", ";
    text += ::ToString(rank);
    return text;
}
