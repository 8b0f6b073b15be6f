#include <gtest/gtest.h>

#include "platform/engine/Random.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Random::Seed(12345);  // tests that draw without a scripted source stay repeatable
    return RUN_ALL_TESTS();
}
