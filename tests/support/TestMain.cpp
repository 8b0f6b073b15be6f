#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/engine/Random.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Random::Seed(12345);  // tests that draw without a scripted source stay repeatable
    // The game keeps rasterised pictures in the user's cache folder: this run and the game
    // processes it starts get a folder of their own, removed at the end.
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("slots-test-cache-" + std::to_string(getpid()));
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
    return result;
}
