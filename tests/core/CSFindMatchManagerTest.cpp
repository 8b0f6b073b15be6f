/*
 * Checks how paylines and scatters are found on a grid of five columns and three rows, and how
 * their wins are paid. The tests lay out a FakeGrid from three strings, top row first, and give
 * the manager a lookup from cell to tile together with the lines to judge. GetPayLines returns the
 * winning lines in the order given, with a scatter entry in front when its last argument is false
 * and enough scatters show. WinAmountForPaylines then multiplies the summed wins by the line bet.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "FakeTiles.h"
#include "core/CSFindMatchManager.h"

namespace {

using K = CSSymbolType;

// A = Symbol_3, B = Symbol_4; every count from 1 pays so that the match length is visible.
const std::map<K, CSRule> kRules = {
    {K::SymbolWild, {{1, 2, 50, 200, 1000}}},
    {K::Symbol_3, {{0.5f, 1, 5, 20, 100}}},
    {K::Symbol_4, {{0.25f, 2, 10, 40, 200}}},
    {K::Symbol_5, {{}}},  // pays nothing at any length
};

CSLine Row(int number, int row) {
    CSLine line;
    line.number = number;
    for (int c = 0; c < 5; ++c) line.line.emplace_back(c, row);
    return line;
}

const CSFindMatchManager kManager;

TEST(CSFindMatchManager, LineWalks) {
    // A walk starts at the left and ends at the first tile that does not fit. In WWAAB the wilds
    // join the A run for 4 tiles; in WSAAA the scatter stops the walk after one wild, which still
    // pays because these rules reward a single match.
    const struct {
        const char* middle;
        bool wins;
        K kind;
        int count;
    } cases[] = {
        {"AAABA", true, K::Symbol_3, 3},
        {"WWAAB", true, K::Symbol_3, 4},
        {"AWWWW", true, K::Symbol_3, 5},
        {"WWWWW", true, K::SymbolWild, 5},
        {"WSAAA", true, K::SymbolWild, 1},
        {"SAAAA", false, K::SymbolNone, 0},
        {"BAAAA", true, K::Symbol_4, 1},
        {"WWWBW", true, K::Symbol_4, 5},
        {"CCCCC", false, K::Symbol_5, 5},  // a kind with no rewards never wins
        {".....", false, K::SymbolNone, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.middle);
        FakeGrid grid(kRules, "DDEDE", c.middle, "EDDED");
        const std::vector<CSLine> lines = {Row(1, 1)};

        // The walk is first done by hand with AddSymbol, then GetPayLines must reach the same kind
        // and count. The count can be 5 without a win, as in CCCCC, and then no payline comes
        // back.
        CSPayline walked;
        for (const CSCell& cell : lines[0].line) {
            if (!walked.AddSymbol(grid.At(cell))) break;
        }
        EXPECT_EQ(walked.type, c.kind);
        EXPECT_EQ(walked.count(), c.count);
        EXPECT_EQ(walked.isWin(), c.wins);

        const CSPaylineList result = kManager.GetPayLines(lines, grid.Lookup(), false);
        ASSERT_EQ(result.size(), c.wins ? 1u : 0u);
        if (c.wins) {
            ASSERT_NE(result[0]->line, nullptr);
            EXPECT_EQ(result[0]->line->number, lines[0].number);
            EXPECT_EQ(result[0]->line->line, lines[0].line);
            EXPECT_EQ(result[0]->type, c.kind);
            ASSERT_EQ(result[0]->count(), c.count);
            EXPECT_EQ(result[0]->win, kRules.at(c.kind).Win(c.count));
            for (int i = 0; i < c.count; ++i) EXPECT_EQ(result[0]->symbols[static_cast<std::size_t>(i)]->cell, CSCell(i, 1));
        }
    }
}

TEST(CSFindMatchManager, LineListingACellTwiceCountsTheTileOnce) {
    FakeGrid grid(kRules, "BBBBB", "AAAAA", "BBBBB");
    CSLine line;
    line.number = 1;
    // Four entries but three tiles: the repeated (0, 1) neither adds to the count nor ends the
    // walk.
    line.line = {{0, 1}, {0, 1}, {1, 1}, {2, 1}};
    const CSPaylineList result = kManager.GetPayLines({line}, grid.Lookup(), true);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]->count(), 3);
}

TEST(CSFindMatchManager, WinningLinesKeepTheirOrderAndAnyLengthWorks) {
    FakeGrid grid(kRules, "BBBDE", "AAAAA", "EDBBB");
    CSLine shortLine;  // two cells only
    shortLine.number = 4;
    shortLine.line = {{0, 2}, {1, 2}};
    const std::vector<CSLine> lines = {Row(1, 0), Row(2, 2), Row(3, 1), shortLine};
    const CSPaylineList result = kManager.GetPayLines(lines, grid.Lookup(), false);
    // Row 0 starts with a kind that has no rule: no win.
    ASSERT_EQ(result.size(), 3u);
    const struct {
        int number, count;
        float win;
    } expected[] = {{2, 3, 10}, {3, 5, 100}, {4, 2, 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(result[i]->line->number, expected[i].number);
        EXPECT_EQ(result[i]->count(), expected[i].count);
        EXPECT_EQ(result[i]->win, expected[i].win);
    }
    // (10 + 100 + 2) x 3 = 336.
    EXPECT_EQ(kManager.WinAmountForPaylines(result, 3.0f), 336.0f);
}

TEST(CSFindMatchManager, ScattersComeFirstOutsideFreeGamesOnly) {
    const std::vector<CSLine> lines = {Row(1, 1), Row(2, 2), Row(3, 0)};
    {
        // Three scatters on no common line, plus one winning line.
        FakeGrid grid(kRules, "DSDED", "AAADE", "EDSDS");
        const CSPaylineList result = kManager.GetPayLines(lines, grid.Lookup(), false);
        ASSERT_EQ(result.size(), 2u);
        auto* scatter = dynamic_cast<CSScatterPlayLine*>(result[0].get());
        ASSERT_NE(scatter, nullptr);
        EXPECT_EQ(scatter->type, K::SymbolScatter);
        // A scatter entry has a null line and a win of 0, so code that goes through the result has
        // to test line before using it.
        EXPECT_EQ(scatter->line, nullptr);
        EXPECT_EQ(scatter->win, 0.0f);
        EXPECT_FALSE(scatter->runned);
        ASSERT_EQ(scatter->count(), 3);
        // Row by row from the bottom, left to right.
        EXPECT_EQ(scatter->symbols[0]->cell, CSCell(2, 0));
        EXPECT_EQ(scatter->symbols[1]->cell, CSCell(4, 0));
        EXPECT_EQ(scatter->symbols[2]->cell, CSCell(1, 2));
        ASSERT_NE(result[1]->line, nullptr);
        EXPECT_EQ(result[1]->line->number, lines[0].number);

        // With the free game flag on, the same grid gives just the line win.
        EXPECT_EQ(kManager.GetPayLines(lines, grid.Lookup(), true).size(), 1u);
    }
    {
        // Two scatters and no win: nothing at all.
        FakeGrid grid(kRules, "DSDED", "EDEDE", "DEDES");
        EXPECT_TRUE(kManager.GetPayLines(lines, grid.Lookup(), false).empty());
        // Fewer than three scatters give null, not an entry with a short list.
        EXPECT_EQ(kManager.CheckScatter(grid.Lookup()), nullptr);
    }
    {
        // Five scatters during a free game start nothing and pay nothing.
        FakeGrid grid(kRules, "SDSDS", "EDEDE", "DSDSE");
        EXPECT_TRUE(kManager.GetPayLines(lines, grid.Lookup(), true).empty());
        // CheckScatter takes no free game flag and still reports the five; leaving them out is up
        // to GetPayLines.
        const auto scatter = kManager.CheckScatter(grid.Lookup());
        ASSERT_NE(scatter, nullptr);
        EXPECT_EQ(scatter->count(), 5);
    }
}

TEST(CSFindMatchManager, ScatterTilesCountOnceEvenWhenTheLookupRepeatsThem) {
    FakeGrid grid(kRules, "DDDDD", "DDDDD", "SSDDD");
    FakeTile* first = grid.At({0, 0});
    // Every scatter cell answers with the same tile: three cells, one tile.
    CSCellToSymbol lookup = [&](const CSCell& cell) -> CSSymbolTile* {
        if (cell == CSCell(4, 2)) return first;
        return grid.At(cell);
    };
    // (0, 0) and (4, 2) answer with one tile and (1, 0) with its own, so the three scatter cells
    // hold two distinct tiles, one short of a bonus.
    EXPECT_EQ(kManager.CheckScatter(lookup), nullptr);
}

TEST(CSFindMatchManager, PayoutUsesTheWholeNumberLineBet) {
    // The line bet is the total divided by the lines with the fraction dropped: 39 over 20 is 1
    // and 19 over 20 is 0. Zero lines give 0 instead of a division by zero.
    const struct {
        int totalBet;
        int lines;
        float lineBet;
    } bets[] = {{200, 20, 10}, {25, 20, 1}, {19, 20, 0}, {39, 20, 1}, {100, 0, 0}};
    for (const auto& b : bets) {
        EXPECT_EQ(CSFindMatchManager::LineBet(b.totalBet, b.lines), b.lineBet) << b.totalBet << " over " << b.lines;
    }

    CSPaylineList paylines;
    for (float win : {5.0f, 2.0f}) {
        auto p = std::make_shared<CSPayline>();
        p->win = win;
        paylines.push_back(p);
    }
    paylines.insert(paylines.begin(), std::make_shared<CSScatterPlayLine>());
    // (5 + 2) x 10 = 70; the scatter entry in front adds 0. At a total bet of 19 the line bet is
    // 0, and so is the payout.
    EXPECT_EQ(kManager.WinAmountForPaylines(paylines, CSFindMatchManager::LineBet(200, 20)), 70.0f);
    EXPECT_EQ(kManager.WinAmountForPaylines(paylines, CSFindMatchManager::LineBet(19, 20)), 0.0f);
    EXPECT_EQ(kManager.WinAmountForPaylines({}, 10.0f), 0.0f);
}

}  // namespace
