/*
 * Collects a line's run of matching tiles one AddSymbol call at a time, then prices it through the
 * rule that the first tile's data holds for the settled kind.
 */
#include "core/CSPayline.h"

#include <algorithm>

namespace {
// Lives for the whole program, because GetRule hands out a reference to it.
const CSRule kNoRule{};
}  // namespace

bool CSPayline::Contains(const CSSymbolTile* tile) const {
    return std::find(symbols.begin(), symbols.end(), tile) != symbols.end();
}

bool CSPayline::AddSymbol(CSSymbolTile* tile) {
    if (tile == nullptr || tile->type == CSSymbolType::SymbolScatter) return false;
    if (Contains(tile)) return true;
    // For wild, wild, X the type stays wild for two tiles and then becomes X, with a count of 3.
    if (symbols.empty() || type == CSSymbolType::SymbolWild) type = tile->type;
    if (type != tile->type && tile->type != CSSymbolType::SymbolWild) return false;
    symbols.push_back(tile);
    return true;
}

bool CSPayline::isWin() {
    if (type == CSSymbolType::SymbolNone) return false;
    win = GetRule().Win(count());
    return win > 0.0f;
}

const CSRule& CSPayline::GetRule() const {
    const CSSymbolTile* first = symbols.empty() ? nullptr : symbols.front().get();
    if (first == nullptr) return kNoRule;
    const CSRule* rule = first->RuleOf(type);
    return rule != nullptr ? *rule : kNoRule;
}

bool CSScatterPlayLine::AddSymbol(CSSymbolTile* tile) {
    if (tile != nullptr && tile->type == CSSymbolType::SymbolScatter && !Contains(tile)) symbols.push_back(tile);
    return true;
}
