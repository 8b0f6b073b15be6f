/*
 * Checks the lobby data loader from both sides: the shipped JSON must load with plausible values,
 * and broken JSON written to a temporary file must raise a LobbyDataError whose text names the
 * file and the fault.
 */
#include "app/scenes/LobbyData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/SlotsProcess.h"

namespace {

// The authored file: seven growing day tiles, seven wheel markers.
TEST(LobbyData, TheAuthoredRewardsLoad) {
    const app::LobbyData data = app::LobbyData::Load(std::string(SLOTS_SOURCE_DIR) + "/assets/lobby/lobby.json");
    // Fatal on purpose: with an empty list the loop below would run zero times and pass.
    ASSERT_EQ(data.dailyRewards.size(), 7u);
    for (std::size_t i = 1; i < data.dailyRewards.size(); ++i) EXPECT_GT(data.dailyRewards[i], data.dailyRewards[i - 1]);
    EXPECT_GT(data.presentCoins, 0.0f);
    EXPECT_EQ(data.wheelDays.size(), 7u);
    EXPECT_GT(data.wheelDuration, 0.0f);
}

// A bad file names itself and the field at fault.
TEST(LobbyData, ABadFileNamesTheFileAndTheField) {
    // Has no outer braces, so a case can put its own dailyRewards in front; wrapped alone, it
    // lacks just that field.
    const std::string good = R"("presentCoins": 1000, "wheel": {"rotate": 5, "duration": 5.0, "days": ["D1"]})";
    struct Case {
        std::string text;
        // Matched as a substring of the error text; indexes count from zero, so -5 in [1000, -5]
        // is dailyRewards[1].
        std::string field;
    };
    const Case cases[] = {
        {"{" + good + "}", "\"dailyRewards\" is missing"},
        {R"({"dailyRewards": [1000, -5], )" + good + "}", "\"dailyRewards[1]\""},
        {R"({"dailyRewards": [1000], "presentCoins": 1000, "wheel": {"rotate": 1.5, "duration": 5.0, "days": ["D1"]}})",
         "\"wheel.rotate\""},
        {R"({"dailyRewards": [1000], "presentCoins": 1000, "wheel": {"rotate": 5, "duration": 5.0, "days": []}})",
         "\"wheel.days\""},
        {"{ not json", "is not valid JSON"},
        // Amounts past their range: 1e308 coins would make an infinite balance.
        {R"({"dailyRewards": [1000, 1e308], )" + good + "}", "\"dailyRewards[1]\" must be a number above 0 and at most"},
        {R"({"dailyRewards": [1000], "presentCoins": 1e308, "wheel": {"rotate": 5, "duration": 5.0, "days": ["D1"]}})",
         "\"presentCoins\""},
        {R"({"dailyRewards": [1000], "presentCoins": 16777217, "wheel": {"rotate": 5, "duration": 5.0, "days": ["D1"]}})",
         "\"presentCoins\""},
        {R"({"dailyRewards": [1000], "presentCoins": 1000, "wheel": {"rotate": 5, "duration": 1e308, "days": ["D1"]}})",
         "\"wheel.duration\""},
        {R"({"dailyRewards": [1000], "presentCoins": 1000, "wheel": {"rotate": 9000000000, "duration": 5.0, "days": ["D1"]}})",
         "\"wheel.rotate\""},
    };
    slots_test::TempDir dir;
    const auto file = dir.path() / "lobby.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream closes at the semicolon, so the text is on disk before Load reads
        // it; opening truncates what the previous case wrote.
        std::ofstream(file) << c.text;
        try {
            app::LobbyData::Load(file);
            // Reached only if Load returns; the failure is not fatal, so the remaining cases still
            // run.
            ADD_FAILURE() << "loaded";
        } catch (const app::LobbyDataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
        }
    }
}

}  // namespace
