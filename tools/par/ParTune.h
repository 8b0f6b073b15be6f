#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/par/ParExact.h"

namespace par {

// A closed range a figure must fall in.
struct Band {
    double low = 0.0;
    double high = 0.0;
    bool Holds(double v) const { return v >= low && v <= high; }
    // How far outside the range v lies (0 inside).
    double Miss(double v) const { return v < low ? low - v : v > high ? v - high : 0.0; }
};

// What the tuner is asked for. Every figure is taken from the exact sheet.
struct TuneTargets {
    double totalReturn = 0.95;  // at `betStep`
    int betStep = 1;
    double returnTolerance = 0.0005;      // the return counts as met this close (0.05 percentage point)
    std::optional<Band> hitFrequency;     // a line pays or a bonus starts
    std::optional<Band> bonusOneIn;       // one bonus in this many spins
    std::optional<Band> volatilityIndex;  // 1.96 standard deviations of a spin's win, in total bets
    bool scalePays = false;               // also scale the whole pay table (whole line bets)
};

struct TuneStep {
    int round = 0;
    int evaluations = 0;
    double loss = 0.0;
    ExactSheet sheet;
};

struct TuneResult {
    CSMachineData data;   // the tuned machine
    ExactSheet sheet;     // its exact figures at the target's bet step
    double payScale = 1.0;
    int evaluations = 0;
    bool met = false;
    // Per target missed: what was asked and the closest the search came to it.
    std::vector<std::string> missed;
};

// Searches the weights of the machine's entries (and, when asked, one scale of every pay) with
// the exact sheet in the loop, from the machine as authored. The search is deterministic: the
// same machine and targets give the same file. `progress` is called after every round.
TuneResult Tune(const Machine& start, const std::filesystem::path& assetsDir, const TuneTargets& targets,
                const std::function<void(const TuneStep&)>& progress = {});

// The authored file `original` with the tuned weights and pays put in, as the game reads it.
std::string TunedJson(const std::filesystem::path& original, const CSMachineData& tuned);

}  // namespace par
