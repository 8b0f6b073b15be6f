/*
 * Checks the limits of both range forms, first with the extreme bit patterns and then over many
 * draws, and that a seed makes the shared sequence repeatable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

#include "platform/engine/Random.h"

using engine::Random;

TEST(RandomTest, FloatRangeIsClosedAndIntRangeHalfOpen) {
    EXPECT_EQ(Random::FloatFromBits(0u, 2.0f, 5.0f), 2.0f);
    EXPECT_EQ(Random::FloatFromBits(std::numeric_limits<std::uint32_t>::max(), 2.0f, 5.0f), 5.0f);
    EXPECT_EQ(Random::IntFromBits(0u, 3, 7), 3);
    // The upper bound 7 is excluded, so the largest bits give 6.
    EXPECT_EQ(Random::IntFromBits(std::numeric_limits<std::uint32_t>::max(), 3, 7), 6);

    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        ints.insert(v);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // With 2000 draws over four values, missing one by chance is practically impossible.
    EXPECT_EQ(ints.size(), 4u);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty int range answers its lower bound";
}

TEST(RandomTest, SeedRepeatsTheSequence) {
    Random::Seed(7);
    const float a = Random::value();
    const int b = Random::Range(0, 1000);
    Random::Seed(7);
    // The draws are repeated in the same order, since each one advances the sequence.
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}
