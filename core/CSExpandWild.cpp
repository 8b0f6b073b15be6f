/*
 * Expands at most one wild per column in stages: slide to the top row, grow, then mark the column
 * as wild. The stages are chained by delayed calls on this object, and CheckExpandWild starts all
 * columns together and schedules one callback after the longest wait. Reel slots and cells are
 * exchanged before the slide begins, so lookups already see the new order while the tiles are
 * still moving.
 */
#include "core/CSExpandWild.h"

#include <algorithm>

#include "core/CSReel.h"
#include "core/CSReels.h"
#include "economy/CSGameManager.h"
#include "economy/CSUtilities.h"
#include "platform/engine/Tween.h"

void CSExpandWild::Awake() { _reels = GetComponent<CSReels>(); }

void CSExpandWild::CheckExpandWild(std::function<void()> callback) {
    const bool on = CSGameManager::instance && CSGameManager::instance->expandWild;
    const std::vector<CSSymbol*> wilds = on ? GetWilds() : std::vector<CSSymbol*>{};
    // With nothing to expand the callback runs at once, inside this call.
    if (wilds.empty()) {
        if (callback) callback();
        return;
    }
    float wait = 0.0f;
    for (CSSymbol* wild : wilds) {
        const float d = SwapMove(wild);
        // Zero means no slide is needed or possible, so the wild grows where it is.
        if (d <= 0.0f) {
            ExpandWild(wild);
        } else {
            const engine::Ref<CSExpandWild> self(this);
            const engine::Ref<CSSymbol> tile(wild);
            engine::Tweens::delayedCall(gameObject(), d, [self, tile] {
                if (self && tile) self->ExpandWild(tile.get());
            });
        }
        // Allows one second after each slide: slides of 0 and 0.4 seconds give 1.0 and 1.4, and
        // the callback waits 1.4.
        wait = std::max(wait, d + 1.0f);
    }
    engine::Tweens::delayedCall(gameObject(), wait, std::move(callback));
}

std::vector<CSSymbol*> CSExpandWild::GetWilds() const {
    std::vector<CSSymbol*> wilds;
    if (!_reels) return wilds;
    for (int column = 0; column < CSReels::kColumns; ++column)
        for (int row = CSReels::kRows - 1; row >= 0; --row) {
            CSSymbol* tile = _reels->CellToSymbol({column, row});
            if (tile && tile->type == CSSymbolType::SymbolWild) {
                wilds.push_back(tile);
                break;
            }
        }
    return wilds;
}

float CSExpandWild::SwapMove(CSSymbol* wild) {
    if (!wild || !_reels || wild->cell.row == CSReels::kRows - 1) return 0.0f;
    CSSymbol* other = _reels->CellToSymbol({wild->cell.column, CSReels::kRows - 1});
    if (!other) return 0.0f;
    wild->gameObject()->SetAsLastSibling();
    return SwapSymbols(wild, other, kSwapSpeed);
}

float CSExpandWild::SwapSymbols(CSSymbol* s1, CSSymbol* s2, float speed) {
    CSReel* reel1 = _reels ? _reels->reels[static_cast<std::size_t>(s1->cell.column)].get() : nullptr;
    CSReel* reel2 = _reels ? _reels->reels[static_cast<std::size_t>(s2->cell.column)].get() : nullptr;
    if (reel1 && reel2) {
        // The slots are written while the cells still hold the old rows. With the cells swapped
        // first, each tile would be put back where it was.
        reel1->Set(s1->cell.row, s2);
        reel2->Set(s2->cell.row, s1);
    }
    std::swap(s1->cell, s2->cell);
    // Both places are read before either tween starts, so each tile heads for the other's starting
    // point.
    const engine::Vec2 p1 = s1->gameObject()->position();
    const engine::Vec2 p2 = s2->gameObject()->position();
    const float d = CSUtilities::CalculateDuration(p1, p2, speed);
    engine::Tweens::move(s1->gameObject(), p2, d);
    engine::Tweens::move(s2->gameObject(), p1, d);
    return d;
}

void CSExpandWild::ExpandWild(CSSymbol* wild) {
    const float d = wild->SetExpand();
    if (wild->rect()) wild->rect()->set_pivot({0.5f, 2.0f / 3.0f});
    const engine::Ref<CSExpandWild> self(this);
    const engine::Ref<CSSymbol> tile(wild);
    // The column turns wild at 70 percent of the growth, before it ends. The references cover the
    // case that either object is gone by then.
    engine::Tweens::delayedCall(gameObject(), d * 0.7f, [self, tile] {
        if (self && tile) self->SetReelsWild(tile.get());
    });
}

void CSExpandWild::SetReelsWild(CSSymbol* wild) {
    if (!_reels) return;
    for (int row = 0; row < CSReels::kRows; ++row) {
        CSSymbol* tile = _reels->CellToSymbol({wild->cell.column, row});
        if (!tile) continue;
        tile->type = CSSymbolType::SymbolWild;
        // The loop includes the wild's own row, so its replacement points to itself.
        tile->replacement = wild;
    }
}
