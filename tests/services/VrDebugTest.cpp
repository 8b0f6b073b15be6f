/*
 * Swaps in a recording engine::Debug sink, then checks the level, text and order of what VrDebug
 * logs.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "services/VrDebug.h"

TEST(VrDebug, WritesThePrefixAndTheMessageAtTheMatchingLevel) {
    std::vector<std::pair<engine::LogLevel, std::string>> got;
    auto previous = engine::Debug::SetSink([&](engine::LogLevel level, const std::string& line) { got.emplace_back(level, line); });
    VrDebug::Log("Retrieved placement: p");
    VrDebug::LogWarning("w");
    // An empty message still gives a line: the prefix with its trailing space.
    VrDebug::LogError("");
    // The lambda refers to the local `got`, so it must be replaced before the test returns.
    engine::Debug::SetSink(std::move(previous));
    const std::vector<std::pair<engine::LogLevel, std::string>> expected{
        {engine::LogLevel::Info, "### [DEBUG]: Retrieved placement: p"},
        {engine::LogLevel::Warning, "### [DEBUG]: w"},
        {engine::LogLevel::Error, "### [DEBUG]: "},
    };
    EXPECT_EQ(got, expected);
}
