#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/par/ParMachine.h"

namespace par {

// The bet a sheet is worked out for: the machine's bet step (total bet = minBet x step).
struct Bet {
    std::int32_t totalBet = 0;
    float lineBet = 0.0f;  // total bet / lines in whole numbers, as the reel set pays
};
Bet BetFor(const Machine& m, int step);

// What the bonus started by a number of scatters is expected to give.
struct BonusAward {
    int scatters = 0;     // 3, 4, or 5 (five or more)
    double chance = 0.0;  // of such a spin
    double picks = 0.0;   // grave picks, or mill turns (MillSpins_1 included); 0 without a game
    double coins = 0.0;
    double freeSpins = 0.0;
    double multiplier = 0.0;       // the free game's multiplier as it pays (below 2 pays x1)
    double expandChance = 0.0;     // of a free game with expanding wilds
    double spinsTimesMultiplier = 0.0;        // E[free spins x multiplier] of games without expanding wilds
    double spinsTimesMultiplierExpand = 0.0;  // the same for games with them
    // Second moments, for the spread of a spin's win: E[coins^2], E[coins x spins x
    // multiplier], E[multiplier^2 x spins] and E[multiplier^2 x spins^2] (the last three apart
    // for games without and with expanding wilds).
    double coinsSq = 0.0;
    std::array<double, 2> coinsSpinsMultiplier{};
    std::array<double, 2> multiplierSqSpins{};
    std::array<double, 2> multiplierSqSpinsSq{};
    // Adds one way the game can end, with its chance.
    void AddEnd(double chance, double coinsMean, double coinsSqMean, int spins, double multiplier, bool expand);
};

// The exact figures of one machine, from its weights and its bonus data alone.
struct ExactSheet {
    std::string machine;
    int lines = 0;
    Bet bet;
    double lineReturn = 0.0;      // base game line win per coin of total bet
    double lineHitChance = 0.0;   // that one line pays
    std::array<double, kKinds> kindShare{};   // of the line return, by the line's kind
    std::array<double, kColumns + 1> lengthShare{};  // of the line return, by match length
    std::array<double, kCells + 1> scatterOdds{};    // chance of exactly k scatters in the window
    double bonusChance = 0.0;
    std::vector<BonusAward> awards;  // three, four, five or more scatters
    double freeSpinReturn = 0.0;      // one free spin's line win per coin of total bet
    double expandedSpinReturn = 0.0;  // the same with expanding wilds
    double bonusCoinReturn = 0.0;     // bonus coins per coin of total bet
    double freeGameReturn = 0.0;      // free-game wins (multiplied) per coin of total bet
    double totalReturn = 0.0;
    // Hit frequency: the chance that a base spin pays a line or starts a bonus; NaN (with the
    // reason in hitWhy) when the first three reels do not decide a line.
    double hitFrequency = 0.0;
    double lineHitFrequency = 0.0;   // that a base spin pays a line
    std::string hitWhy;
    // The spread of a base spin's whole win (lines, bonus coins and the free game it starts),
    // in total bets; the volatility index is 1.96 standard deviations.
    double stdDev = 0.0;
    double volatilityIndex = 0.0;
    double gambleWinChance = 0.0;     // of one card gamble deal; 0 on a machine without it
    double seconds = 0.0;             // time taken to work the sheet out
};

// `spread`: also the hit frequency and the standard deviation (the slower part of the sheet).
ExactSheet ComputeExact(const Machine& m, int betStep = 1, bool spread = true);

// The expected line win in line bets of one line whose cell on reel c draws from odds[c], with
// the share of each (kind, length); shared by the base game and the expanding-wild free game.
struct LineOdds {
    double expected = 0.0;
    double hitChance = 0.0;
    std::array<double, kKinds> byKind{};
    std::array<double, kColumns + 1> byLength{};
};
LineOdds OneLine(const Machine& m, const std::array<std::array<double, kKinds>, kColumns>& odds);

}  // namespace par
