#pragma once
#include "core/CSCell.h"
#include "core/CSRule.h"
#include "core/CSSymbolType.h"
#include "platform/engine/Ref.h"

// What payline evaluation reads from a reel tile: its current kind, its grid position and the
// machine's pay rules, which every tile carries. The scene tile CSSymbol derives from it.
// Evaluated paylines hold tiles by weak reference (engine::Ref<CSSymbolTile>), so a win shown
// across frames never reaches a tile that was destroyed meanwhile.
class CSSymbolTile : public engine::Lifetime {
public:
    CSSymbolType type = CSSymbolType::SymbolNone;
    CSCell cell;

    ~CSSymbolTile() override = default;

    // The pay rule of `kind` in this tile's symbol data, or nullptr when it has no data for it.
    virtual const CSRule* RuleOf(CSSymbolType kind) const = 0;

protected:
    CSSymbolTile() = default;
    CSSymbolTile(const CSSymbolTile&) = default;
    CSSymbolTile& operator=(const CSSymbolTile&) = default;
};
