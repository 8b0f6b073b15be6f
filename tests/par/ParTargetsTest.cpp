// What the shipped machines keep to, from their exact sheets, and the tuner that makes them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tools/par/ParReport.h"
#include "tools/par/ParTune.h"

namespace {

const std::filesystem::path kAssets = SLOTS_SOURCE_DIR "/assets";

struct Checked {
    const char* name;
    double volatility = 0.0;
};

// Every bet step returns at most 99 %, the first 94 to 97 %, the highest at least 85 %; hit
// frequency 20 to 45 %; one bonus in 70 to 250 spins; every pay rule can pay and every kind
// shows up; and the three machines differ in character: SevenSlots the steadiest, LuckyFarm the
// wildest, its expanding-wild free spins the big moment without paying several times their cost.
TEST(MachineTargets, EveryMachineKeepsItsTargets) {
    std::vector<Checked> checked;
    for (const char* name : {"SevenSlots", "Zombieland", "LuckyFarm"}) {
        SCOPED_TRACE(name);
        const par::Machine m = par::Machine::Load(name, kAssets);
        const par::ExactSheet first = par::ComputeExact(m, 1);
        EXPECT_GE(first.totalReturn, 0.94);
        EXPECT_LE(first.totalReturn, 0.97);
        for (int step = 1; step <= m.data().maxStep; ++step) {
            const par::ExactSheet e = par::ComputeExact(m, step, false);
            EXPECT_LE(e.totalReturn, 0.99) << "bet step " << step;
            if (step == m.data().maxStep) {
                EXPECT_GE(e.totalReturn, 0.85) << "the highest bet step";
            }
        }
        ASSERT_FALSE(std::isnan(first.hitFrequency)) << first.hitWhy;
        EXPECT_GE(first.hitFrequency, 0.20);
        EXPECT_LE(first.hitFrequency, 0.45);
        EXPECT_GE(1.0 / first.bonusChance, 70.0);
        EXPECT_LE(1.0 / first.bonusChance, 250.0);

        for (const CSSymbolData& d : m.data().data) {
            const auto kind = static_cast<std::size_t>(d.type);
            bool shown = false;
            for (int c = 0; c < par::kColumns; ++c) shown |= m.cellOdds(c)[kind] > 0.0;
            EXPECT_TRUE(shown) << ToString(d.type) << " never comes up";
            if (d.type == CSSymbolType::SymbolScatter) continue;
            EXPECT_GT(first.kindShare[kind], 0.0) << "the rule of " << ToString(d.type) << " can never pay";
        }
        if (m.theme() == par::Theme::LuckyFarm) {
            EXPECT_GT(first.expandedSpinReturn, 1.5 * first.freeSpinReturn) << "expanding wilds are the big moment";
            EXPECT_LT(first.expandedSpinReturn, 2.5) << "but do not return several times their cost";
        }
        checked.push_back({name, first.volatilityIndex});
    }
    ASSERT_EQ(checked.size(), 3u);
    EXPECT_LT(checked[0].volatility, checked[1].volatility) << "SevenSlots steadier than Zombieland";
    EXPECT_LT(checked[1].volatility, checked[2].volatility) << "Zombieland steadier than LuckyFarm";
}

// The exact hit frequencies and spread agree with a simulated run of the whole game.
TEST(MachineTargets, ExactHitFrequencyAndSpreadAgreeWithTheSimulation) {
    for (const char* name : {"Zombieland", "LuckyFarm", "SevenSlots"}) {
        SCOPED_TRACE(name);
        const par::Machine m = par::Machine::Load(name, kAssets);
        const par::ExactSheet e = par::ComputeExact(m);
        par::SimOptions o;
        o.spins = 8'000'000;
        o.seed = 24;
        const par::SimFigures f = par::FiguresOf(par::Simulate(m, o).stats);
        EXPECT_LE(std::abs(e.lineHitFrequency - f.lineHitFrequency.value), 3 * f.lineHitFrequency.stdError);
        // A bonus counts as a hit; the run counts only spins that paid coins (a bonus whose
        // picks and free spins all pay nothing is a hit here only), a difference far below 1e-4.
        EXPECT_LE(std::abs(e.hitFrequency - f.hitFrequency.value), 3 * f.hitFrequency.stdError + 1e-4);
        // LuckyFarm's rare expanding-wild free games make a long tail: a run of this length
        // mostly falls short of the spread they add.
        EXPECT_NEAR(f.stdDev, e.stdDev, (m.theme() == par::Theme::LuckyFarm ? 0.10 : 0.05) * e.stdDev);
    }
}

// A file that sits where the game would read it, so that the bonus data beside it is found.
std::filesystem::path Scratch(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("slots_tune_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "machines" / "SevenSlots");
    return dir;
}

TEST(Tune, MeetsAReachableReturnAndWritesAFileThatHoldsIt) {
    const par::Machine m = par::Machine::Load("SevenSlots", kAssets);
    par::TuneTargets t;
    t.totalReturn = 0.92;
    t.bonusOneIn = par::Band{150.0, 250.0};
    const par::TuneResult r = par::Tune(m, kAssets, t);
    ASSERT_TRUE(r.met) << (r.missed.empty() ? "" : r.missed[0]);
    EXPECT_TRUE(r.missed.empty());

    // The file as written, read back by the game's loader: its exact figures are the asked ones.
    const std::filesystem::path dir = Scratch("met");
    const std::filesystem::path file = dir / "machines" / "SevenSlots" / "machine.json";
    const std::string text = par::TunedJson(CSMachineData::PathFor(kAssets, "SevenSlots"), r.data);
    std::ofstream(file) << text;
    const par::ExactSheet e = par::ComputeExact(par::Machine::Load(file.string(), kAssets));
    EXPECT_NEAR(e.totalReturn, 0.92, 0.001);
    EXPECT_GE(1.0 / e.bonusChance, 150.0);
    EXPECT_LE(1.0 / e.bonusChance, 250.0);
    // The same inputs give the same file.
    EXPECT_EQ(par::TunedJson(CSMachineData::PathFor(kAssets, "SevenSlots"), par::Tune(m, kAssets, t).data), text);
    std::filesystem::remove_all(dir);
}

// SevenSlots pays fixed coins with every bonus: a bonus every other spin pays five times the
// bet in coins alone, so it cannot go with a return of 95 %.
TEST(Tune, SaysWhichTargetsCannotBeMetTogetherAndTheClosestReached) {
    const par::Machine m = par::Machine::Load("SevenSlots", kAssets);
    par::TuneTargets t;
    t.totalReturn = 0.95;
    t.bonusOneIn = par::Band{1.0, 2.0};
    const par::TuneResult r = par::Tune(m, kAssets, t);
    EXPECT_FALSE(r.met);
    ASSERT_FALSE(r.missed.empty());
    std::string all;
    for (const std::string& s : r.missed) all += s + "\n";
    EXPECT_NE(all.find("closest"), std::string::npos) << all;
    EXPECT_TRUE(all.find("bonus 1 in 1.00 to 1 in 2.00") != std::string::npos || all.find("return at bet step 1 95.000 %") != std::string::npos) << all;
}

}  // namespace
