// The simulator's line tables against the game's own evaluator, window by window.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

#include "core/CSFindMatchManager.h"
#include "tools/par/ParMachine.h"
#include "tools/par/ParSim.h"

namespace {

constexpr const char* kMachines[] = {"Zombieland", "LuckyFarm", "SevenSlots"};

// A window of scene-like tiles: each carries the machine's rules, as every CSSymbol does.
struct Tiles {
    struct Tile final : CSSymbolTile {
        const std::array<const CSRule*, par::kKinds>* rules = nullptr;
        const CSRule* RuleOf(CSSymbolType kind) const override { return (*rules)[static_cast<std::size_t>(kind)]; }
    };
    std::array<const CSRule*, par::kKinds> rules{};
    std::array<Tile, par::kCells> tiles{};

    explicit Tiles(const CSMachineData& data) {
        for (const CSSymbolData& d : data.data) rules[static_cast<std::size_t>(d.type)] = &d.rule;
        for (int c = 0; c < par::kColumns; ++c) {
            for (int r = 0; r < par::kRows; ++r) {
                Tile& t = tiles[static_cast<std::size_t>(par::CellIndex(c, r))];
                t.rules = &rules;
                t.cell = CSCell(c, r);
            }
        }
    }
    void Set(const par::Window& w) {
        for (int i = 0; i < par::kCells; ++i) tiles[static_cast<std::size_t>(i)].type = static_cast<CSSymbolType>(w[static_cast<std::size_t>(i)]);
    }
    // The expanding-wild step's outcome: each column with a wild in the window has three wilds.
    void Expand() {
        for (int c = 0; c < par::kColumns; ++c) {
            bool wild = false;
            for (int r = 0; r < par::kRows; ++r) wild |= tiles[static_cast<std::size_t>(par::CellIndex(c, r))].type == CSSymbolType::SymbolWild;
            for (int r = 0; wild && r < par::kRows; ++r) tiles[static_cast<std::size_t>(par::CellIndex(c, r))].type = CSSymbolType::SymbolWild;
        }
    }
    CSCellToSymbol Lookup() {
        return [this](const CSCell& cell) -> CSSymbolTile* { return &tiles[static_cast<std::size_t>(par::CellIndex(cell.column, cell.row))]; };
    }
};

// The machine with its byte lanes 16 and 32 wide (where the processor has them).
std::vector<par::Machine> LaneWidths(const par::Machine& m) {
    std::vector<par::Machine> out(2, m);
    out[0].UseAvx2(false);
    out[1].UseAvx2(true);
    return out;
}

// Compares the game's verdict on the tiles with the tables' and lanes' on `w`; false on the
// first mismatch.
bool Same(const par::Machine& m, const std::vector<par::Machine>& widths, Tiles& tiles, const par::Window& w, bool freeGame,
          std::string& why, const par::Columns* columns = nullptr) {
    auto fail = [&why](std::string problem) {
        if (why.empty()) why = std::move(problem);
    };
    const CSFindMatchManager manager;
    const auto& lines = m.data().lines;
    const CSPaylineList result = manager.GetPayLines(lines, tiles.Lookup(), freeGame);
    std::map<int, float> wins;  // by line number: results hold their own copy of the line
    bool scatterLine = false;
    for (const auto& p : result) {
        if (p->line == nullptr) {
            scatterLine = true;
            if (p->count() != par::Machine::Scatters(w)) fail("scatter pseudo-line has " + std::to_string(p->count()) + " tiles");
        } else {
            wins[p->line->number] = p->win;
        }
    }
    const bool bonus = !freeGame && par::Machine::Scatters(w) >= par::kBonusScatters;
    if (scatterLine != bonus) fail("scatter pseudo-line " + std::string(scatterLine ? "present" : "missing"));
    if (scatterLine && result.front()->line != nullptr) fail("scatter pseudo-line not first");
    const float lineBet = CSFindMatchManager::LineBet(m.data().minBet, m.lineCount());
    float total = 0.0f;
    for (int i = 0; i < m.lineCount(); ++i) {
        const auto it = wins.find(lines[static_cast<std::size_t>(i)].number);
        const float game = it == wins.end() ? 0.0f : it->second;
        if (game != m.LineWin(w, i)) fail("line " + std::to_string(i + 1) + ": game " + std::to_string(game) + ", tables " + std::to_string(m.LineWin(w, i)));
        total += m.LineWin(w, i) * lineBet;
    }
    if (manager.WinAmountForPaylines(result, lineBet) != total) fail("total differs");
    // Every way of adding the lines: the tables, and the byte lanes in 16 and in 32 lanes.
    if (m.LinesWinTables(w) * lineBet != total) fail("line tables' sum differs");
    for (const par::Machine& lanes : widths) {
        if (!lanes.simd()) continue;
        const std::string width = lanes.avx2() ? "32" : "16";
        if (lanes.LinesWinSimd(w) * lineBet != total) fail(width + " lanes' sum differs");
        if (columns && lanes.LinesWinSimd(*columns) * lineBet != total) fail(width + " lanes' sum from the columns differs");
    }
    if (!why.empty()) {
        why += " on window";
        for (int i = 0; i < par::kCells; ++i) {
            why += ' ';
            why += std::to_string(w[static_cast<std::size_t>(i)]);
        }
        why += freeGame ? " (free game)" : "";
    }
    return why.empty();
}

// A million windows per machine: half drawn by the machine's own column samplers (checked
// plain, in a free game and with expanding wilds), half rigged from small alphabets that make
// long lines, wild runs, scatter breaks and kinds without data common.
TEST(ParEvaluation, TablesJudgeEveryWindowAsTheGameDoes) {
    constexpr int kWindows = 500'000;
    const std::uint8_t W = 1, S = 2;
    const std::vector<std::vector<std::uint8_t>> alphabets = {
        {W, 3}, {W, 11}, {W, S, 5}, {W, 3, 4}, {W, S, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {W}, {W, W, W, S}, {12, W, 3},
    };
    for (const char* name : kMachines) {
        SCOPED_TRACE(name);
        const par::Machine m = par::Machine::Load(name, SLOTS_SOURCE_DIR "/assets");
        const std::vector<par::Machine> widths = LaneWidths(m);
        Tiles tiles(m.data());
        par::Rng rng(7, 0);
        std::string why;
        for (int n = 0; n < kWindows && why.empty(); ++n) {
            par::Columns plain{}, expanded{};
            for (int c = 0; c < par::kColumns; ++c) {
                const std::uint64_t u = rng();
                plain[static_cast<std::size_t>(c)] = m.column(c).Draw(u);
                expanded[static_cast<std::size_t>(c)] = m.column(c).Draw(u, true);
            }
            const par::Window w = par::ToWindow(plain);
            tiles.Set(w);
            if (!Same(m, widths, tiles, w, false, why, &plain) || !Same(m, widths, tiles, w, true, why, &plain)) break;
            tiles.Expand();
            Same(m, widths, tiles, par::ToWindow(expanded), true, why, &expanded);
        }
        for (int n = 0; n < kWindows && why.empty(); ++n) {
            const auto& alphabet = alphabets[static_cast<std::size_t>(n) % alphabets.size()];
            par::Window w{};
            for (int i = 0; i < par::kCells; ++i) w[static_cast<std::size_t>(i)] = alphabet[rng.Below(static_cast<std::uint32_t>(alphabet.size()))];
            tiles.Set(w);
            Same(m, widths, tiles, w, n % 2 == 1, why);
        }
        EXPECT_TRUE(why.empty()) << why;
    }
}

// The lanes add pays as 16-bit integers of 2^-8 line bets at the finest: pays they hold are
// judged as the game judges them, from windows drawn as the simulator draws them (8-byte
// buckets into Cells); a pay table they cannot hold exactly (a tenth of a line bet, 2^-9,
// above 65535) leaves the line tables to judge.
TEST(ParEvaluation, LanesTakeOnlyPaysTheyAddExactly) {
    const par::Machine base = par::Machine::Load("Zombieland", SLOTS_SOURCE_DIR "/assets");
    struct Case {
        const char* what;
        float scale, top;  // every pay times `scale`; the wild's five pays `top` when above 0
        bool lanes;
    };
    const Case cases[] = {
        {"whole line bets", 1.0f, 0.0f, true},
        {"halves and quarters", 0.25f, 0.0f, true},
        {"2^-8 at the finest", 1.0f / 256, 0.0f, true},
        {"65535 at the most", 1.0f, 65535.0f, true},
        {"tenths", 0.1f, 0.0f, false},
        {"2^-9", 1.0f / 512, 0.0f, false},
        {"above 65535", 1.0f, 65536.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSMachineData data = base.data();
        for (CSSymbolData& d : data.data) {
            for (float& pay : d.rule.reward) pay *= c.scale;
            if (d.type == CSSymbolType::SymbolWild && c.top > 0.0f) d.rule.reward.back() = c.top;
        }
        const par::Machine m = par::Machine::FromData(data, SLOTS_SOURCE_DIR "/assets");
        if (base.simd()) {
            EXPECT_EQ(m.simd(), c.lanes);
        }
        const std::vector<par::Machine> widths = LaneWidths(m);
        Tiles tiles(m.data());
        par::Rng rng(8, 0);
        std::string why;
        for (int n = 0; n < 20'000 && why.empty(); ++n) {
            par::Cells cells = 0;
            par::Columns columns{};
            for (int col = 0; col < par::kColumns; ++col) {
                const std::uint64_t u = rng();
                const std::uint32_t drawn = m.DrawCells(col, u);
                columns[static_cast<std::size_t>(col)] = m.column(col).Draw(u);
                cells |= static_cast<par::Cells>(drawn & par::kCellKinds) << (12 * col);
                ASSERT_EQ(drawn >> par::kCellScatterShift, columns[static_cast<std::size_t>(col)] >> 24);
            }
            const par::Window w = par::ToWindow(columns);
            ASSERT_EQ(par::ToWindow(cells), w);
            tiles.Set(w);
            // Tenths add up differently in another order: there the game's sum and the tables'
            // may differ in the last bit, as they always could.
            if (c.lanes) Same(m, widths, tiles, w, false, why, &columns);
            for (const par::Machine& lanes : widths) {
                if (why.empty() && lanes.LinesWin(cells) != lanes.LinesWinTables(w)) why = "the sum from the cells differs";
            }
        }
        EXPECT_TRUE(why.empty()) << why;
    }
}

// The lines of the evaluator's own cases, on line 1 (the middle row) of each machine.
TEST(ParEvaluation, LineCasesOfTheEvaluator) {
    struct Case {
        const char* cells;  // W wild, S scatter, A = Symbol_5, B = Symbol_3
        int kind, count;
    };
    const Case cases[] = {
        {"AAABA", 5, 3}, {"WWAAB", 5, 4}, {"AWWWW", 5, 5}, {"WWWWW", 1, 5}, {"WSAAA", 1, 1}, {"SAAAA", 0, 0}, {"BAAAA", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        std::array<std::uint8_t, par::kColumns> kinds{};
        for (int i = 0; i < par::kColumns; ++i) {
            const char ch = c.cells[i];
            kinds[static_cast<std::size_t>(i)] = ch == 'W' ? 1 : ch == 'S' ? 2 : ch == 'A' ? 5 : 3;
        }
        const par::LineResult r = par::WalkLine(kinds);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.count, c.count);
    }
}

// The samplers draw each column outcome with its exact chance (the weights multiplied out per
// cell, to the 2^-32 grain of the buckets), carry its scatter count, and draw the same outcome
// with every wild grown over the column for the expanding-wild free game.
TEST(ParEvaluation, ColumnSamplersMatchTheWeights) {
    auto grow = [](std::uint32_t packed) {
        par::Window w{};
        std::memcpy(&w[0], &packed, 4);
        const par::Window g = par::Machine::Expanded(w);
        std::uint32_t out = packed & 0xFF000000u;
        for (int r = 0; r < par::kRows; ++r) out |= static_cast<std::uint32_t>(g[static_cast<std::size_t>(r)]) << (8 * r);
        return out;
    };
    for (const char* name : kMachines) {
        SCOPED_TRACE(name);
        const par::Machine m = par::Machine::Load(name, SLOTS_SOURCE_DIR "/assets");
        for (int c = 0; c < par::kColumns; ++c) {
            const par::ColumnTable& t = m.column(c);
            const auto& odds = m.cellOdds(c);
            std::map<std::uint32_t, double> drawn;
            const double bucket = 1.0 / static_cast<double>(t.buckets.size());
            for (std::size_t i = 0; i < t.buckets.size(); ++i) {
                const par::ColumnTable::Bucket& b = t.buckets[i];
                drawn[b.own] += bucket * (b.threshold / 4294967296.0);
                drawn[b.other] += bucket * (1.0 - b.threshold / 4294967296.0);
                const par::ColumnTable::Bucket& g = t.grownBuckets[i];
                EXPECT_EQ(g.threshold, b.threshold);
                EXPECT_EQ(g.own, grow(b.own));
                EXPECT_EQ(g.other, grow(b.other));
            }
            double sum = 0.0;
            for (std::size_t i = 0; i < t.packed.size(); ++i) {
                const std::uint32_t k = t.packed[i];
                const double p = odds[k & 0xFF] * odds[(k >> 8) & 0xFF] * odds[(k >> 16) & 0xFF];
                const std::uint32_t scatters = ((k & 0xFF) == 2) + (((k >> 8) & 0xFF) == 2) + (((k >> 16) & 0xFF) == 2);
                EXPECT_EQ(k >> 24, scatters);
                EXPECT_NEAR(t.probability[i], p, 1e-15);
                EXPECT_NEAR(drawn[k], p, 1e-9);
                sum += t.probability[i];
            }
            EXPECT_NEAR(sum, 1.0, 1e-12);
        }
    }
}

// One weighted draw per cell: weights over their reel's enabled sum; a SymbolNone entry hands
// its share to the next entry enabled on the reel.
TEST(ParEvaluation, CellOddsFollowTheWeightedDraw) {
    // Zombieland's layout with weights of its own: no wild on the first reel.
    CSMachineData base = par::Machine::Load("Zombieland", SLOTS_SOURCE_DIR "/assets").data();
    const float weights[] = {8, 3.5f, 20, 19, 17, 15, 12, 10, 8, 6, 4};
    ASSERT_EQ(base.percents.size(), std::size(weights));
    for (std::size_t i = 0; i < base.percents.size(); ++i) base.percents[i].percent = weights[i];
    ASSERT_EQ(base.percents[0].type, CSSymbolType::SymbolWild);
    base.symbolEnabled.l0[0].l1[0] = false;
    const par::Machine zl = par::Machine::FromData(base, SLOTS_SOURCE_DIR "/assets");
    CSMachineData data = zl.data();
    data.percents.insert(data.percents.begin(), CSSymbolPercent{10.0f, CSSymbolType::SymbolNone});
    data.symbolEnabled.l0.insert(data.symbolEnabled.l0.begin(), CS2DBoolArray::L2D{{true, true, true, true, true}});
    const par::Machine none = par::Machine::FromData(data, SLOTS_SOURCE_DIR "/assets");
    struct Case {
        const par::Machine* machine;
        int column;
        CSSymbolType kind;
        double chance;
    };
    const Case cases[] = {
        {&zl, 0, CSSymbolType::SymbolWild, 0.0},            // no wild on the first reel
        {&zl, 0, CSSymbolType::Symbol_3, 20.0 / 114.5},
        {&zl, 1, CSSymbolType::Symbol_3, 20.0 / 122.5},
        {&zl, 2, CSSymbolType::SymbolScatter, 3.5 / 122.5},
        {&none, 1, CSSymbolType::SymbolWild, 18.0 / 132.5},  // the SymbolNone entry's share goes to the wild
        {&none, 0, CSSymbolType::SymbolScatter, 13.5 / 124.5},  // ... or, where wilds are off, to the scatter
        {&none, 0, CSSymbolType::SymbolNone, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.kind)) + " on reel " + std::to_string(c.column));
        EXPECT_NEAR(c.machine->cellOdds(c.column)[static_cast<std::size_t>(c.kind)], c.chance, 1e-12);
    }
}

}  // namespace
