/*
 * Checks how a reel picks symbol kinds, by feeding it chosen random values and comparing both the
 * kind drawn and the range requested. Each case builds a reel from weighted entries and a table of
 * which entries count on which column, then puts a scripted source in place of the engine's
 * generator for the scope of the test. Values must be queued before the draws that use them, in
 * the same order. Weighted draws consume floats and uniform draws consume ints, so a draw of the
 * wrong sort finds nothing queued for it.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/CSReelRandom.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

using K = CSSymbolType;

// Hands out queued values and remembers the ranges asked for.
class ScriptedRandom final : public engine::RandomSource {
public:
    std::deque<float> floats;
    std::deque<int> ints;
    // Starting at -1 keeps a range that was never requested distinct from a recorded lower bound
    // of 0.
    float lastMin = -1, lastMax = -1;
    int lastIntMin = -1, lastIntMax = -1;

    float Range(float min, float max) override {
        lastMin = min;
        lastMax = max;
        // The queue must hold a value here, because front() on an empty deque is undefined; tests
        // queue one float per weighted draw.
        const float v = floats.front();
        floats.pop_front();
        return v;
    }
    int Range(int min, int max) override {
        lastIntMin = min;
        lastIntMax = max;
        const int v = ints.front();
        ints.pop_front();
        return v;
    }
};

// Every entry enabled on all five reels.
CS2DBoolArray AllEnabled(std::size_t entries) {
    CS2DBoolArray t;
    // Rows follow the order of the entry list and the five flags are the reels, so a cell is
    // addressed as (entry, reel).
    t.l0.assign(entries, CS2DBoolArray::L2D{std::vector<bool>(5, true)});
    return t;
}

TEST(CSReelRandom, WeightedDrawBoundaries) {
    // Running sums decide each case: weights 5, 0, 5 give upper edges 5, 5, 10, so 5.0 stops at
    // the first entry while 5.001 passes both fives and lands on Symbol_5. A value beyond the last
    // edge, such as 2.5 against a total of 2, matches no entry and gives SymbolNone.
    const struct {
        const char* name;
        std::vector<CSSymbolPercent> entries;
        float r;
        K expected;
    } cases[] = {
        {"zero takes the first entry", {{5, K::Symbol_3}, {0, K::Symbol_4}, {5, K::Symbol_5}}, 0.0f, K::Symbol_3},
        {"boundary goes to the earlier entry", {{5, K::Symbol_3}, {0, K::Symbol_4}, {5, K::Symbol_5}}, 5.0f, K::Symbol_3},
        {"zero-weight entry is skipped", {{5, K::Symbol_3}, {0, K::Symbol_4}, {5, K::Symbol_5}}, 5.001f, K::Symbol_5},
        {"top of the range", {{5, K::Symbol_3}, {0, K::Symbol_4}, {5, K::Symbol_5}}, 10.0f, K::Symbol_5},
        {"none entry passes on its share", {{10, K::SymbolNone}, {10, K::Symbol_6}}, 0.0f, K::Symbol_6},
        {"none entry, its upper edge", {{10, K::SymbolNone}, {10, K::Symbol_6}}, 10.0f, K::Symbol_6},
        {"none entry, next entry's share", {{10, K::SymbolNone}, {10, K::Symbol_6}}, 15.0f, K::Symbol_6},
        {"last none entry yields none", {{10, K::Symbol_6}, {10, K::SymbolNone}}, 12.0f, K::SymbolNone},
        {"only a zero weight", {{0, K::Symbol_7}}, 0.0f, K::Symbol_7},
        {"rounding past the total", {{1, K::Symbol_3}, {1, K::Symbol_4}}, 2.5f, K::SymbolNone},
        {"kind listed twice, first entry", {{3, K::Symbol_8}, {1, K::Symbol_8}, {4, K::Symbol_9}}, 3.0f, K::Symbol_8},
        {"kind listed twice, second entry", {{3, K::Symbol_8}, {1, K::Symbol_8}, {4, K::Symbol_9}}, 3.5f, K::Symbol_8},
        {"after a twice-listed kind", {{3, K::Symbol_8}, {1, K::Symbol_8}, {4, K::Symbol_9}}, 4.25f, K::Symbol_9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CSReelRandom reel(c.entries, AllEnabled(c.entries.size()), 0);
        ScriptedRandom rng;
        engine::ScopedRandomSource scope(rng);
        rng.floats = {c.r};
        EXPECT_EQ(reel.SmartRandomSymbol(), c.expected);
        // The expected total includes SymbolNone and zero-weight entries, since they still take
        // part in the range. These small whole weights add up exactly, so exact float comparison
        // works.
        float total = 0;
        for (const auto& e : c.entries) total += e.percent;
        EXPECT_EQ(rng.lastMin, 0.0f);
        EXPECT_EQ(rng.lastMax, total);  // the closed range [0, total]
    }
}

TEST(CSReelRandom, KeepsOnlyTheEntriesEnabledForItsColumn) {
    const std::vector<CSSymbolPercent> entries = {{2, K::SymbolWild}, {3, K::Symbol_3}, {4, K::Symbol_4}};
    CS2DBoolArray table = AllEnabled(3);
    table(0, 2) = false;  // no wild on reel 2
    table(2, 0) = false;

    const CSReelRandom reel2(entries, table, 2);
    // Dropping the wild leaves weights 3 + 4 = 7 here; reel 0 loses Symbol_4 instead and keeps 2 +
    // 3 = 5.
    ASSERT_EQ(reel2.symbols().size(), 2u);
    EXPECT_EQ(reel2.symbols()[0].type, K::Symbol_3);
    EXPECT_EQ(reel2.totalChance(), 7.0f);
    const CSReelRandom reel0(entries, table, 0);
    EXPECT_EQ(reel0.totalChance(), 5.0f);

    ScriptedRandom rng;
    engine::ScopedRandomSource scope(rng);
    // Both ends of each reel's range, in call order: 0 and 7 for reel 2, then 0 and 5 for reel 0.
    rng.floats = {0.0f, 7.0f, 0.0f, 5.0f};
    EXPECT_EQ(reel2.SmartRandomSymbol(), K::Symbol_3);
    EXPECT_EQ(reel2.SmartRandomSymbol(), K::Symbol_4);
    EXPECT_EQ(reel0.SmartRandomSymbol(), K::SymbolWild);
    EXPECT_EQ(reel0.SmartRandomSymbol(), K::Symbol_3);

    // Every reel draws only its own kinds, also through the real generator.
    engine::Random::SetSource(nullptr);
    // The outcome doesn't depend on luck: the wild is not among reel 2's entries, so no generated
    // value can produce it.
    for (int i = 0; i < 500; ++i) {
        EXPECT_NE(reel2.SmartRandomSymbol(), K::SymbolWild);
        EXPECT_NE(reel2.RandomSymbol(), K::SymbolWild);
    }
    engine::Random::SetSource(&rng);
}

TEST(CSReelRandom, UniformDrawIgnoresWeights) {
    const std::vector<CSSymbolPercent> entries = {{3, K::Symbol_8}, {1, K::Symbol_8}, {100, K::Symbol_9}};
    const CSReelRandom reel(entries, AllEnabled(3), 4);
    ScriptedRandom rng;
    engine::ScopedRandomSource scope(rng);
    // These are positions in the entry list, so Symbol_8 holds two of the three despite Symbol_9's
    // weight of 100.
    rng.ints = {0, 1, 2};
    EXPECT_EQ(reel.RandomSymbol(), K::Symbol_8);
    EXPECT_EQ(rng.lastIntMin, 0);
    EXPECT_EQ(rng.lastIntMax, 3);  // the half-open range [0, entries)
    EXPECT_EQ(reel.RandomSymbol(), K::Symbol_8);
    EXPECT_EQ(reel.RandomSymbol(), K::Symbol_9);

    // TrueRandom is static and uses no reel's entries: the integer drawn is the kind's own value,
    // from 1 up to but excluding kCSSymbolTypeCount.
    rng.ints = {1, 13};
    EXPECT_EQ(CSReelRandom::TrueRandom(), K::SymbolWild);
    EXPECT_EQ(rng.lastIntMin, 1);
    EXPECT_EQ(rng.lastIntMax, kCSSymbolTypeCount);
    EXPECT_EQ(CSReelRandom::TrueRandom(), K::Symbol_13);
}

TEST(CSReelRandom, EmptyReelDrawsNothing) {
    const std::vector<CSSymbolPercent> entries = {{5, K::Symbol_3}};
    CS2DBoolArray table = AllEnabled(1);
    // Disabling the sole entry on reel 1 leaves that reel with no entries and a total of 0.
    table(0, 1) = false;
    const CSReelRandom reel(entries, table, 1);
    ScriptedRandom rng;  // nothing queued: the uniform draw must not ask
    engine::ScopedRandomSource scope(rng);
    rng.floats = {0.0f};
    EXPECT_EQ(reel.SmartRandomSymbol(), K::SymbolNone);
    EXPECT_EQ(reel.RandomSymbol(), K::SymbolNone);

    // A table without a row for an entry is an authoring fault, not a silent skip.
    EXPECT_THROW(CSReelRandom(entries, CS2DBoolArray{}, 0), std::out_of_range);
}

TEST(CSReelRandom, TestLogsCountsInOrderOfFirstAppearance) {
    const std::vector<CSSymbolPercent> entries = {{1, K::Symbol_3}, {1, K::SymbolWild}, {1, K::Symbol_11}};
    const CSReelRandom reel(entries, AllEnabled(3), 0);
    ScriptedRandom rng;
    engine::ScopedRandomSource scope(rng);
    // With edges at 1, 2 and 3 these draw Symbol_11, SymbolWild, Symbol_11, Symbol_3, Symbol_11,
    // so the log order differs from the entry order.
    rng.floats = {3.0f, 1.5f, 3.0f, 0.5f, 2.5f};
    engine::LogCapture log;
    reel.Test(5);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Symbol_11: 3", "SymbolWild: 1", "Symbol_3: 1"}));
}

}  // namespace
