#pragma once
#include <string>
#include <vector>

#include "core/CSCell.h"

// One payline of a machine: its 1-based number, the overlay picture drawn across the reels
// while it is shown (asset path under assets/), and its cells in evaluation order, left to right.
struct CSLine {
    int number = 0;
    std::string sprite;
    std::vector<CSCell> line;

    int count() const { return static_cast<int>(line.size()); }
    // Throws std::out_of_range for a position outside the list.
    CSCell& operator[](int index) { return line.at(static_cast<std::size_t>(index)); }
    const CSCell& operator[](int index) const { return line.at(static_cast<std::size_t>(index)); }
};
