// The number culture is a setting: chosen once on the command line, kept for later runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;

namespace {

// Loads the scene first, because the label looked up belongs to the machine's top panel.
std::string CoinLabel(Driver& d) {
    EXPECT_EQ(d.Send({{"cmd", "load"}, {"scene", "Zombieland"}})["ok"], true);
    return d.Send({{"cmd", "find"}, {"path", "Canvas/TopPanel/Coins/Label"}})["object"]["text"].get<std::string>();
}

}  // namespace

TEST(CultureTest, ChosenCultureFormatsCoinsAndIsKeptForTheNextRun) {
    // Declared before the drivers, so it is destroyed after them and the save folder outlives each
    // run.
    slots_test::TempDir data;
    const std::string dir = (data.path() / "save").string();
    {
        Driver d({"--data-dir", dir});
        EXPECT_EQ(CoinLabel(d), "$2.50K");
    }
    {
        Driver d({"--data-dir", dir, "--culture", "de-DE"});
        // The same amount as before: 2.50 becomes 2,50 and the currency sign moves behind the
        // number.
        EXPECT_EQ(CoinLabel(d), "2,50 \u20acK");
    }
    // No --culture here, so de-DE can only come from the save folder.
    Driver d({"--data-dir", dir});
    EXPECT_EQ(CoinLabel(d), "2,50 \u20acK") << "the choice is remembered";
}

TEST(CultureTest, UnknownCultureIsRefusedNamingTheKnownOnes) {
    Driver d({"--culture", "xx-XX"});
    EXPECT_EQ(d.Finish(), 2);
    // The driver gave only the exit code; this run also captures the error text.
    const auto r = slots_test::Run({"--culture", "xx-XX", "--headless", "--time", "0"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown number culture \"xx-XX\"; known: en-US en-GB"), std::string::npos) << r.err;
}
