#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/CSCell.h"
#include "core/CSLine.h"
#include "core/CSPayline.h"
#include "core/CSSymbolTile.h"
#include "platform/engine/Object.h"
#include "platform/engine/SingleInstance.h"

// Looks up the tile now standing at a grid position (nullptr: no tile there).
using CSCellToSymbol = std::function<CSSymbolTile*(const CSCell&)>;

// Judges a stopped grid: which paylines win and whether enough scatters show for a bonus.
// It keeps no state; one instance lives for the whole process.
class CSFindMatchManager : public engine::Component {
public:
    static inline engine::SingleInstance<CSFindMatchManager> instance;

    void Awake() override { instance.Claim(this); }

    static constexpr int kColumns = 5;
    static constexpr int kVisibleRows = 3;
    static constexpr int kBonusScatters = 3;

    // The winning lines of `lines`, in their order. Outside a free game, three or more
    // scatters in the window put the scatter pseudo-line first. Each result carries a copy of
    // its entry of `lines`.
    CSPaylineList GetPayLines(const std::vector<CSLine>& lines, const CSCellToSymbol& symbolToCell,
                              bool freeGame) const;

    // The scatters of rows 0 ... 2, row by row from the bottom and left to right within a row;
    // none when fewer than three show.
    std::shared_ptr<CSScatterPlayLine> CheckScatter(const CSCellToSymbol& symbolToCell) const;

    // Sum of win x line bet over the list; the scatter pseudo-line adds 0.
    float WinAmountForPaylines(const CSPaylineList& paylines, float lineBet) const;

    // The bet on one line: the total bet divided by the number of lines in whole numbers (the
    // remainder is dropped), as a float. 0 when there are no lines.
    static float LineBet(std::int32_t totalBet, int lineCount);
};
