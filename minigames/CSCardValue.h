#pragma once
#include <cstdint>
#include <string>

#include "minigames/CSRank.h"
#include "minigames/CSSuit.h"

// One playing card: a suit and a rank, copied by value.
struct CSCardValue {
    CSSuit suit = CSSuit::Club;
    CSRank rank = CSRank::Two;

    std::int32_t rankIndex() const { return static_cast<std::int32_t>(rank); }
    std::int32_t suitIndex() const { return static_cast<std::int32_t>(suit); }

    // A card with a uniformly drawn suit and a uniformly drawn rank.
    static CSCardValue random();

    bool Equals(const CSCardValue& other) const { return suit == other.suit && rank == other.rank; }
    bool operator==(const CSCardValue& other) const { return Equals(other); }
    bool operator!=(const CSCardValue& other) const { return !Equals(other); }

    // "Heart, Queen"
    std::string ToString() const;
};
