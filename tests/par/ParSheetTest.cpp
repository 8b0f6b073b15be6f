// Exact sheets against simulation, shards against whole runs, and the figures the README states.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/par/ParReport.h"

namespace {

constexpr const char* kMachines[] = {"Zombieland", "LuckyFarm", "SevenSlots"};
const std::filesystem::path kAssets = SLOTS_SOURCE_DIR "/assets";

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every exact figure lies within three standard errors of the simulated one, and the run is
// sharp enough for that to mean something: three standard errors stay under 3 % of the total
// return and under 1 % of the base line return.
TEST(ParSheet, ExactFiguresLieWithinThreeStandardErrorsOfTheSimulation) {
    for (const char* name : kMachines) {
        SCOPED_TRACE(name);
        const par::Machine m = par::Machine::Load(name, kAssets);
        const par::ExactSheet e = par::ComputeExact(m);
        par::SimOptions o;
        o.spins = 16'000'000;
        o.seed = 2026;
        const par::SimResult r = par::Simulate(m, o);
        const par::SimFigures f = par::FiguresOf(r.stats);
        struct Figure {
            const char* name;
            double exact;
            par::Estimate sim;
        };
        std::vector<Figure> figures = {
            {"total return", e.totalReturn, f.totalReturn},   {"line return", e.lineReturn, f.lineReturn},
            {"bonus coins", e.bonusCoinReturn, f.bonusCoinReturn}, {"free games", e.freeGameReturn, f.freeGameReturn},
            {"bonus chance", e.bonusChance, f.bonusChance},
        };
        for (std::size_t i = 0; i < e.awards.size(); ++i) figures.push_back({"bonus by scatters", e.awards[i].chance, f.bonusBy[i]});
        for (int k = 0; k <= 4; ++k) {
            const double p = static_cast<double>(r.stats.scatters[static_cast<std::size_t>(k)]) / static_cast<double>(r.stats.spins);
            figures.push_back({"scatter count", e.scatterOdds[static_cast<std::size_t>(k)], {p, std::sqrt(p * (1 - p) / static_cast<double>(r.stats.spins))}});
        }
        for (const Figure& fig : figures) {
            EXPECT_LE(std::abs(fig.exact - fig.sim.value), 3 * fig.sim.stdError)
                << fig.name << ": exact " << fig.exact << ", simulated " << fig.sim.value << " +- " << fig.sim.stdError;
        }
        EXPECT_LT(3 * f.totalReturn.stdError, 0.03 * e.totalReturn);
        EXPECT_LT(3 * f.lineReturn.stdError, 0.01 * e.lineReturn);
    }
}

// The card gamble is double or nothing at even odds: staking every line win up to three deals
// leaves the line return where it was and only spreads the wins.
TEST(ParSheet, TheGambleIsFair) {
    const par::Machine m = par::Machine::Load("SevenSlots", kAssets);
    const par::ExactSheet e = par::ComputeExact(m);
    EXPECT_DOUBLE_EQ(e.gambleWinChance, 0.5);
    EXPECT_EQ(par::ComputeExact(par::Machine::Load("LuckyFarm", kAssets)).gambleWinChance, 0.0);
    par::SimOptions o;
    o.spins = 8'000'000;
    o.seed = 11;
    o.play.gambleRounds = 3;
    const par::SimResult r = par::Simulate(m, o);
    const par::SimFigures f = par::FiguresOf(r.stats);
    EXPECT_LE(std::abs(f.lineReturn.value - e.lineReturn), 3 * f.lineReturn.stdError);
    o.play.gambleRounds = 0;
    const par::SimFigures plain = par::FiguresOf(par::Simulate(m, o).stats);
    EXPECT_LT(f.lineHitFrequency.value, 0.2 * plain.lineHitFrequency.value);  // most stakes are lost along the way
    EXPECT_GT(f.stdDev, plain.stdDev);
}

// A run split into shards and merged holds the same counts and sums as the run made whole, and
// the thread count changes nothing; a report read back from JSON is the run that wrote it.
TEST(ParSheet, ShardsAndThreadsGiveTheSameRun) {
    const par::Machine m = par::Machine::Load("LuckyFarm", kAssets);
    par::SimOptions o;
    o.spins = 600'000;
    o.seed = 5;
    o.threads = 3;
    const par::SimResult whole = par::Simulate(m, o);
    o.threads = 1;
    const par::SimResult single = par::Simulate(m, o);
    EXPECT_EQ(single.stats.total.sum, whole.stats.total.sum);
    EXPECT_EQ(single.stats.wins, whole.stats.wins);

    o.shards = 3;
    std::optional<par::SimResult> merged;
    for (int shard = 0; shard < o.shards; ++shard) {
        o.shard = shard;
        const par::Sheet sheet{par::ComputeExact(m), par::Simulate(m, o), std::nullopt, std::nullopt};
        // Through the JSON text, as shards come back from other machines.
        const par::SimResult back = par::RunFromJson(nlohmann::json::parse(par::JsonReport(sheet).dump()));
        EXPECT_EQ(back.stats.hits, sheet.sim->stats.hits);
        EXPECT_EQ(back.stats.total.sumSq, sheet.sim->stats.total.sumSq);
        EXPECT_EQ(back.chunks.size(), sheet.sim->chunks.size());
        if (merged) merged->Merge(back);
        else merged = back;
    }
    const par::SimStats& a = merged->stats;
    const par::SimStats& b = whole.stats;
    EXPECT_EQ(a.spins, b.spins);
    EXPECT_EQ(a.hits, b.hits);
    EXPECT_EQ(a.bonuses, b.bonuses);
    EXPECT_EQ(a.freeSpins, b.freeSpins);
    EXPECT_EQ(a.scatters, b.scatters);
    EXPECT_EQ(a.wins, b.wins);
    EXPECT_EQ(a.maxWin, b.maxWin);
    EXPECT_NEAR(a.total.sum, b.total.sum, 1e-9 * b.total.sum);
    EXPECT_NEAR(a.freeGame.sumSq, b.freeGame.sumSq, 1e-9 * b.freeGame.sumSq);
    ASSERT_EQ(merged->chunks.size(), whole.chunks.size());
    for (std::size_t i = 0; i < whole.chunks.size(); ++i) EXPECT_EQ(merged->chunks[i].sum, whole.chunks[i].sum);
}

// The figures block of assets/README.md is what slots-par prints for it now.
TEST(ParSheet, ReadmeCarriesTheCurrentFigures) {
    std::vector<par::Machine> machines;
    for (const char* name : kMachines) machines.push_back(par::Machine::Load(name, kAssets));
    const std::string readme = ReadFile(kAssets / "README.md");
    const auto begin = readme.find(par::kReadmeBegin);
    const auto end = readme.find(par::kReadmeEnd);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(begin, end - begin + std::string(par::kReadmeEnd).size() + 1), par::ReadmeFigures(machines))
        << "refresh it with: slots-par --readme Zombieland LuckyFarm SevenSlots";
}

// The bonus awards agree with the grave and mill tables of the README, which the bonus games'
// own tests work out with the games' code.
TEST(ParSheet, BonusAwardsAgreeWithTheBonusGames) {
    const std::string readme = ReadFile(kAssets / "README.md");
    const par::ExactSheet zl = par::ComputeExact(par::Machine::Load("Zombieland", kAssets));
    const std::regex graveRow(R"(\| (\d) \| ([\d.]+) \| ([\d.]+) \| ([\d.]+) \|)");
    const std::string graves = readme.substr(readme.find("| Picks |"));
    int rows = 0;
    for (auto it = std::sregex_iterator(graves.begin(), graves.end(), graveRow); it != std::sregex_iterator() && rows < 3; ++it, ++rows) {
        const par::BonusAward& a = zl.awards[static_cast<std::size_t>(std::stoi((*it)[1]) - 3)];
        SCOPED_TRACE((*it)[0].str());
        EXPECT_NEAR(a.coins, std::stod((*it)[2]), 0.005);
        EXPECT_NEAR(a.freeSpins, std::stod((*it)[3]), 0.005);
        EXPECT_NEAR(a.multiplier, std::stod((*it)[4]), 0.005);
    }
    EXPECT_EQ(rows, 3);

    const par::ExactSheet lf = par::ComputeExact(par::Machine::Load("LuckyFarm", kAssets));
    const std::regex millRow(R"(\| (\d) \| ([\d.]+) \| ([\d.]+) \| ([\d.]+) \| ([\d.]+) \| ([\d.]+) % \|)");
    const std::string mill = readme.substr(readme.find("### Mill odds"));
    rows = 0;
    for (auto it = std::sregex_iterator(mill.begin(), mill.end(), millRow); it != std::sregex_iterator() && rows < 3; ++it, ++rows) {
        const par::BonusAward& a = lf.awards[static_cast<std::size_t>(std::stoi((*it)[1]) - 3)];
        SCOPED_TRACE((*it)[0].str());
        EXPECT_NEAR(a.picks, std::stod((*it)[2]), 0.0005);
        EXPECT_NEAR(a.coins, std::stod((*it)[3]), 0.05);
        EXPECT_NEAR(a.freeSpins, std::stod((*it)[4]), 0.005);
        EXPECT_NEAR(a.multiplier, std::stod((*it)[5]), 0.0005);
        EXPECT_NEAR(100 * a.expandChance, std::stod((*it)[6]), 0.005);
    }
    EXPECT_EQ(rows, 3);
}

// Players of a machine that never pays: each spin costs the bet, the level alert pays
// 440 x level^2 when a level is reached, and a player stops when the bank cannot pay the bet.
TEST(ParSheet, PlayersSpendTheirCoinsAndLevelRewards) {
    CSMachineData data = par::Machine::Load("Zombieland", kAssets).data();
    data.minBet = 20;
    for (CSSymbolData& d : data.data) d.rule.reward.clear();
    for (CSSymbolPercent& p : data.percents) {
        if (p.type == CSSymbolType::SymbolScatter) p.percent = 0.0f;
    }
    const par::Machine m = par::Machine::FromData(data, kAssets);
    struct Case {
        float power, increase;
        std::uint64_t spins;  // at a total bet of 20
        double level;
    };
    const Case cases[] = {
        {1e6f, 0.5f, 125, 1.0},   // no level within reach: 2500 / 20 spins
        {10.0f, 100.0f, 213, 2.0},  // level 2 after 100 experience pays 1760 coins: 88 spins more
    };
    for (const Case& c : cases) {
        par::EconomyOptions o;
        o.players = 20;
        o.threads = 2;
        o.xpPower = c.power;
        o.xpIncrease = c.increase;
        const par::EconomyResult r = par::SimulatePlayers(m, o);
        EXPECT_EQ(r.spinPercentiles[0], c.spins);
        EXPECT_EQ(r.spinPercentiles[4], c.spins);
        EXPECT_EQ(r.meanLevel, c.level);
        EXPECT_EQ(r.coinPercentiles[2], 0.0);  // 20 a spin leaves nothing of 2500 or 4260
        EXPECT_EQ(r.stillPlaying, 0u);
    }
}

}  // namespace

// The win histogram's bins: no win, below 0.01 bet, then five a decade from 0.01 to 10^5.
TEST(ParSheet, WinsFallInTheirBins) {
    const std::pair<double, int> cases[] = {
        {0.0, 0}, {-1.0, 0}, {0.005, 1}, {0.01, 2}, {0.0158, 2}, {0.016, 3}, {0.999, 11}, {1.0, 12}, {99999.0, 36}, {1e5, 37}, {1e9, 37},
    };
    for (const auto& [win, bin] : cases) EXPECT_EQ(par::BinOf(win), bin) << win;
}

// Players by day, on a machine that pays nothing: the lobby's coins come at their pacing (the
// daily reward by install day, the wheel's prize times its day multiplier, a present every 30
// minutes of play), and without them a player runs out after the start coins' worth of spins.
TEST(ParSheet, PlayersByDayTakeTheLobbysCoinsAtTheirPacing) {
    CSMachineData data = par::Machine::Load("Zombieland", kAssets).data();
    for (CSSymbolData& d : data.data) d.rule.reward.clear();
    for (CSSymbolPercent& p : data.percents) {
        if (p.type == CSSymbolType::SymbolScatter) p.percent = 0.0f;
    }
    const par::Machine m = par::Machine::FromData(data, kAssets);
    const double bet = data.minBet;
    par::DaysOptions o;
    o.players = 40;
    o.threads = 2;
    o.days = 30;
    o.xpPower = 1e6f;  // no level within reach

    // Rich players: 61 minutes a day see three presents.
    o.startCoins = 1e7f;
    o.minutesPerDay = 61.0;
    o.lobby.dailyRewards = {1.0f, 2.0f};
    o.lobby.presentCoins = 1000.0f;
    o.lobby.wheelSectors = {10.0f};
    o.lobby.wheelDays = 3;
    par::DaysResult r = par::SimulateDays(m, o);
    EXPECT_DOUBLE_EQ(r.daily, 1.5);
    EXPECT_DOUBLE_EQ(r.wheel, 20.0);  // 10 x 1, 2, 3 in turn
    EXPECT_DOUBLE_EQ(r.presents, 3000.0);
    EXPECT_EQ(r.ranOut, 0.0);
    EXPECT_DOUBLE_EQ(r.spinsPerDay, 1046.0);  // 61 minutes of 3.5-second spins
    ASSERT_EQ(r.checkpoints, (std::vector<int>{1, 7, 30}));
    EXPECT_DOUBLE_EQ(r.balance[0].median, 1e7 + 1 + 10 + 3000 - 1046 * bet);

    // No free coins but the videos: everyone runs out after the start coins' worth of spins,
    // then lives on five videos a day.
    o.startCoins = 2500.0f;
    o.minutesPerDay = 30.0;
    o.lobby.dailyRewards = {0.0f};
    o.lobby.presentCoins = 0.0f;
    o.lobby.wheelSectors = {0.0f};
    o.lobby.videoCoins = 500.0f;
    o.videosPerDay = 5;
    r = par::SimulateDays(m, o);
    EXPECT_EQ(r.ranOut, 1.0);
    const double first = std::floor(2500.0 / bet);
    EXPECT_EQ(r.spinsToFirstRunOut.median, first);
    EXPECT_DOUBLE_EQ(r.videos, 2500.0);
    EXPECT_DOUBLE_EQ(r.balance[2].median, std::fmod(2500.0 + 30 * 2500.0, bet));
}
