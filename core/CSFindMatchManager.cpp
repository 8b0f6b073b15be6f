#include "core/CSFindMatchManager.h"

CSPaylineList CSFindMatchManager::GetPayLines(const std::vector<CSLine>& lines, const CSCellToSymbol& symbolToCell,
                                              bool freeGame) const {
    CSPaylineList result;
    // Every line is walked on one scratch line that keeps its storage; only winners are copied
    // out, so a losing spin allocates nothing.
    CSPayline probe;
    probe.symbols.reserve(kColumns);
    for (const CSLine& line : lines) {
        probe.type = CSSymbolType::SymbolNone;
        probe.symbols.clear();
        probe.win = 0.0f;
        for (const CSCell& cell : line.line) {
            if (!probe.AddSymbol(symbolToCell(cell))) break;
        }
        if (probe.isWin()) {
            if (result.empty()) result.reserve(lines.size() + 1);  // room for the scatter line too
            result.push_back(std::make_shared<CSPayline>(probe));
            result.back()->line = std::make_shared<const CSLine>(line);
        }
    }
    if (!freeGame) {
        if (auto scatter = CheckScatter(symbolToCell)) result.insert(result.begin(), std::move(scatter));
    }
    return result;
}

std::shared_ptr<CSScatterPlayLine> CSFindMatchManager::CheckScatter(const CSCellToSymbol& symbolToCell) const {
    // Count first: most spins show fewer than three scatters and need no pseudo-line at all.
    int seen = 0;
    for (int row = 0; row < kVisibleRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const CSSymbolTile* tile = symbolToCell(CSCell(column, row));
            if (tile != nullptr && tile->type == CSSymbolType::SymbolScatter) ++seen;
        }
    }
    if (seen < kBonusScatters) return nullptr;

    auto scatter = std::make_shared<CSScatterPlayLine>();
    for (int row = 0; row < kVisibleRows; ++row) {
        for (int column = 0; column < kColumns; ++column) scatter->AddSymbol(symbolToCell(CSCell(column, row)));
    }
    // A lookup may hand out one tile for two cells; each tile counts once.
    if (scatter->count() < kBonusScatters) return nullptr;
    return scatter;
}

float CSFindMatchManager::WinAmountForPaylines(const CSPaylineList& paylines, float lineBet) const {
    float total = 0.0f;
    for (const auto& payline : paylines) total += payline->win * lineBet;
    return total;
}

float CSFindMatchManager::LineBet(std::int32_t totalBet, int lineCount) {
    if (lineCount <= 0) return 0.0f;
    return static_cast<float>(totalBet / lineCount);
}
