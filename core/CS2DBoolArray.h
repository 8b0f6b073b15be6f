#pragma once
#include <vector>

// A table of booleans in two levels. As the reels' enablement table, the outer index is the
// position of an entry in the weight list and the inner one the reel column.
struct CS2DBoolArray {
    struct L2D {
        std::vector<bool> l1;

        // Throws std::out_of_range outside the array.
        std::vector<bool>::reference operator[](int i) { return l1.at(static_cast<std::size_t>(i)); }
        bool operator[](int i) const { return l1.at(static_cast<std::size_t>(i)); }
    };

    std::vector<L2D> l0;

    // Element r of row c; throws std::out_of_range when either index is outside its array.
    std::vector<bool>::reference operator()(int c, int r) { return l0.at(static_cast<std::size_t>(c))[r]; }
    bool operator()(int c, int r) const { return l0.at(static_cast<std::size_t>(c))[r]; }
};
