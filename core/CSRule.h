#pragma once
#include <vector>

// The pay rule of one kind: reward[k] pays a line of k + 1 matching symbols, in multiples of
// the line bet.
struct CSRule {
    std::vector<float> reward;
    // Kept with the data; evaluation lets a wild match every kind but the scatter regardless.
    bool substitutesForWild = true;

    // 0 for no match or no rewards; a list shorter than the match pays its last entry.
    float Win(int matchCount) const;
};
