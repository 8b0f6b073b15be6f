#include "tools/par/ParExact.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>

#include "core/CSFindMatchManager.h"
#include "core/CSThemeReels.h"
#include "minigames/CSLFBGRewardTypes.h"
#include "minigames/CSZLBGRewardTypes.h"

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
        const double m = Paying(collected + 1);  // the free game runs at the collected multiplier + 1
        a.coins += p * coins;
        a.freeSpins += p * spins;
        a.multiplier += p * m;
        a.spinsTimesMultiplier += p * spins * m;
    }
}

// Mill game: every turn stops on each slot alike; the arrows score and the totals grow until no
// mill spin is left. The chain is followed until what is still turning weighs under 1e-15.
void MillAward(const CSLFBGMillData& mill, const CSLFBonusGameSettings& settings, BonusAward& a) {
    const int slots = static_cast<int>(mill.rewards.size());
    const double slotChance = 1.0 / slots;
    // (mill spins left, extra arrows, free spins, multiplier, expanding wilds) -> (chance, chance x coins)
    using Key = std::tuple<int, int, int, int, bool>;
    std::map<Key, std::pair<double, double>> turning;
    std::map<Key, std::pair<double, double>> done;
    const Key start{settings.spins, std::min(settings.arrows, 3), settings.freeSpins, 1, false};
    (settings.spins > 0 ? turning : done)[start] = {1.0, 0.0};
    double turns = 0.0;
    while (!turning.empty()) {
        std::map<Key, std::pair<double, double>> next;
        double left = 0.0;
        for (const auto& [key, value] : turning) {
            const auto [spins, arrows, freeSpins, multiplier, expand] = key;
            const auto [p, coinMass] = value;
            turns += p;
            for (int stop = 0; stop < slots; ++stop) {
                // The arrows in play score slots stop, stop + 3, ...; a MillArrow_1 scored lets
                // the next arrow position score in the same stop.
                int n = std::min(std::max(arrows, 0), mill.arrows - 1) + 1;
                int coins = 0, spinsNow = spins - 1, arrowsNow = arrows, free = freeSpins, mult = multiplier;
                bool wild = expand;
                for (int i = 0; i < n; ++i) {
                    int j = stop + 3 * i;
                    if (j > slots - 1) j -= slots;
                    const CSLFBGRewardTypes type = mill.rewards[static_cast<std::size_t>(j)];
                    if (type == CSLFBGRewardTypes::MillArrow_1) n = std::min(n + 1, mill.arrows);
                    const CSLFBGRewardEffect e = EffectOf(type);
                    coins += e.coins;
                    free += e.freeSpins;
                    mult += e.multiplier;
                    spinsNow += e.millSpins;
                    arrowsNow = std::min(arrowsNow + e.millArrows, 3);
                    wild = wild || e.expandWild;
                }
                const double q = p * slotChance;
                auto& slot = (spinsNow > 0 ? next : done)[{spinsNow, arrowsNow, free, mult, wild}];
                slot.first += q;
                slot.second += coinMass * slotChance + q * coins;
                if (spinsNow > 0) left += q;
            }
        }
        turning = left < 1e-15 ? decltype(next){} : std::move(next);
    }
    a.picks = turns;
    double total = 0.0;
    for (const auto& [key, value] : done) {
        const auto [spins, arrows, freeSpins, multiplier, expand] = key;
        const auto [p, coinMass] = value;
        const double m = Paying(multiplier);
        total += p;
        a.coins += coinMass;
        a.freeSpins += p * freeSpins;
        a.multiplier += p * m;
        (expand ? a.spinsTimesMultiplierExpand : a.spinsTimesMultiplier) += p * freeSpins * m;
        if (expand) a.expandChance += p;
    }
    // What was cut off is put back in proportion, so the figures stay averages.
    for (double* v : {&a.coins, &a.freeSpins, &a.multiplier, &a.spinsTimesMultiplier, &a.spinsTimesMultiplierExpand, &a.expandChance}) *v /= total;
}

}  // namespace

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

ExactSheet ComputeExact(const Machine& m, int betStep) {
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
                a.coins = g.coins;
                a.freeSpins = g.freeSpins;
                a.multiplier = Paying(g.multiplier);
                a.spinsTimesMultiplier = g.freeSpins * Paying(g.multiplier);
                break;
            }
        }
        const double bet = s.bet.totalBet > 0 ? s.bet.totalBet : 1.0;
        s.bonusCoinReturn += a.chance * a.coins / bet;
        s.freeGameReturn += a.chance * (a.spinsTimesMultiplier * s.freeSpinReturn + a.spinsTimesMultiplierExpand * s.expandedSpinReturn);
        s.awards.push_back(a);
    }
    s.totalReturn = s.lineReturn + s.bonusCoinReturn + s.freeGameReturn;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return s;
}

}  // namespace par
