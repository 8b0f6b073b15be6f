// Evaluating a stopped 5 x 3 grid: the twenty paylines of a machine plus the scatter count.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <map>
#include <string_view>

#include "core/CSFindMatchManager.h"
#include "core/CSMachineData.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";

// Rules by kind value, shared by every tile as a scene tile shares its machine's data.
using RuleTable = std::array<const CSRule*, kCSSymbolTypeCount>;

struct BenchTile final : CSSymbolTile {
    const RuleTable* rules = nullptr;
    const CSRule* RuleOf(CSSymbolType kind) const override { return (*rules)[static_cast<std::size_t>(kind)]; }
};

struct Grid {
    CSMachineData machine;
    RuleTable rules{};
    std::array<BenchTile, 15> tiles{};

    // Rows top first; W wild, S scatter, digits 3 ... 9 and a/b for Symbol_10/Symbol_11.
    Grid(std::string_view top, std::string_view middle, std::string_view bottom)
        : machine(CSMachineData::Load(CSMachineData::PathFor(kAssets, "Zombieland"))) {
        for (const CSSymbolData& d : machine.data) rules[static_cast<std::size_t>(d.type)] = &d.rule;
        const std::string_view rows[3] = {bottom, middle, top};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 5; ++c) {
                BenchTile& t = tiles[static_cast<std::size_t>(r * 5 + c)];
                t.rules = &rules;
                t.cell = CSCell(c, r);
                const char ch = rows[r][static_cast<std::size_t>(c)];
                t.type = ch == 'W' ? CSSymbolType::SymbolWild
                         : ch == 'S' ? CSSymbolType::SymbolScatter
                         : ch == 'a' ? CSSymbolType::Symbol_10
                         : ch == 'b' ? CSSymbolType::Symbol_11
                                     : static_cast<CSSymbolType>(ch - '0');
            }
        }
    }
    CSCellToSymbol Lookup() {
        return [this](const CSCell& cell) -> CSSymbolTile* {
            return &tiles[static_cast<std::size_t>(cell.row * 5 + cell.column)];
        };
    }
};

void Evaluate(benchmark::State& state, Grid& grid, bool freeGame) {
    const CSFindMatchManager manager;
    const CSCellToSymbol lookup = grid.Lookup();
    std::size_t results = 0;
    for (auto _ : state) {
        CSPaylineList lines = manager.GetPayLines(grid.machine.lines, lookup, freeGame);
        results = lines.size();
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["results"] = static_cast<double>(results);
}

// Nothing wins and two scatters show: the common spin.
void BM_FindMatch_NoWin(benchmark::State& state) {
    Grid grid("3S45a", "67893", "b4S56");
    Evaluate(state, grid, false);
}

// A few short wins, the usual winning spin.
void BM_FindMatch_FewWins(benchmark::State& state) {
    Grid grid("33345", "3367a", "b4556");
    Evaluate(state, grid, false);
}

// Several winning lines (wilds included) and three scatters, so the bonus pseudo-line is made.
void BM_FindMatch_WinsAndBonus(benchmark::State& state) {
    Grid grid("33W3S", "3W338", "S7W3S");
    Evaluate(state, grid, false);
}

// The same grid during a free game: scatters are not looked at.
void BM_FindMatch_WinsFreeGame(benchmark::State& state) {
    Grid grid("33W3S", "3W338", "S7W3S");
    Evaluate(state, grid, true);
}

}  // namespace

BENCHMARK(BM_FindMatch_NoWin);
BENCHMARK(BM_FindMatch_FewWins);
BENCHMARK(BM_FindMatch_WinsAndBonus);
BENCHMARK(BM_FindMatch_WinsFreeGame);
