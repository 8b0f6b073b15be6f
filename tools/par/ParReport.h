#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tools/par/ParExact.h"
#include "tools/par/ParSim.h"

namespace par {

// A simulated figure: its estimate and the half width of its 95 % confidence interval.
struct Estimate {
    double value = 0.0;
    double stdError = 0.0;
    double Low() const { return value - 1.96 * stdError; }
    double High() const { return value + 1.96 * stdError; }
};

// The figures a run yields, per base spin and in total bets.
struct SimFigures {
    Estimate totalReturn, lineReturn, bonusCoinReturn, freeGameReturn;
    Estimate hitFrequency, lineHitFrequency, bonusChance;
    std::array<Estimate, kMostScatters - kBonusScatters + 1> bonusBy{};
    double stdDev = 0.0;
    double volatilityIndex = 0.0;  // 1.96 standard deviations of a spin's win, in total bets
};
SimFigures FiguresOf(const SimStats& s);

// One machine's sheet: the exact part always, the simulated part when a run was made.
struct Sheet {
    ExactSheet exact;
    std::optional<SimResult> sim;
    std::optional<EconomyResult> economy;
    std::optional<DaysResult> days;
};

std::string TextReport(const Sheet& sheet);
// The players-by-day part of a report.
std::string DaysText(const DaysResult& r);
nlohmann::json JsonReport(const Sheet& sheet);
// A run read back from a JSON report (for merging shards); throws on a report without a run.
SimResult RunFromJson(const nlohmann::json& report);

// Charts of a run: "<machine>_wins.svg" (the win distribution on a log scale) and
// "<machine>_return.svg" (the running return inside its 95 % band about the exact return).
std::string WinChartSvg(const Sheet& sheet);
std::string ReturnChartSvg(const Sheet& sheet);
std::vector<std::filesystem::path> WriteCharts(const Sheet& sheet, const std::filesystem::path& dir);

// The exact figures, at the lowest and the highest bet, as the markdown that assets/README.md carries between the two markers.
inline constexpr const char* kReadmeBegin = "<!-- slots-par figures: begin -->";
inline constexpr const char* kReadmeEnd = "<!-- slots-par figures: end -->";
std::string ReadmeFigures(const std::vector<Machine>& machines);

}  // namespace par
