/*
 * Turns the results held in a Sheet into text, JSON, SVG charts and markdown tables. The exact
 * figures are in each sheet, while the simulated run, the players and the days are optional and
 * get their own sections when set. FiguresOf derives means, rates and errors from a run's raw
 * counters, so the text and the JSON show the same numbers. JsonReport stores those counters too,
 * and RunFromJson rebuilds a SimResult from them, so shards can be merged and reported again. The
 * chart functions dereference the run without a test and need a sheet that has one.
 */
#include "tools/par/ParReport.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/CSSymbolType.h"

namespace par {
namespace {

// Output beyond 511 characters is cut, because vsnprintf stops at the buffer's end. Text of open
// length, such as chart paths, titles and lists of steps, is therefore joined with + outside this
// function. Strings must be passed as c_str(), since a std::string cannot go through the variable
// arguments.
std::string Format(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// A share of spins as a chance in percent; a rate as "1 in N".
std::string Pct(double v) { return Format("%.3f %%", 100.0 * v); }
// A chance of 0.004 prints as "1 in 250.0". Zero takes the other branch, which also keeps the
// division from running on it.
std::string OneIn(double p) { return p > 0.0 ? Format("1 in %.1f", 1.0 / p) : "never"; }

// n is the number of spins to average over, not the number of values added to m, so figures kept
// on few spins can still be given per base spin.
Estimate Mean(const Moments& m, std::uint64_t n) { return {m.Mean(n), m.StdError(n)}; }
// Treats the count as n yes-or-no trials, whose standard error is sqrt(p(1-p)/n). With 300 hits in
// 10000 spins p is 0.03 and the error about 0.0017, so the 95 % interval runs from about 0.0267 to
// 0.0333. No trials give a zero estimate instead of 0/0.
Estimate Rate(std::uint64_t k, std::uint64_t n) {
    if (n == 0) return {};
    const double p = static_cast<double>(k) / static_cast<double>(n);
    return {p, std::sqrt(p * (1.0 - p) / static_cast<double>(n))};
}

// The cells go in through %s, so a percent sign inside them is printed as it stands. The widths
// are minimums: a label over 26 characters is not cut but pushes the rest of its row to the right.
std::string Row(const std::string& label, const std::string& exact, const std::string& sim, const std::string& interval) {
    return Format("  %-26s %16s %16s   %s\n", label.c_str(), exact.c_str(), sim.c_str(), interval.c_str());
}
// A bin edge in total bets, to three digits: 0.158, 25.1, 1580.
std::string Edge(double v) { return v < 1000 ? Format("%.3g", v) : Format("%.0f", std::round(v / std::pow(10.0, std::floor(std::log10(v)) - 2)) * std::pow(10.0, std::floor(std::log10(v)) - 2)); }
// The bounds come straight from the normal approximation and are not clamped, so a rare event in a
// short run can show a low bound below zero.
std::string PctInterval(const Estimate& e) { return Format("[%.3f, %.3f] %%", 100.0 * e.Low(), 100.0 * e.High()); }

// nlohmann reads a brace list of pairs that each start with a string as an object, and other lists
// as arrays. The outer braces thus become an object, and the two bounds under "ci95" an array.
nlohmann::json EstimateJson(const Estimate& e) {
    return {{"value", e.value}, {"stdError", e.stdError}, {"ci95", {e.Low(), e.High()}}};
}

// Written as the array [sum, sumSq], which MomentsFrom reads back by position; the two must change
// together. The sums are stored rather than the mean and deviation because sums can simply be
// added when shards are merged.
nlohmann::json MomentsJson(const Moments& m) { return {m.sum, m.sumSq}; }
Moments MomentsFrom(const nlohmann::json& j) { return {j.at(0).get<double>(), j.at(1).get<double>()}; }

// Makes text fit between SVG tags. Quotes are left alone, so the result is not meant for attribute
// values.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

}  // namespace

// Divides the counters of a run by its base spins. The moments are already in total bets, so the
// means are returns: 0.95 stands for 95 %. A run of zero spins yields zeros, as both Mean and Rate
// handle n = 0.
SimFigures FiguresOf(const SimStats& s) {
    SimFigures f;
    const std::uint64_t n = s.spins;
    f.totalReturn = Mean(s.total, n);
    f.lineReturn = Mean(s.line, n);
    // Bonus sums are kept over bonus spins only; per base spin they are the same sums over n,
    // and the spins without a bonus add zeros.
    f.bonusCoinReturn = Mean(s.bonusCoins, n);
    f.freeGameReturn = Mean(s.freeGame, n);
    f.hitFrequency = Rate(s.hits, n);
    f.lineHitFrequency = Rate(s.lineHits, n);
    f.bonusChance = Rate(s.bonuses, n);
    // Slot 0 stands for kBonusScatters scatters, and the last slot for kMostScatters or more,
    // which is how the spin loop fills the counters.
    for (std::size_t i = 0; i < f.bonusBy.size(); ++i) f.bonusBy[i] = Rate(s.bonusBy[i], n);
    f.stdDev = s.total.StdDev(n);
    // Half the width of the range that 95 % of normally distributed values would fall in: a
    // deviation of 5 bets gives an index of 9.8.
    f.volatilityIndex = 1.96 * f.stdDev;
    return f;
}

// Builds the whole report as one string, section by section. The simulated columns show "-" or
// stay empty without a run, so the exact columns keep their places either way.
std::string TextReport(const Sheet& sheet) {
    const ExactSheet& e = sheet.exact;
    std::string out = Format("%s: %d lines, total bet %d, line bet %g\n", e.machine.c_str(), e.lines, e.bet.totalBet, e.bet.lineBet);
    std::optional<SimFigures> f;
    if (sheet.sim) f = FiguresOf(sheet.sim->stats);
    // `get` picks one Estimate out of SimFigures, so the value and its interval can be taken from
    // the same field with two short calls. Both lambdas test f themselves, which lets the rows
    // below be written without a condition.
    auto sim = [&](auto get) { return f ? Pct(get(*f).value) : std::string("-"); };
    auto ci = [&](auto get) { return f ? PctInterval(get(*f)) : std::string(); };
    out += Row("", "exact", sheet.sim ? "simulated" : "", sheet.sim ? "95 % interval" : "");
    out += Row("Return to player", Pct(e.totalReturn), sim([](auto& x) { return x.totalReturn; }), ci([](auto& x) { return x.totalReturn; }));
    out += Row("  base game lines", Pct(e.lineReturn), sim([](auto& x) { return x.lineReturn; }), ci([](auto& x) { return x.lineReturn; }));
    out += Row("  bonus coins", Pct(e.bonusCoinReturn), sim([](auto& x) { return x.bonusCoinReturn; }), ci([](auto& x) { return x.bonusCoinReturn; }));
    out += Row("  free games", Pct(e.freeGameReturn), sim([](auto& x) { return x.freeGameReturn; }), ci([](auto& x) { return x.freeGameReturn; }));
    // The bounds swap places when a chance is turned into "1 in N": chances from 0.004 to 0.005
    // become [1 in 200.0, 1 in 250.0], so High() comes first. The 1e-300 keeps the second division
    // defined when the low bound is zero or less.
    out += Row("Bonus chance", OneIn(e.bonusChance), f ? OneIn(f->bonusChance.value) : "-",
               f ? Format("[1 in %.1f, 1 in %.1f]", 1.0 / f->bonusChance.High(), 1.0 / std::max(1e-300, f->bonusChance.Low())) : "");
    {
        // Per bonus: the exact figures are the awards weighted by their chances.
        double spins = 0.0, expand = 0.0;
        // The sums are per base spin; dividing them by the bonus chance below gives the average
        // per bonus. With chances 0.01 and 0.002 for 8 and 15 free spins the sum is 0.08 + 0.03 =
        // 0.11, and 0.11 / 0.012 is about 9.17 free spins a bonus.
        for (const BonusAward& a : e.awards) {
            spins += a.chance * a.freeSpins;
            expand += a.chance * a.expandChance;
        }
        const SimStats* s = sheet.sim ? &sheet.sim->stats : nullptr;
        // At least 1, so that a short run without a bonus shows 0 instead of dividing by zero.
        const double bonuses = s ? static_cast<double>(std::max<std::uint64_t>(1, s->bonuses)) : 1.0;
        out += Row("Free spins a bonus", Format("%.3f", spins / e.bonusChance), s ? Format("%.3f", static_cast<double>(s->freeSpins) / bonuses) : "-", "");
        // Machines whose awards cannot bring expanding wilds get no such row; a zero sum means no
        // award has a chance of them.
        if (expand > 0.0) {
            out += Row("Bonuses with expanding wilds", Pct(expand / e.bonusChance), s ? Pct(static_cast<double>(s->expandGames) / bonuses) : "-", "");
        }
    }
    // NaN marks a frequency that has no exact value. The reason is in hitWhy and is printed
    // further down.
    auto exactPct = [](double v) { return std::isnan(v) ? std::string("-") : Pct(v); };
    out += Row("Hit frequency", exactPct(e.hitFrequency), sim([](auto& x) { return x.hitFrequency; }), ci([](auto& x) { return x.hitFrequency; }));
    out += Row("Line hit frequency", exactPct(e.lineHitFrequency), sim([](auto& x) { return x.lineHitFrequency; }), ci([](auto& x) { return x.lineHitFrequency; }));
    out += Row("One line pays", Pct(e.lineHitChance), "", "");
    out += Row("Free spin return", Pct(e.freeSpinReturn), "", "");
    if (std::any_of(e.awards.begin(), e.awards.end(), [](const BonusAward& a) { return a.expandChance > 0.0; })) {
        out += Row("  with expanding wilds", Pct(e.expandedSpinReturn), "", "");
    }
    // A won deal pays twice the stake and a lost one nothing, so the average return in percent is
    // 2 * 100 * chance: a chance of 0.45 would give 90 %.
    if (e.gambleWinChance > 0.0) {
        out += Row("Gamble deal won", Pct(e.gambleWinChance), "", Format("(a stake returns %.3f %% on average)", 200 * e.gambleWinChance));
    }
    if (!e.hitWhy.empty()) out += "  (no exact hit frequency: " + e.hitWhy + ")\n";
    // The c_str() of the inner Format stays valid because the temporary string lives until the
    // whole statement ends. The same holds for the nested calls below.
    out += Row("Volatility index", Format("%.2f", e.volatilityIndex), f ? Format("%.2f", f->volatilityIndex) : "",
               Format("(standard deviation %.2f bets exact%s)", e.stdDev, f ? Format(", %.2f simulated", f->stdDev).c_str() : ""));
    if (f) {
        const SimStats& s = sheet.sim->stats;
        out += Row("Largest win", "-", Format("%.1f x bet", s.maxWin), "");
        // The casts match %llu exactly. A std::uint64_t may be unsigned long, and a wrong type in
        // variable arguments is undefined behaviour. The 1e-9 keeps the speed finite when the
        // measured time is zero.
        out += Row("Spins", "", Format("%llu", static_cast<unsigned long long>(s.spins)),
                   Format("%.2f s, %d threads, %.1f M spins/s, seed %llu%s%s", sheet.sim->seconds, sheet.sim->threads,
                          static_cast<double>(s.spins) / std::max(1e-9, sheet.sim->seconds) / 1e6,
                          static_cast<unsigned long long>(sheet.sim->seed),
                          sheet.sim->shards > 1 ? Format(", shard %d/%d", sheet.sim->shard, sheet.sim->shards).c_str() : "",
                          sheet.sim->gambleRounds > 0 ? Format(", gambling up to %d deals", sheet.sim->gambleRounds).c_str() : ""));
    }
    out += Format("  exact sheet worked out in %.3f s\n\n", e.seconds);

    out += "  Bonus by scatters     chance        picks/turns   coins      free spins  multiplier  expanding wilds\n";
    for (std::size_t i = 0; i < e.awards.size(); ++i) {
        const BonusAward& a = e.awards[i];
        // The plus sign marks the last row, which stands for kMostScatters or more. The other rows
        // get a space in its place so that the columns stay aligned.
        out += Format("    %d%s %22s %10.3f %10.1f %12.2f %11.3f %11.2f %%\n", a.scatters, a.scatters == kMostScatters ? "+" : " ",
                      OneIn(a.chance).c_str(), a.picks, a.coins, a.freeSpins, a.multiplier, 100.0 * a.expandChance);
    }
    out += "\n  Line return by kind (exact)\n";
    for (int k = 0; k < kKinds; ++k) {
        if (e.kindShare[static_cast<std::size_t>(k)] > 0.0) {
            // The name is copied into a std::string first because %s needs a terminated C string.
            // The temporary lasts until the call is over.
            out += Format("    %-14s %9s\n", std::string(ToString(static_cast<CSSymbolType>(k))).c_str(), Pct(e.kindShare[static_cast<std::size_t>(k)]).c_str());
        }
    }
    out += "  Line return by match length (exact)\n";
    // Starts at 1 since the slot is the match length itself; slot 0 of lengthShare is not printed.
    for (int n = 1; n <= kColumns; ++n) {
        if (e.lengthShare[static_cast<std::size_t>(n)] > 0.0) out += Format("    %d of a kind     %9s\n", n, Pct(e.lengthShare[static_cast<std::size_t>(n)]).c_str());
    }
    out += "  Scatters in the window (exact)\n";
    for (int k = 0; k <= kCells; ++k) {
        const double p = e.scatterOdds[static_cast<std::size_t>(k)];
        // Ends the list at the first count rarer than one in a billion. Higher counts are dropped
        // with it, including any that the simulation happened to see.
        if (p < 1e-9) break;
        out += Format("    %2d  %11.7f %%%s\n", k, 100.0 * p,
                      sheet.sim ? Format("   simulated %11.7f %%", 100.0 * static_cast<double>(sheet.sim->stats.scatters[static_cast<std::size_t>(k)]) /
                                                                      static_cast<double>(std::max<std::uint64_t>(1, sheet.sim->stats.spins))).c_str()
                                : "");
    }
    if (sheet.sim) {
        const SimStats& s = sheet.sim->stats;
        out += "  Win of a spin in total bets (simulated)\n";
        for (int b = 0; b < kBins; ++b) {
            // Besides shortening the list, this keeps the division below from running on a run of
            // zero spins, where each bin is empty.
            if (s.wins[static_cast<std::size_t>(b)] == 0) continue;
            // The two lowest bins and the last are special: bin 0 holds spins that won nothing,
            // bin 1 the wins under kLowestEdge, and the last bin has no upper edge. The bins
            // between run from their own lower edge to that of the next one.
            const std::string range = b == 0 ? "no win" : b == 1 ? Format("below %g", kLowestEdge)
                                                                 : b == kBins - 1 ? (Edge(BinLowerEdge(b)) + " and more")
                                                                                  : (Edge(BinLowerEdge(b)) + " - " + Edge(BinLowerEdge(b + 1)));
            out += Format("    %-22s %13.7f %%\n", range.c_str(), 100.0 * static_cast<double>(s.wins[static_cast<std::size_t>(b)]) / static_cast<double>(s.spins));
        }
    }
    if (sheet.economy) {
        const EconomyResult& r = *sheet.economy;
        out += Format("\n  Players from 2500 coins at the minimum bet (%llu players, at most %llu spins, %.2f s)\n",
                      static_cast<unsigned long long>(r.players), static_cast<unsigned long long>(r.maxSpins), r.seconds);
        // The five slots are the 10, 25, 50, 75 and 90 % points, in the order in which
        // SimulatePlayers fills them.
        out += Format("    spins lasted: mean %.1f; 10 %% %llu, 25 %% %llu, median %llu, 75 %% %llu, 90 %% %llu\n", r.meanSpins,
                      static_cast<unsigned long long>(r.spinPercentiles[0]), static_cast<unsigned long long>(r.spinPercentiles[1]),
                      static_cast<unsigned long long>(r.spinPercentiles[2]), static_cast<unsigned long long>(r.spinPercentiles[3]),
                      static_cast<unsigned long long>(r.spinPercentiles[4]));
        out += Format("    coins when they stopped: 10 %% %.0f, 25 %% %.0f, median %.0f, 75 %% %.0f, 90 %% %.0f\n", r.coinPercentiles[0], r.coinPercentiles[1],
                      r.coinPercentiles[2], r.coinPercentiles[3], r.coinPercentiles[4]);
        out += Format("    still playing at the limit: %.2f %%; mean level reached %.2f; level rewards %.1f coins a player\n",
                      100.0 * static_cast<double>(r.stillPlaying) / static_cast<double>(std::max<std::uint64_t>(1, r.players)), r.meanLevel,
                      r.levelRewardsPerPlayer);
    }
    if (sheet.days) out += DaysText(*sheet.days);
    return out + "\n";
}

// Prints the balances at the checkpoints, the share of players who ran out of coins, and the
// averages for a day. balance runs parallel to checkpoints: entry c of one belongs to entry c of
// the other.
std::string DaysText(const DaysResult& r) {
    const DaysOptions& o = r.options;
    std::string out = Format("\n  Players with the lobby's free coins: %g minutes a day for %d days at bet step %d (%llu players, %.2f s)\n", o.minutesPerDay, o.days,
                             o.betStep, static_cast<unsigned long long>(r.players), r.seconds);
    for (std::size_t c = 0; c < r.checkpoints.size(); ++c) {
        const Quartiles& q = r.balance[c];
        out += Format("    balance after day %-3d  25 %% %12.0f   median %12.0f   75 %% %12.0f\n", r.checkpoints[c], q.low, q.median, q.high);
    }
    // No line break here, because the clause about the first time may follow on the same line. The
    // next Format starts with the break.
    out += Format("    ran out at least once: %.2f %%", 100.0 * r.ranOut);
    // Without a player who ran out the quartiles are plain defaults, and printing them would look
    // like a real result.
    if (r.ranOutPlayers > 0) {
        out += Format("; spins to the first time: 25 %% %.0f, median %.0f, 75 %% %.0f", r.spinsToFirstRunOut.low, r.spinsToFirstRunOut.median, r.spinsToFirstRunOut.high);
    }
    out += Format("\n    a day: %.0f spins; free coins: daily %.0f, wheel %.0f, presents %.0f, level-ups %.0f, videos %.0f\n", r.spinsPerDay, r.daily, r.wheel, r.presents,
                  r.levels, r.videos);
    return out;
}

// Writes the figures unrounded, unlike the text report. A part that the sheet lacks is left out as
// a key altogether, and RunFromJson relies on that to tell whether there was a run.
nlohmann::json JsonReport(const Sheet& sheet) {
    const ExactSheet& e = sheet.exact;
    // Made an array explicitly so that an empty list of awards is written as [] and not as null.
    // For the same reason the kinds below start as an object.
    nlohmann::json awards = nlohmann::json::array();
    for (const BonusAward& a : e.awards) {
        awards.push_back({{"scatters", a.scatters}, {"chance", a.chance}, {"picks", a.picks}, {"coins", a.coins}, {"freeSpins", a.freeSpins},
                          {"multiplier", a.multiplier}, {"expandChance", a.expandChance}});
    }
    nlohmann::json kinds = nlohmann::json::object();
    for (int k = 0; k < kKinds; ++k) {
        if (e.kindShare[static_cast<std::size_t>(k)] > 0.0) kinds[std::string(ToString(static_cast<CSSymbolType>(k)))] = e.kindShare[static_cast<std::size_t>(k)];
    }
    // The two hit frequencies become null when they are NaN, since JSON has no such number. A
    // reader must therefore accept null for them.
    nlohmann::json j = {
        {"machine", e.machine},
        {"bet", {{"totalBet", e.bet.totalBet}, {"lineBet", e.bet.lineBet}, {"lines", e.lines}}},
        {"exact",
         {{"lineReturn", e.lineReturn}, {"lineHitChance", e.lineHitChance}, {"bonusChance", e.bonusChance},
          {"scatterOdds", e.scatterOdds}, {"kindShare", kinds}, {"lengthShare", e.lengthShare}, {"awards", awards},
          {"freeSpinReturn", e.freeSpinReturn}, {"expandedSpinReturn", e.expandedSpinReturn}, {"bonusCoinReturn", e.bonusCoinReturn},
          {"freeGameReturn", e.freeGameReturn}, {"totalReturn", e.totalReturn}, {"gambleWinChance", e.gambleWinChance},
          {"hitFrequency", std::isnan(e.hitFrequency) ? nlohmann::json() : nlohmann::json(e.hitFrequency)},
          {"lineHitFrequency", std::isnan(e.lineHitFrequency) ? nlohmann::json() : nlohmann::json(e.lineHitFrequency)},
          {"stdDev", e.stdDev}, {"volatilityIndex", e.volatilityIndex}, {"seconds", e.seconds}}},
    };
    if (sheet.sim) {
        const SimResult& r = *sheet.sim;
        const SimStats& s = r.stats;
        const SimFigures f = FiguresOf(s);
        nlohmann::json chunks = nlohmann::json::array();
        // Each chunk is a bare array of chunk index, spins, sum and sum of squares. RunFromJson
        // reads the four by position, so a change of order has to be made in both places.
        for (const ChunkPoint& c : r.chunks) chunks.push_back({c.chunk, c.spins, c.sum, c.sumSq});
        // RunFromJson needs spins, seconds, threads, seed, shard and maxWin from this level and
        // the rest from "raw"; renaming any of those keys breaks reading. The estimates are for
        // people and other tools, and are worked out anew after reading. The shard is text such as
        // "2/8".
        j["simulated"] = {
            {"spins", s.spins}, {"seconds", r.seconds}, {"threads", r.threads}, {"seed", r.seed}, {"shard", std::to_string(r.shard) + "/" + std::to_string(r.shards)},
            {"return", EstimateJson(f.totalReturn)}, {"lineReturn", EstimateJson(f.lineReturn)},
            {"bonusCoinReturn", EstimateJson(f.bonusCoinReturn)}, {"freeGameReturn", EstimateJson(f.freeGameReturn)},
            {"hitFrequency", EstimateJson(f.hitFrequency)}, {"lineHitFrequency", EstimateJson(f.lineHitFrequency)},
            {"bonusChance", EstimateJson(f.bonusChance)}, {"volatilityIndex", f.volatilityIndex}, {"stdDev", f.stdDev}, {"maxWin", s.maxWin},
            // Everything a merge of shards needs.
            {"raw",
             {{"totalSpins", r.totalSpins}, {"betStep", r.betStep}, {"gambleRounds", r.gambleRounds}, {"hits", s.hits}, {"lineHits", s.lineHits}, {"bonuses", s.bonuses},
              {"freeSpins", s.freeSpins}, {"expandGames", s.expandGames}, {"total", MomentsJson(s.total)}, {"line", MomentsJson(s.line)},
              {"bonusCoins", MomentsJson(s.bonusCoins)}, {"freeGame", MomentsJson(s.freeGame)},
              {"scatters", s.scatters}, {"bonusBy", s.bonusBy}, {"wins", s.wins}, {"chunks", chunks}}},
        };
    }
    if (sheet.days) {
        const DaysResult& r = *sheet.days;
        nlohmann::json balance = nlohmann::json::array();
        for (std::size_t c = 0; c < r.checkpoints.size(); ++c) {
            balance.push_back({{"day", r.checkpoints[c]}, {"q25", r.balance[c].low}, {"median", r.balance[c].median}, {"q75", r.balance[c].high}});
        }
        // The "freeCoinsPerDay" values are averages per player and day, already divided by
        // SimulateDays, while "ranOut" is a share between 0 and 1 and not a percentage.
        j["days"] = {{"players", r.players},
                     {"minutesPerDay", r.options.minutesPerDay},
                     {"days", r.options.days},
                     {"betStep", r.options.betStep},
                     {"balance", balance},
                     {"ranOut", r.ranOut},
                     {"spinsToFirstRunOut", {{"q25", r.spinsToFirstRunOut.low}, {"median", r.spinsToFirstRunOut.median}, {"q75", r.spinsToFirstRunOut.high}}},
                     {"spinsPerDay", r.spinsPerDay},
                     {"freeCoinsPerDay", {{"daily", r.daily}, {"wheel", r.wheel}, {"presents", r.presents}, {"levels", r.levels}, {"videos", r.videos}}}};
    }
    if (sheet.economy) {
        const EconomyResult& r = *sheet.economy;
        j["players"] = {{"players", r.players}, {"maxSpins", r.maxSpins}, {"stillPlaying", r.stillPlaying}, {"meanSpins", r.meanSpins},
                        {"spinPercentiles", {{"10", r.spinPercentiles[0]}, {"25", r.spinPercentiles[1]}, {"50", r.spinPercentiles[2]},
                                             {"75", r.spinPercentiles[3]}, {"90", r.spinPercentiles[4]}}},
                        {"coinPercentiles", {{"10", r.coinPercentiles[0]}, {"25", r.coinPercentiles[1]}, {"50", r.coinPercentiles[2]},
                                             {"75", r.coinPercentiles[3]}, {"90", r.coinPercentiles[4]}}},
                        {"meanLevel", r.meanLevel}, {"levelRewardsPerPlayer", r.levelRewardsPerPlayer}, {"seconds", r.seconds}};
    }
    return j;
}

// Restores only the counters and settings, not the derived estimates, which FiguresOf recomputes.
// Fields are read with at(), so a missing key throws an nlohmann exception instead of leaving a
// zero that would distort a merge.
SimResult RunFromJson(const nlohmann::json& report) {
    if (!report.contains("simulated")) throw std::runtime_error("report of " + report.value("machine", std::string("?")) + " holds no simulated run");
    const nlohmann::json& sim = report.at("simulated");
    const nlohmann::json& raw = sim.at("raw");
    SimResult r;
    SimStats& s = r.stats;
    s.spins = sim.at("spins").get<std::uint64_t>();
    r.seconds = sim.at("seconds").get<double>();
    r.threads = sim.at("threads").get<int>();
    r.seed = sim.at("seed").get<std::uint64_t>();
    const std::string shard = sim.at("shard").get<std::string>();
    // Both numbers must be found: "2/8" gives shard 2 of 8, while "2" alone converts a single
    // value and is rejected.
    if (std::sscanf(shard.c_str(), "%d/%d", &r.shard, &r.shards) != 2) throw std::runtime_error("bad shard \"" + shard + "\"");
    r.totalSpins = raw.at("totalSpins").get<std::uint64_t>();
    r.betStep = raw.at("betStep").get<int>();
    r.gambleRounds = raw.at("gambleRounds").get<int>();
    s.hits = raw.at("hits").get<std::uint64_t>();
    s.lineHits = raw.at("lineHits").get<std::uint64_t>();
    s.bonuses = raw.at("bonuses").get<std::uint64_t>();
    s.freeSpins = raw.at("freeSpins").get<std::uint64_t>();
    s.expandGames = raw.at("expandGames").get<std::uint64_t>();
    s.total = MomentsFrom(raw.at("total"));
    s.line = MomentsFrom(raw.at("line"));
    s.bonusCoins = MomentsFrom(raw.at("bonusCoins"));
    s.freeGame = MomentsFrom(raw.at("freeGame"));
    // The target is a fixed array, so a report whose list is shorter than this build's makes
    // nlohmann throw. The same goes for the bins of the wins below.
    s.scatters = raw.at("scatters").get<decltype(s.scatters)>();
    s.bonusBy = raw.at("bonusBy").get<decltype(s.bonusBy)>();
    s.wins = raw.at("wins").get<decltype(s.wins)>();
    s.maxWin = sim.at("maxWin").get<double>();
    for (const auto& c : raw.at("chunks")) r.chunks.push_back({c.at(0).get<std::uint64_t>(), c.at(1).get<std::uint64_t>(), c.at(2).get<double>(), c.at(3).get<double>()});
    return r;
}

// ---- charts ----

namespace {

// The margins leave a plot area of 850 by 350 pixels: 960 - 80 - 30 across and 480 - 50 - 80 down.
// Both charts share it.
constexpr double kWidth = 960, kHeight = 480, kLeft = 80, kRight = 30, kTop = 50, kBottom = 80;

// Opens the svg element and leaves it open; each chart appends the closing tag at its end. The
// background rectangle stays a plain literal outside Format because its percent signs would
// otherwise be read as conversions.
std::string SvgHead(const std::string& title) {
    return Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\" font-family=\"DejaVu Sans, sans-serif\">\n",
                  kWidth, kHeight, kWidth, kHeight) +
           "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" +
           Format("<text x=\"%g\" y=\"30\" font-size=\"20\" text-anchor=\"middle\">", kWidth / 2) + Escape(title) + "</text>\n";
}

// y is the baseline of the text, which is why axis labels are placed a few pixels below the line
// they name. `extra` goes into the tag as raw attributes, unescaped, while `s` is escaped.
std::string Text(double x, double y, const std::string& s, const char* anchor = "middle", int size = 12, const char* extra = "") {
    return Format("<text x=\"%.1f\" y=\"%.1f\" font-size=\"%d\" text-anchor=\"%s\" %s>", x, y, size, anchor, extra) + Escape(s) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const char* stroke, double width = 1, const char* extra = "") {
    return Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"%g\" %s/>\n", x1, y1, x2, y2, stroke, width, extra);
}

}  // namespace

// Draws one bar per bin from bin 1 to the highest bin with a win. Spins without a win have no bar,
// as they would dwarf the rest, and are given as a percentage in the footer.
std::string WinChartSvg(const Sheet& sheet) {
    const SimStats& s = sheet.sim->stats;
    std::string svg = SvgHead(sheet.exact.machine + ": win of a spin, " + Format("%llu", static_cast<unsigned long long>(s.spins)) + " spins");
    // Bars of the share of spins per bin of the win in total bets, log scale from 1e-10 to 1.
    int last = 1;
    // `last` starts at 1, so even a run without any win has one bar position and the bar width
    // below stays finite.
    for (int b = 1; b < kBins; ++b) {
        if (s.wins[static_cast<std::size_t>(b)] > 0) last = b;
    }
    const int bars = last;  // bins 1 ... last
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    const double barW = plotW / bars;
    constexpr int kDecades = 10;
    // Share 1 lies at the top and each factor of ten goes down by 35 pixels: 0.001 gives 50 + 350
    // * 0.3 = 155, and 1e-10 lands on the bottom axis at 400.
    auto y = [&](double share) { return kTop + plotH * (-std::log10(share) / kDecades); };
    for (int d = 0; d <= kDecades; ++d) {
        const double yy = kTop + plotH * d / kDecades;
        svg += Line(kLeft, yy, kWidth - kRight, yy, "#dddddd");
        svg += Text(kLeft - 6, yy + 4, d == 0 ? "1" : Format("1e-%d", d), "end");
    }
    for (int b = 1; b <= last; ++b) {
        const double share = static_cast<double>(s.wins[static_cast<std::size_t>(b)]) / static_cast<double>(s.spins);
        const double x = kLeft + (b - 1) * barW;
        // An empty bin has no logarithm to draw, so it leaves a gap but keeps its place on the
        // axis.
        if (share > 0) {
            const double top = std::max(kTop, y(share));
            svg += Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#3b7dd8\"/>\n", x + 1, top, barW - 2, kTop + plotH - top);
        }
        // Puts a tick at bin 2, whose lower edge is kLowestEdge, and then one every full decade.
        // With five bins a decade these are bins 2, 7, 12 and so on. Bin 1 starts at 0, which has
        // no place on a log scale.
        if ((b - 2) % kBinsPerDecade == 0 && b >= 2) {
            svg += Line(x, kTop + plotH, x, kTop + plotH + 6, "#000000");
            svg += Text(x, kTop + plotH + 20, Format("%g", BinLowerEdge(b)));
        }
    }
    svg += Line(kLeft, kTop + plotH, kWidth - kRight, kTop + plotH, "#000000");
    svg += Line(kLeft, kTop, kLeft, kTop + plotH, "#000000");
    svg += Text(kLeft + plotW / 2, kHeight - 30, "win in total bets (log scale, five bins a decade; the first bar: below 0.01)");
    // The rotation centre repeats the text's own position, so the label turns on the spot. Moving
    // the label means changing both.
    svg += Text(20, kTop + plotH / 2, "share of spins", "middle", 12, Format("transform=\"rotate(-90 20 %.1f)\"", kTop + plotH / 2).c_str());
    svg += Text(kWidth - kRight, kHeight - 10,
                Format("no win %.2f %%, largest win %.1f x bet", 100.0 * static_cast<double>(s.wins[0]) / static_cast<double>(s.spins), s.maxWin), "end", 11);
    return svg + "</svg>\n";
}

// Plots the return over all spins so far against the exact value, with the spread expected by
// chance drawn as a band. The spread uses the deviation measured in the run, not the exact one.
std::string ReturnChartSvg(const Sheet& sheet) {
    const SimResult& r = *sheet.sim;
    const double exact = sheet.exact.totalReturn;
    const double sigma = r.stats.total.StdDev(r.stats.spins);
    std::string svg = SvgHead(sheet.exact.machine + ": return to player as the spins add up");
    // Running return after each chunk.
    std::vector<std::pair<double, double>> points;
    double n = 0, sum = 0;
    // Adds chunk after chunk, so the chunks must be in index order, as Simulate and
    // SimResult::Merge leave them. Two chunks of 4096 spins that won 3900 and 4000 bets give the
    // points 0.952 and then 7900 / 8192 = 0.964.
    for (const ChunkPoint& c : r.chunks) {
        n += static_cast<double>(c.spins);
        sum += c.sum;
        points.emplace_back(n, sum / n);
    }
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // The axis covers at least one decade. Otherwise a single chunk would make both ends equal and
    // X would divide by zero. Without chunks it runs from 1 to 10.
    const double n0 = points.empty() ? 1.0 : points.front().first, n1 = points.empty() ? 10.0 : std::max(points.back().first, n0 * 10);
    // Vertical range: the band at the first point, or the farthest point, whichever is wider.
    double half = 1.96 * sigma / std::sqrt(n0) * 1.2;
    // Leaves a tenth of headroom, so the farthest point stays off the frame.
    for (const auto& p : points) half = std::max(half, std::abs(p.second - exact) * 1.1);
    // Keeps the range above zero for the division in Y, even when the deviation is zero and the
    // points sit on the exact value.
    half = std::max(half, 1e-4);
    auto X = [&](double v) { return kLeft + plotW * (std::log10(v) - std::log10(n0)) / (std::log10(n1) - std::log10(n0)); };
    // The exact return lies at mid-height, y = 225, and exact + half at the top, y = 50. The sign
    // is turned because y grows downwards in SVG.
    auto Y = [&](double v) { return kTop + plotH * (0.5 - (v - exact) / (2 * half)); };
    // The 95 % band about the exact return: exact +- 1.96 sigma / sqrt(n).
    std::string upper, lower;
    constexpr int kSteps = 100;
    for (int i = 0; i <= kSteps; ++i) {
        // Steps by equal ratios, so the points are evenly spaced on the log axis and the curve is
        // as smooth at the left as at the right.
        const double v = n0 * std::pow(n1 / n0, static_cast<double>(i) / kSteps);
        const double w = 1.96 * sigma / std::sqrt(v);
        upper += Format("%.1f,%.1f ", X(v), std::max(kTop, Y(exact + w)));
        // The lower edge is put together backwards by prepending. Upper followed by lower then
        // runs around the band once, and the polygon does not cross itself.
        lower = Format("%.1f,%.1f ", X(v), std::min(kTop + plotH, Y(exact - w))) + lower;
    }
    svg += "<polygon points=\"" + upper + lower + "\" fill=\"#f3c98b\" fill-opacity=\"0.6\" stroke=\"none\"/>\n";
    // Five grid lines, half the range apart from one another by halves; the middle one, d = 2, is
    // the exact return itself.
    for (int d = 0; d <= 4; ++d) {
        const double v = exact - half + d * half / 2;
        svg += Line(kLeft, Y(v), kWidth - kRight, Y(v), "#dddddd");
        svg += Text(kLeft - 6, Y(v) + 4, Format("%.2f %%", 100 * v), "end");
    }
    // Starts at the first power of ten not below n0, so 4096 spins give 10000. The factor 1.0001
    // saves the last tick when rounding leaves it slightly above n1.
    for (double decade = std::pow(10.0, std::ceil(std::log10(n0))); decade <= n1 * 1.0001; decade *= 10) {
        svg += Line(X(decade), kTop + plotH, X(decade), kTop + plotH + 6, "#000000");
        svg += Text(X(decade), kTop + plotH + 20, Format("%.0e", decade));
    }
    svg += Line(kLeft, Y(exact), kWidth - kRight, Y(exact), "#b03020", 1.5, "stroke-dasharray=\"6 4\"");
    std::string path;
    for (const auto& p : points) path += Format("%.1f,%.1f ", X(p.first), Y(p.second));
    svg += "<polyline points=\"" + path + "\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"2\"/>\n";
    svg += Line(kLeft, kTop + plotH, kWidth - kRight, kTop + plotH, "#000000");
    svg += Line(kLeft, kTop, kLeft, kTop + plotH, "#000000");
    svg += Text(kLeft + plotW / 2, kHeight - 30, "spins (log scale)");
    svg += Text(kWidth - kRight, kHeight - 10,
                Format("blue: simulated return; dashed: exact %.3f %%; band: 95 %% of runs", 100 * exact), "end", 11);
    return svg + "</svg>\n";
}

// Creates the directory with its parents if needed and returns the paths in the order written.
// Existing charts of the same machine are overwritten.
std::vector<std::filesystem::path> WriteCharts(const Sheet& sheet, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::vector<std::filesystem::path> written;
    // The braced list is built before the loop body runs, so both charts are drawn before a file
    // is opened. Its two pairs must have the same type for the list to compile.
    for (const auto& [suffix, svg] : {std::pair{"_wins.svg", WinChartSvg(sheet)}, std::pair{"_return.svg", ReturnChartSvg(sheet)}}) {
        const std::filesystem::path file = dir / (sheet.exact.machine + suffix);
        std::ofstream out(file, std::ios::binary);
        out << svg;
        // Writing to a stream that failed to open sets its error state too, so this one test also
        // covers a path that cannot be created.
        if (!out) throw std::runtime_error("cannot write " + file.string());
        written.push_back(file);
    }
    return written;
}

// Computes the sheets from the machines directly and needs no simulation. Both markers are part of
// the text, so the result can replace the old block with its markers included. Three tables
// follow: an overview per machine, the return per bet step, and the bonus awards.
std::string ReadmeFigures(const std::vector<Machine>& machines) {
    std::string out = std::string(kReadmeBegin) + "\n";
    out += "| Machine | Total bet | Base lines | Bonus coins | Free games | Return to player | Hit frequency | Bonus chance | Volatility index | At the highest bet |\n";
    out += "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Machine& m : machines) {
        const ExactSheet e = ComputeExact(m, 1);
        // Only the totals are read from this sheet and from those below. The hit frequency and the
        // volatility index are taken from the first call alone, the one that leaves out the last
        // argument.
        const ExactSheet top = ComputeExact(m, m.data().maxStep, false);
        out += Format("| %s | %d | %.2f %% | %.2f %% | %.2f %% | %.2f %% | %.2f %% | %s | %.2f | %.2f %% (%d) |\n", e.machine.c_str(), e.bet.totalBet, 100 * e.lineReturn,
                      100 * e.bonusCoinReturn, 100 * e.freeGameReturn, 100 * e.totalReturn, 100 * e.hitFrequency, OneIn(e.bonusChance).c_str(), e.volatilityIndex,
                      100 * top.totalReturn, top.bet.totalBet);
    }
    // Bonus coins are fixed amounts: their share, and with it the return, falls as the bet grows.
    out += "\n| Machine | Return to player at bet step 1, 2, ... (total bet) |\n";
    out += "|---|---|\n";
    for (const Machine& m : machines) {
        std::string steps;
        // Bet steps count from 1 up to and including maxStep, and each needs its own exact sheet.
        // The row is joined with + at the end because its length grows with the number of steps.
        for (int step = 1; step <= m.data().maxStep; ++step) {
            const ExactSheet e = ComputeExact(m, step, false);
            steps += Format("%s%.2f %% (%d)", step > 1 ? ", " : "", 100 * e.totalReturn, e.bet.totalBet);
        }
        out += "| " + m.name() + " | " + steps + " |\n";
    }
    out += "\n| Machine | Scatters | Chance | Bonus coins | Free spins | Multiplier | Expanding wilds |\n";
    out += "|---|---|---|---|---|---|---|\n";
    for (const Machine& m : machines) {
        const ExactSheet e = ComputeExact(m, 1, false);
        for (const BonusAward& a : e.awards) {
            out += Format("| %s | %d%s | %s | %.1f | %.2f | %.3f | %.2f %% |\n", e.machine.c_str(), a.scatters, a.scatters == kMostScatters ? " or more" : "",
                          OneIn(a.chance).c_str(), a.coins, a.freeSpins, a.multiplier, 100 * a.expandChance);
        }
    }
    return out + kReadmeEnd + "\n";
}

}  // namespace par
