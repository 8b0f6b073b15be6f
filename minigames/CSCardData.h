#pragma once
#include <string>
#include <vector>

#include "minigames/CSCardValue.h"

// One card face: its picture (an asset path) and the card it shows.
struct CSCardData {
    std::string sprite;
    CSCardValue value;
};

// The faces of a deck as a two-level table: l0 holds one column per suit, each column's l1 one
// face per rank. (column, row) outside either list throws std::out_of_range.
struct CSCardList2D {
    struct List2D {
        std::vector<CSCardData> l1;
    };
    std::vector<List2D> l0;

    const CSCardData& operator()(int column, int row) const {
        return l0.at(static_cast<std::size_t>(column)).l1.at(static_cast<std::size_t>(row));
    }

    // The 52 faces drawn for the game: "<folder>/<Suit>_<Rank>.svg" ("cards/Heart_Queen.svg"),
    // suits as columns, ranks as rows.
    static CSCardList2D Deck(const std::string& folder = "cards");
    // The card back of the same set: "<folder>/back.svg".
    static std::string Back(const std::string& folder = "cards");
};
