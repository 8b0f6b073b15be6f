#pragma once
#include "core/CSCell.h"
#include "core/CSRule.h"
#include "core/CSSymbolType.h"

// What payline evaluation reads from a reel tile: its current kind, its grid position and the
// machine's pay rules, which every tile carries. The scene tile CSSymbol derives from it.
class CSSymbolTile {
public:
    CSSymbolType type = CSSymbolType::SymbolNone;
    CSCell cell;

    virtual ~CSSymbolTile() = default;

    // The pay rule of `kind` in this tile's symbol data, or nullptr when it has no data for it.
    virtual const CSRule* RuleOf(CSSymbolType kind) const = 0;

protected:
    CSSymbolTile() = default;
    CSSymbolTile(const CSSymbolTile&) = default;
    CSSymbolTile& operator=(const CSSymbolTile&) = default;
};
