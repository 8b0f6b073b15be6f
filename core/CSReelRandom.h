#pragma once
#include <vector>

#include "core/CS2DBoolArray.h"
#include "core/CSSymbolPercent.h"
#include "core/CSSymbolType.h"

// The source of the kinds one reel shows. Built once from the machine's weight list and the
// entries enabled for the reel's column; draws allocate nothing.
class CSReelRandom {
public:
    // Keeps, in order, the entries of `percents` whose row of `enabled` is true at `column`.
    // Throws std::out_of_range when the table has no row or cell for an entry.
    CSReelRandom(const std::vector<CSSymbolPercent>& percents, const CS2DBoolArray& enabled, int column);

    // Weighted draw: r uniform in [0, total], then the first entry at which the running
    // remainder reaches 0 or below. SymbolNone entries pass their share to the next entry;
    // SymbolNone comes out only when no entry is left (empty reel, or rounding at the top).
    CSSymbolType SmartRandomSymbol() const;
    // Uniform draw over the reel's entries, weights ignored; SymbolNone for a reel with none.
    CSSymbolType RandomSymbol() const;
    // Uniform draw over every kind except SymbolNone, whatever the reel allows.
    static CSSymbolType TrueRandom();
    // Logs "<kind>: <count>" for `count` weighted draws, kinds in order of first appearance.
    void Test(int count) const;

    const std::vector<CSSymbolPercent>& symbols() const { return _symbols; }
    float totalChance() const { return _totalChance; }

private:
    std::vector<CSSymbolPercent> _symbols;
    float _totalChance = 0.0f;
};
