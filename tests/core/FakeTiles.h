#pragma once
#include <array>
#include <map>
#include <string_view>

#include "core/CSCell.h"
#include "core/CSFindMatchManager.h"
#include "core/CSRule.h"
#include "core/CSSymbolTile.h"

// A tile with a fixed kind that reads rules from a shared table.
struct FakeTile final : CSSymbolTile {
    const std::map<CSSymbolType, CSRule>* rules = nullptr;
    const CSRule* RuleOf(CSSymbolType kind) const override {
        const auto it = rules->find(kind);
        return it == rules->end() ? nullptr : &it->second;
    }
};

// A stopped 5 x 3 window, written as three strings of five letters, top row first:
// W wild, S scatter, A ... I the kinds Symbol_3 ... Symbol_11, '.' SymbolNone.
class FakeGrid {
public:
    FakeGrid(const std::map<CSSymbolType, CSRule>& rules, std::string_view top, std::string_view middle,
             std::string_view bottom) {
        const std::string_view rows[3] = {bottom, middle, top};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 5; ++c) {
                FakeTile& t = tiles_[static_cast<std::size_t>(r * 5 + c)];
                t.rules = &rules;
                t.cell = CSCell(c, r);
                t.type = KindOf(rows[r][static_cast<std::size_t>(c)]);
            }
        }
    }

    static CSSymbolType KindOf(char letter) {
        switch (letter) {
            case 'W': return CSSymbolType::SymbolWild;
            case 'S': return CSSymbolType::SymbolScatter;
            case '.': return CSSymbolType::SymbolNone;
            default: return static_cast<CSSymbolType>(3 + (letter - 'A'));
        }
    }

    FakeTile* At(const CSCell& cell) {
        if (cell.column < 0 || cell.column > 4 || cell.row < 0 || cell.row > 2) return nullptr;
        return &tiles_[static_cast<std::size_t>(cell.row * 5 + cell.column)];
    }
    CSCellToSymbol Lookup() {
        return [this](const CSCell& cell) -> CSSymbolTile* { return At(cell); };
    }

private:
    std::array<FakeTile, 15> tiles_{};
};
