#pragma once
#include <array>
#include <optional>
#include <string>

#include "tools/par/ParMachine.h"

namespace par {

// Cell odds per reel, as ParExact passes them around.
using ReelOdds = std::array<std::array<double, kKinds>, kColumns>;

// The chance that a base spin pays a line or starts a bonus, worked out exactly. It needs the
// first three reels to decide whether a line pays (every kind pays any run of three or more
// the same way); otherwise `why` says so and there is no figure.
struct HitOdds {
    std::optional<double> hitChance;      // a line pays or a bonus starts
    std::optional<double> lineHitChance;  // a line pays
    std::string why;
};
HitOdds ComputeHitOdds(const Machine& m, const ReelOdds& odds);

// Second moments of one spin's line win, in line bets squared: E[(sum of the lines' pays)^2].
// With `grown`, every column with a wild in the window has turned into three wilds.
double LinesSecondMoment(const Machine& m, const ReelOdds& odds, bool grown);

// E[lines' pay x (the window holds n scatters)] for n = 3, 4 and five or more, in line bets.
std::array<double, 3> LinesTimesScatters(const Machine& m, const ReelOdds& odds);

}  // namespace par
