#pragma once
#include <map>
#include <vector>

#include "core/CSCell.h"
#include "core/CSRule.h"
#include "core/CSSymbolData.h"
#include "core/CSSymbolPercent.h"
#include "core/CSSymbolTile.h"
#include "core/CSSymbolType.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// One reel tile: shows the picture of its current kind and carries the machine's symbol data,
// so that payline evaluation can read the pay rules from any tile. The tile template also
// carries the reels' weight list.
class CSSymbol : public engine::Cloneable<CSSymbol>, public CSSymbolTile {
public:
    std::vector<CSSymbolData> data;
    // Data of the current kind: an entry of `dictionaryData`, none before the first kind.
    const CSSymbolData* curr = nullptr;
    std::map<CSSymbolType, CSSymbolData> dictionaryData;
    CSSymbolData wildExpand;
    CSSymbolData wildExpandStay;
    // The grown wild that covers this tile, or none.
    engine::Ref<CSSymbol> replacement;
    std::vector<CSSymbolPercent> percents;

    // Finds the picture and the rectangle and indexes `data` by kind.
    void Awake() override;

    // Stores the cell, moves the tile to `position` (in its reel) and shows `kind`.
    void StartWith(CSSymbolType kind, CSCell cell_, engine::Vec2 position);
    // Shows a kind: its picture at the picture's native size, pivot centred, no replacement.
    // SymbolNone clears the picture and keeps the kind as it was. A kind that `data` lacks is
    // logged as an error and leaves the tile unchanged.
    void SetType(CSSymbolType kind);
    // The pay rule of the current kind.
    const CSRule& Rule() const;

    const CSRule* RuleOf(CSSymbolType kind) const override;

    engine::Image* image() const { return _image.get(); }
    engine::RectTransform* rect() const { return _rect.get(); }

private:
    void Index();

    engine::Ref<engine::Image> _image;
    int _animationId = 0;
    engine::Ref<engine::RectTransform> _rect;
    float _totalChance = 0.0f;
};
