/*
 * Checks the celebration table for large wins, both the shipped JSON and documents built in place.
 * A CSBigWinData is loaded or parsed, then asked for the celebration tier of a win, or for the
 * sound of a win too small for one. Both answers depend on the win measured in bets, and edge
 * inputs such as a zero bet and infinity are included. The rejection test feeds broken documents
 * to the parser and compares the file and field carried by the CSMachineDataError it throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "core/CSBigWinData.h"
#include "core/CSMachineData.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(SLOTS_SOURCE_DIR) / "assets";

CSBigWinData Shipped() { return CSBigWinData::Load(CSBigWinData::PathFor(kAssets)); }

}  // namespace

// The shipped steps: BIG from 10 bets, MEGA from 25, EPIC from 50, counting 2, 4 and 6 s.
TEST(CSBigWinData, TheWinPicksTheHighestTierItReaches) {
    // Steps are inclusive: 240 at a bet of 24 is exactly 10 bets and reaches BIG, while 239.9 is
    // about 9.996 bets and reaches nothing. A zero bet, a NaN win and an infinite win get no tier
    // either.
    const CSBigWinData data = Shipped();
    const struct {
        float win, bet;
        const char* tier;  // nullptr: no celebration
    } cases[] = {
        {9.99f, 1.0f, nullptr},      {10.0f, 1.0f, "BIG"},     {999.0f, 100.0f, nullptr},
        {1000.0f, 100.0f, "BIG"},    {2499.0f, 100.0f, "BIG"}, {2500.0f, 100.0f, "MEGA"},
        {4999.0f, 100.0f, "MEGA"},   {5000.0f, 100.0f, "EPIC"}, {1e9f, 100.0f, "EPIC"},
        {240.0f, 24.0f, "BIG"},      {239.9f, 24.0f, nullptr},  {0.0f, 100.0f, nullptr},
        {500.0f, 0.0f, nullptr},     {std::numeric_limits<float>::quiet_NaN(), 1.0f, nullptr},
        {std::numeric_limits<float>::infinity(), 1.0f, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.win) + " at a bet of " + std::to_string(c.bet));
        const CSBigWinTier* tier = data.TierFor(c.win, c.bet);
        if (!c.tier) {
            // The message is streamed only when the check fails, and then tier is not null, so its
            // name can be read.
            EXPECT_EQ(tier, nullptr) << tier->name;
        } else {
            ASSERT_NE(tier, nullptr);
            EXPECT_EQ(tier->name, c.tier);
        }
    }
    // The size is asserted first because the checks after it index the three tiers.
    ASSERT_EQ(data.tiers.size(), 3u);
    EXPECT_EQ(data.tiers[0].seconds, 2.0f);
    EXPECT_EQ(data.tiers[1].seconds, 4.0f);
    EXPECT_EQ(data.tiers[2].seconds, 6.0f);
}

// Below a celebration the win's size picks its sound: small under 2 bets, medium under 5,
// large up to the first tier.
TEST(CSBigWinData, TheWinSoundGrowsWithTheWin) {
    const CSBigWinData data = Shipped();
    const struct {
        float win, bet;
        const char* sound;
    } cases[] = {
        {0.5f, 100.0f, "Win_1"},  {199.0f, 100.0f, "Win_1"}, {200.0f, 100.0f, "Win_2"}, {499.0f, 100.0f, "Win_2"},
        {500.0f, 100.0f, "Win_3"}, {999.0f, 100.0f, "Win_3"}, {48.0f, 24.0f, "Win_2"},   {120.0f, 24.0f, "Win_3"},
        {10.0f, 0.0f, "Win_1"},   {std::numeric_limits<float>::infinity(), 1.0f, "Win_1"},
    };
    // 48 at a bet of 24 is exactly 2 bets and already takes the medium sound; 120 is 5 bets and
    // takes the large one. A zero bet or an infinite win falls back to the small sound.
    for (const auto& c : cases)
        EXPECT_EQ(data.WinSoundFor(c.win, c.bet), c.sound) << c.win << " at a bet of " << c.bet;
    // A file without the steps plays the small sound for every win.
    const CSBigWinData plain = CSBigWinData::Parse(
        R"({"tiers": [{"name": "BIG", "multiple": 10, "seconds": 2}, {"name": "MEGA", "multiple": 25, "seconds": 4},
                      {"name": "EPIC", "multiple": 50, "seconds": 6}]})",
        "big_wins.json");
    // 900 at 100 is 9 bets: Win_3 under the shipped steps, Win_1 here because the document has no
    // win_sounds.
    EXPECT_EQ(plain.WinSoundFor(900.0f, 100.0f), "Win_1");
}

TEST(CSBigWinData, RejectsBadStepsNamingTheField) {
    const std::string big = R"({"name": "BIG", "multiple": 10, "seconds": 2})";
    const std::string mega = R"({"name": "MEGA", "multiple": 25, "seconds": 4})";
    const std::string epic = R"({"name": "EPIC", "multiple": 50, "seconds": 6})";
    // The order is left to the caller, so passing mega first yields a document whose tiers[0].name
    // is wrong. The win_sounds cases insert their text at index 1, just after the opening brace,
    // which is why it ends in a comma.
    const auto doc = [](const std::string& a, const std::string& b, const std::string& c) {
        return R"({"tiers": [)" + a + "," + b + "," + c + "]}";
    };
    const struct {
        std::string json;
        // Path of the field the error must name; empty for text that is not valid JSON, where no
        // field can be given.
        const char* field;
    } cases[] = {
        {"{}", "tiers"},
        {R"({"tiers": {}})", "tiers"},
        {R"({"tiers": [)" + big + "," + mega + "]}", "tiers"},
        {doc(mega, big, epic), "tiers[0].name"},
        {doc(big, R"({"multiple": 25, "seconds": 4})", epic), "tiers[1].name"},
        {doc(big, R"({"name": "MEGA", "multiple": "25", "seconds": 4})", epic), "tiers[1].multiple"},
        {doc(big, R"({"name": "MEGA", "multiple": 10, "seconds": 4})", epic), "tiers[1].multiple"},
        {doc(R"({"name": "BIG", "multiple": 0.5, "seconds": 2})", mega, epic), "tiers[0].multiple"},
        {doc(big, mega, R"({"name": "EPIC", "multiple": 50, "seconds": 0})"), "tiers[2].seconds"},
        {doc(big, mega, R"({"name": "EPIC", "multiple": 50, "seconds": 600})"), "tiers[2].seconds"},
        {doc(big, mega, R"({"name": "EPIC", "multiple": 50})"), "tiers[2].seconds"},
        {"[1, 2", ""},
        {doc(big, mega, epic).insert(1, R"("win_sounds": [], )"), "win_sounds"},
        {doc(big, mega, epic).insert(1, R"("win_sounds": [{"sound": "Win_1", "multiple": 1}], )"), "win_sounds[0].multiple"},
        {doc(big, mega, epic).insert(1, R"("win_sounds": [{"sound": "Win_2", "multiple": 0}], )"), "win_sounds[0].sound"},
        {doc(big, mega, epic).insert(1, R"("win_sounds": [{"sound": "Win_1", "multiple": 0}, {"sound": "Win_2", "multiple": 12}], )"),
         "win_sounds[1].multiple"},
        {doc(big, mega, epic).insert(1, R"("win_sounds": [{"sound": "Win_1", "multiple": 0}, {"sound": "Win_2", "multiple": 3},
                                                           {"sound": "Win_3", "multiple": 3}], )"),
         "win_sounds[2].multiple"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A plain EXPECT_THROW would not reach the exception's file and field. ADD_FAILURE does
        // not end the test, so later rows still run.
        try {
            CSBigWinData::Parse(c.json, "big_wins.json");
            ADD_FAILURE() << "accepted";
        } catch (const CSMachineDataError& e) {
            EXPECT_EQ(e.file(), "big_wins.json");
            EXPECT_EQ(e.field(), c.field) << e.what();
        }
    }
    EXPECT_THROW(CSBigWinData::Load("/nonexistent/big_wins.json"), CSMachineDataError);
}
