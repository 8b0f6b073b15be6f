/*
 * Pins down the small value types of the slot game: the pay rule, grid cell, line of cells, flag
 * table, symbol names and a wrapping list cursor. The tests build their values directly, without
 * assets or an engine, and look at results at and beyond the ends of the valid range. Indexes out
 * of range throw in the line and the flag table, while the pay rule and the cursor map them to a
 * defined value.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/CS2DBoolArray.h"
#include "core/CSCell.h"
#include "core/CSLine.h"
#include "core/CSListNavigation.h"
#include "core/CSRule.h"
#include "core/CSSymbolPercent.h"
#include "core/CSSymbolType.h"

namespace {

// CSCell's product accepts this local type, so it needs no more from a vector than x, y and z.
struct Vec3 {
    float x, y, z;
};

TEST(CSRule, WinPaysTheEntryOfTheMatchCountAndTheLastOneBeyond) {
    // A count of n reads entry n - 1: 3 matches pay 5. Counts of zero or less pay nothing, and 7
    // falls back to the fifth entry, 100.
    const CSRule rule{{0, 0, 5, 20, 100}};
    const struct {
        int matchCount;
        float win;
    } cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 5}, {4, 20}, {5, 100}, {7, 100}};
    for (const auto& c : cases) EXPECT_EQ(rule.Win(c.matchCount), c.win) << "match count " << c.matchCount;

    const CSRule empty{};
    for (int n : {-1, 0, 1, 3, 5, 9}) EXPECT_EQ(empty.Win(n), 0.0f) << n;
    EXPECT_TRUE(empty.substitutesForWild);
}

TEST(CSCell, ArithmeticNeighboursAndFactories) {
    EXPECT_EQ(CSCell::Up() + CSCell::Right(), CSCell::One());
    // Left is (-1, 0) and Down is (0, -1), so the difference is (-1, 1): rows grow upwards.
    EXPECT_EQ(CSCell::Left() - CSCell::Down(), CSCell(-1, 1));
    EXPECT_EQ(CSCell(2, 1).NextRow(), CSCell(2, 2));
    EXPECT_EQ(CSCell(2, 1).PreviousRow(), CSCell(2, 0));
    EXPECT_EQ(CSCell(2, 1).NextColumn(), CSCell(3, 1));
    EXPECT_EQ(CSCell(2, 1).PreviousColumn(), CSCell(1, 1));
    EXPECT_EQ(CSCell::Zero(), CSCell(0, 0));
    EXPECT_TRUE(CSCell(3, 2).Equals(CSCell(3, 2)));
    EXPECT_NE(CSCell(3, 2), CSCell(2, 3));
    EXPECT_FALSE(CSCell(0, 1).Equals(CSCell(0, 2)));

    // The column scales x (10 x 2 = 20) and the row scales y (20 x 3 = 60); a cell has no depth,
    // so z becomes 0.
    const Vec3 scaled = Vec3{10, 20, 30} * CSCell(2, 3);
    EXPECT_EQ(scaled.x, 20.0f);
    EXPECT_EQ(scaled.y, 60.0f);
    EXPECT_EQ(scaled.z, 0.0f);
}

TEST(SlotTypes, TextForms) {
    EXPECT_EQ(CSCell(0, 2).ToString(), "0, 2");
    EXPECT_EQ(CSCell(-1, 13).ToString(), "-1, 13");
    EXPECT_EQ((CSSymbolPercent{7.0f, CSSymbolType::SymbolWild}).ToString(), "7, SymbolWild");
    EXPECT_EQ((CSSymbolPercent{12.5f, CSSymbolType::Symbol_13}).ToString(), "12.5, Symbol_13");
    EXPECT_EQ((CSSymbolPercent{0.1f, CSSymbolType::SymbolNone}).ToString(), "0.1, SymbolNone");
}

TEST(CSSymbolType, NamesRoundTripForEveryMember) {
    // The cast relies on the kinds being numbered from 0 without gaps up to kCSSymbolTypeCount.
    for (int v = 0; v < kCSSymbolTypeCount; ++v) {
        const auto type = static_cast<CSSymbolType>(v);
        EXPECT_EQ(CSSymbolTypeFromName(ToString(type)), type) << v;
    }
    EXPECT_EQ(ToString(CSSymbolType::Symbol_10), "Symbol_10");
    EXPECT_FALSE(CSSymbolTypeFromName("Symbol_14").has_value());
    // Names are matched with their case.
    EXPECT_FALSE(CSSymbolTypeFromName("symbolwild").has_value());
}

TEST(CSLine, CountAndIndexer) {
    CSLine line;
    EXPECT_EQ(line.count(), 0);
    EXPECT_THROW(line[0], std::out_of_range);

    line.line = {{0, 1}, {1, 2}, {2, 1}};
    EXPECT_EQ(line.count(), 3);
    // The indexer hands back a reference, so a cell can be replaced in place.
    line[1] = CSCell(1, 0);
    EXPECT_EQ(line[1], CSCell(1, 0));
    EXPECT_THROW(line[3], std::out_of_range);
    EXPECT_THROW(line[-1], std::out_of_range);
}

TEST(CS2DBoolArray, IndexerReadsAndWritesAndRejectsOutsideCells) {
    CS2DBoolArray table;
    table.l0 = {{{true, false, true}}, {{false, false, true}}};
    EXPECT_TRUE(table(0, 2));
    EXPECT_FALSE(table(1, 0));
    table(1, 0) = true;
    EXPECT_TRUE(table(1, 0));
    EXPECT_TRUE(table.l0[1][0]);
    EXPECT_THROW(table(2, 0), std::out_of_range);
    EXPECT_THROW(table(0, 3), std::out_of_range);
    EXPECT_THROW(table(-1, 0), std::out_of_range);
}

TEST(CSListNavigation, CursorWrapsBothWays) {
    CSListNavigation<std::string> list(std::vector<std::string>{"a", "b", "c"});
    EXPECT_EQ(list.Current(), "a");
    EXPECT_EQ(list.Previous(), "c");
    EXPECT_EQ(list.Next(), "a");
    EXPECT_EQ(list.Next(), "b");
    EXPECT_EQ(list.Next(), "c");
    EXPECT_EQ(list.Next(), "a");
    // An index past the end goes to the first entry, not to 7 mod 3 = 1; one below zero goes to
    // the last.
    list.set_idx(7);
    EXPECT_EQ(list.idx(), 0);
    list.set_idx(-4);
    EXPECT_EQ(list.idx(), 2);

    // The lower bound test is against 0, whatever `min` is.
    EXPECT_EQ(CSListNavigation<int>::CSInfinScrollValue(1, 2, 5), 1);
    EXPECT_EQ(CSListNavigation<int>::CSInfinScrollValue(-1, 2, 5), 5);
    EXPECT_EQ(CSListNavigation<int>::CSInfinScrollValue(6, 2, 5), 2);
}

}  // namespace
