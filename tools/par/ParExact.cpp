#include "tools/par/ParExact.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

#include "core/CSFindMatchManager.h"
#include "core/CSThemeReels.h"
#include "minigames/CSLFBGRewardTypes.h"
#include "minigames/CSZLBGRewardTypes.h"
#include "tools/par/ParSpread.h"

namespace par {
namespace {

constexpr auto kWild = static_cast<std::size_t>(CSSymbolType::SymbolWild);

// The free-game panel pays wins unchanged below a multiplier of 2.
double Paying(int multiplier) { return multiplier < 2 ? 1.0 : static_cast<double>(multiplier); }

// Grave game: every pick is one reward drawn with the odds of the grave opened (the player opens
// graves 0, 1, ... in turn; the authored graves all have the same odds).
void GraveAward(const CSZLBGData& graves, int picks, BonusAward& a) {
    struct Total {
        int coins = 0, freeSpins = 5, multiplier = 0;
    };
    std::map<std::tuple<int, int, int>, double> now{{{0, 5, 0}, 1.0}};
    for (int pick = 0; pick < picks; ++pick) {
        const auto odds = graves.RewardOdds(static_cast<std::size_t>(pick) % graves.graves.size());
        std::map<std::tuple<int, int, int>, double> next;
        for (const auto& [t, p] : now) {
            for (std::size_t r = 0; r < odds.size(); ++r) {
                if (odds[r] <= 0.0) continue;
                const CSZLBGRewardEffect e = EffectOf(static_cast<CSZLBGRewardTypes>(r));
                next[{std::get<0>(t) + e.coins, std::get<1>(t) + e.freeSpins, std::get<2>(t) + e.multiplier}] += p * odds[r];
            }
        }
        now = std::move(next);
    }
    a.picks = picks;
    for (const auto& [t, p] : now) {
        const auto [coins, spins, collected] = t;
        // The free game runs at the collected multiplier + 1.
        a.AddEnd(p, coins, static_cast<double>(coins) * coins, spins, Paying(collected + 1), false);
    }
}

// Mill game: every turn stops on each slot alike; the arrows score and the totals grow until no
// mill spin is left.
void MillAward(const CSLFBGMillData& mill, const CSLFBonusGameSettings& settings, BonusAward& a) {
    const int slots = static_cast<int>(mill.rewards.size());
    const double slotChance = 1.0 / slots;
    // A game's state: mill spins left, extra arrows, free spins, multiplier and expanding wilds,
    // packed in 64 bits; each state carries its chance and its chance times the coins so far.
    struct State {
        int spins, arrows, freeSpins, multiplier;
        bool expand;
        std::uint64_t Key() const {
            return static_cast<std::uint64_t>(spins) << 44 | static_cast<std::uint64_t>(arrows) << 40 | static_cast<std::uint64_t>(freeSpins) << 21 |
                   static_cast<std::uint64_t>(multiplier) << 1 | static_cast<std::uint64_t>(expand);
        }
    };
    struct Mass {
        State state;
        double chance = 0.0, coins = 0.0, coinsSq = 0.0;  // coins: chance x coins so far; coinsSq: chance x their square
    };
    using States = std::unordered_map<std::uint64_t, Mass>;
    auto add = [](States& to, const State& s, double chance, double coins, double coinsSq) {
        Mass& m = to.try_emplace(s.Key(), Mass{s, 0.0, 0.0, 0.0}).first->second;
        m.chance += chance;
        m.coins += coins;
        m.coinsSq += coinsSq;
    };
    States turning, done;
    const State start{settings.spins, std::min(settings.arrows, 3), settings.freeSpins, 1, false};
    add(settings.spins > 0 ? turning : done, start, 1.0, 0.0, 0.0);
    double turns = 0.0;
    while (!turning.empty()) {
        States next;
        double left = 0.0;
        for (const auto& [key, mass] : turning) {
            const State& from = mass.state;
            turns += mass.chance;
            for (int stop = 0; stop < slots; ++stop) {
                const MillTurn t = TurnMill(mill, stop, from.arrows);
                State to = from;
                to.spins += t.won.millSpins - 1;
                to.freeSpins += t.won.freeSpins;
                to.multiplier += t.won.multiplier;
                to.arrows = t.arrows;
                to.expand = to.expand || t.won.expandWild;
                const int coins = t.won.coins;
                const double q = mass.chance * slotChance;
                add(to.spins > 0 ? next : done, to, q, mass.coins * slotChance + q * coins,
                    mass.coinsSq * slotChance + 2.0 * coins * mass.coins * slotChance + q * coins * coins);
                if (to.spins > 0) left += q;
            }
        }
        // Followed until what still turns weighs under 1e-15.
        turning = left < 1e-15 ? States{} : std::move(next);
    }
    a.picks = turns;
    double total = 0.0;
    for (const auto& [key, mass] : done) {
        const State& s = mass.state;
        total += mass.chance;
        a.AddEnd(mass.chance, mass.coins / mass.chance, mass.coinsSq / mass.chance, s.freeSpins, Paying(s.multiplier), s.expand);
    }
    // What was cut off is put back in proportion, so the figures stay averages.
    for (double* v : {&a.coins, &a.freeSpins, &a.multiplier, &a.spinsTimesMultiplier, &a.spinsTimesMultiplierExpand, &a.expandChance, &a.coinsSq,
                      &a.coinsSpinsMultiplier[0], &a.coinsSpinsMultiplier[1], &a.multiplierSqSpins[0], &a.multiplierSqSpins[1],
                      &a.multiplierSqSpinsSq[0], &a.multiplierSqSpinsSq[1]})
        *v /= total;
}

}  // namespace

void BonusAward::AddEnd(double p, double coinsMean, double coinsSqMean, int spins, double m, bool expand) {
    const std::size_t e = expand ? 1 : 0;
    coins += p * coinsMean;
    freeSpins += p * spins;
    multiplier += p * m;
    (expand ? spinsTimesMultiplierExpand : spinsTimesMultiplier) += p * spins * m;
    if (expand) expandChance += p;
    coinsSq += p * coinsSqMean;
    coinsSpinsMultiplier[e] += p * coinsMean * spins * m;
    multiplierSqSpins[e] += p * m * m * spins;
    multiplierSqSpinsSq[e] += p * m * m * spins * static_cast<double>(spins);
}

Bet BetFor(const Machine& m, int step) {
    Bet b;
    b.totalBet = m.data().minBet * std::clamp(step, 1, std::max(1, m.data().maxStep));
    b.lineBet = CSFindMatchManager::LineBet(b.totalBet, m.lineCount());
    return b;
}

LineOdds OneLine(const Machine& m, const std::array<std::array<double, kKinds>, kColumns>& odds) {
    LineOdds out;
    std::array<std::vector<int>, kColumns> kinds;
    for (int c = 0; c < kColumns; ++c) {
        for (int k = 0; k < kKinds; ++k) {
            if (odds[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] > 0.0) kinds[static_cast<std::size_t>(c)].push_back(k);
        }
    }
    std::array<std::uint8_t, kColumns> line{};
    // Depth-first over the five reels; p is the chance of the kinds chosen so far.
    auto walk = [&](auto&& self, int c, double p) -> void {
        if (c == kColumns) {
            const LineResult r = WalkLine(line);
            const double pay = m.Pay(r.kind, r.count);
            if (pay <= 0.0) return;
            out.expected += p * pay;
            out.hitChance += p;
            out.byKind[static_cast<std::size_t>(r.kind)] += p * pay;
            out.byLength[static_cast<std::size_t>(r.count)] += p * pay;
            return;
        }
        for (int k : kinds[static_cast<std::size_t>(c)]) {
            line[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(k);
            self(self, c + 1, p * odds[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)]);
        }
    };
    walk(walk, 0, 1.0);
    return out;
}

ExactSheet ComputeExact(const Machine& m, int betStep, bool spread) {
    const auto started = std::chrono::steady_clock::now();
    ExactSheet s;
    s.machine = m.name();
    s.lines = m.lineCount();
    s.bet = BetFor(m, betStep);
    // Every line takes one cell of each reel, so all lines share one distribution.
    const double perBet = s.bet.totalBet > 0 ? s.lines * static_cast<double>(s.bet.lineBet) / s.bet.totalBet : 0.0;

    std::array<std::array<double, kKinds>, kColumns> odds{};
    for (int c = 0; c < kColumns; ++c) odds[static_cast<std::size_t>(c)] = m.cellOdds(c);
    const LineOdds base = OneLine(m, odds);
    s.lineReturn = base.expected * perBet;
    s.lineHitChance = base.hitChance;
    for (std::size_t k = 0; k < s.kindShare.size(); ++k) s.kindShare[k] = base.byKind[k] * perBet;
    for (std::size_t n = 0; n < s.lengthShare.size(); ++n) s.lengthShare[n] = base.byLength[n] * perBet;
    // Scatters pay no line, so a free spin without expanding wilds pays as a base spin's lines.
    s.freeSpinReturn = s.lineReturn;

    // With expanding wilds a column with a wild anywhere in the window is three wilds; otherwise
    // the line's cell is one of the other kinds.
    std::array<std::array<double, kKinds>, kColumns> grown{};
    for (int c = 0; c < kColumns; ++c) {
        const auto& o = odds[static_cast<std::size_t>(c)];
        const double noWild = 1.0 - o[kWild];
        for (std::size_t k = 0; k < o.size(); ++k) grown[static_cast<std::size_t>(c)][k] = k == kWild ? 1.0 - noWild * noWild * noWild : o[k] * noWild * noWild;
    }
    s.expandedSpinReturn = OneLine(m, grown).expected * perBet;

    // Scatters: three independent cells per reel.
    s.scatterOdds[0] = 1.0;
    for (int c = 0; c < kColumns; ++c) {
        const double p = odds[static_cast<std::size_t>(c)][static_cast<std::size_t>(CSSymbolType::SymbolScatter)];
        const double column[4] = {(1 - p) * (1 - p) * (1 - p), 3 * p * (1 - p) * (1 - p), 3 * p * p * (1 - p), p * p * p};
        std::array<double, kCells + 1> next{};
        for (int n = 0; n <= kRows * c; ++n) {
            for (int k = 0; k <= kRows; ++k) next[static_cast<std::size_t>(n + k)] += s.scatterOdds[static_cast<std::size_t>(n)] * column[k];
        }
        s.scatterOdds = next;
    }
    for (int n = kBonusScatters; n <= kCells; ++n) s.bonusChance += s.scatterOdds[static_cast<std::size_t>(n)];

    for (int n = kBonusScatters; n <= kMostScatters; ++n) {
        BonusAward a;
        a.scatters = n;
        for (int k = n; k <= (n == kMostScatters ? kCells : n); ++k) a.chance += s.scatterOdds[static_cast<std::size_t>(k)];
        switch (m.theme()) {
            case Theme::Zombieland: GraveAward(*m.graves(), CSZLReel::SettingsForScatter(n), a); break;
            case Theme::LuckyFarm: MillAward(*m.mill(), CSLFReels::SettingsForScatter(n), a); break;
            case Theme::SevenSlots: {
                const CSCSBonusGameSettings g = CSCSReels::SettingsForScatter(n);
                a.AddEnd(1.0, g.coins, static_cast<double>(g.coins) * g.coins, g.freeSpins, Paying(g.multiplier), false);
                break;
            }
        }
        const double bet = s.bet.totalBet > 0 ? s.bet.totalBet : 1.0;
        s.bonusCoinReturn += a.chance * a.coins / bet;
        s.freeGameReturn += a.chance * (a.spinsTimesMultiplier * s.freeSpinReturn + a.spinsTimesMultiplierExpand * s.expandedSpinReturn);
        s.awards.push_back(a);
    }
    s.totalReturn = s.lineReturn + s.bonusCoinReturn + s.freeGameReturn;
    if (spread) {
        const HitOdds hits = ComputeHitOdds(m, odds);
        s.hitFrequency = hits.hitChance.value_or(std::numeric_limits<double>::quiet_NaN());
        s.lineHitFrequency = hits.lineHitChance.value_or(std::numeric_limits<double>::quiet_NaN());
        s.hitWhy = hits.why;
        // A spin's win X = L + B: the lines L, and B the bonus (its coins and the free game it
        // starts) when there is one. A free game pays its multiplier times the sum of its spins,
        // each spin an independent draw of the lines (grown ones with expanding wilds).
        const double f = s.bet.totalBet > 0 ? static_cast<double>(s.bet.lineBet) / s.bet.totalBet : 0.0;
        const bool anyExpand = std::any_of(s.awards.begin(), s.awards.end(), [](const BonusAward& a) { return a.expandChance > 0.0; });
        const double lineSq = f * f * LinesSecondMoment(m, odds, false);
        const std::array<double, 2> mean = {s.freeSpinReturn, s.expandedSpinReturn};
        const std::array<double, 2> var = {lineSq - mean[0] * mean[0],
                                           anyExpand ? f * f * LinesSecondMoment(m, odds, true) - mean[1] * mean[1] : 0.0};
        const std::array<double, 3> withScatters = LinesTimesScatters(m, odds);
        const double bet = s.bet.totalBet > 0 ? s.bet.totalBet : 1.0;
        double second = lineSq;
        for (std::size_t i = 0; i < s.awards.size(); ++i) {
            const BonusAward& a = s.awards[i];
            if (a.chance <= 0.0) continue;
            const double award = a.coins / bet + a.spinsTimesMultiplier * mean[0] + a.spinsTimesMultiplierExpand * mean[1];
            double awardSq = a.coinsSq / (bet * bet);
            for (std::size_t e = 0; e < 2; ++e) {
                awardSq += 2.0 * a.coinsSpinsMultiplier[e] / bet * mean[e] + a.multiplierSqSpins[e] * var[e] + a.multiplierSqSpinsSq[e] * mean[e] * mean[e];
            }
            second += 2.0 * f * withScatters[i] * award + a.chance * awardSq;
        }
        s.stdDev = std::sqrt(std::max(0.0, second - s.totalReturn * s.totalReturn));
        s.volatilityIndex = 1.96 * s.stdDev;
    }
    // The dealer card is a Three to a Queen (rank 1 ... 10 of 0 ... 12), the turned card any of
    // the 52: four cards of each rank above the dealer's win. Double or nothing at this chance.
    if (m.theme() != Theme::LuckyFarm) {
        for (int dealer = 1; dealer <= 10; ++dealer) s.gambleWinChance += 0.1 * 4.0 * (12 - dealer) / 52.0;
    }
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return s;
}

}  // namespace par
