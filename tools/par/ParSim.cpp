/*
 * Plays slot machines at random and gathers what the spins and the players win. Simulate cuts a
 * run into chunks with a generator each; worker threads claim them from an atomic counter, pass
 * them to PlaySpins, and the results are merged in chunk order. PlaySpins picks a spin loop by
 * instruction set, and that loop draws windows, judges lines and plays bonuses. SimulatePlayers
 * and SimulateDays instead follow single players spin by spin through PlayOne, with their bank and
 * experience. All draws of a chunk or player come from one generator, so changing the order of
 * draws changes the results of a seed.
 */
#include "tools/par/ParSim.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/CSThemeReels.h"
#include "economy/CSBonusWheel.h"
#include "minigames/CSLevelUpAlert.h"
#include "minigames/CSLFBGRewardTypes.h"
#include "minigames/CSZLBGRewardTypes.h"
#include "tools/par/ParLanes.h"

namespace par {
namespace {

// BinOf's tables: by the top bits of the double (exponent and three mantissa bits: eighths of
// an octave, narrower than a bin) the bin of the slice's low end; one comparison with the next
// bin's edge finishes it. No branch: most spins are binned.
struct BinTables {
    // One byte per slice, so the number of bins has to stay within 256.
    std::array<std::uint8_t, 1 << 15> bySlice{};  // by the top 15 bits: sign, exponent, three mantissa bits
    // One entry more than there are bins, so that the edge after the last bin can be read without
    // a test.
    std::array<double, kBins + 1> edges{};
};
BinTables MakeBinTables() {
    BinTables made;
    // Two edges differ from BinLowerEdge. Bin 1 starts at the smallest positive double, so that
    // only a true zero stays in bin 0, and the edge past the last bin is infinite, so that no
    // finite win reaches it.
    for (int b = 0; b <= kBins; ++b) {
        made.edges[static_cast<std::size_t>(b)] = b == 1 ? std::numeric_limits<double>::denorm_min() : b == kBins ? std::numeric_limits<double>::infinity() : BinLowerEdge(b);
    }
    for (std::size_t key = 0; key < made.bySlice.size(); ++key) {
        // The shift by 49 undoes the one in BinOf: it puts the 15 bits back on top and leaves the
        // rest zero, which is the low end of a positive slice. Key 8186, for instance, is 1023 * 8
        // + 2 and gives 1.25; the slice runs up to 1.375.
        const double low = std::bit_cast<double>(static_cast<std::uint64_t>(key) << 49);
        int bin = 0;
        while (bin + 1 < kBins && !(low < made.edges[static_cast<std::size_t>(bin + 1)])) ++bin;
        // Negative slices compare below the first edge and stay in bin 0. For NaN keys each
        // comparison is false, so the search runs on to the last bin and still yields a valid
        // index.
        made.bySlice[key] = static_cast<std::uint8_t>(bin);
    }
    return made;
}
// Filled during static initialisation, so initialisers in other source files cannot count on BinOf
// working yet.
const BinTables kBinTables = MakeBinTables();

// The SplitMix64 step: moves x on by an odd constant and returns a scrambled copy. The arithmetic
// is meant to wrap at 64 bits. Different values of x give different results, since each scrambling
// step can be undone.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Draws the five columns of a window into `cells`; returns the number of scatters in it.
inline int DrawWindow(const Machine& m, Rng& rng, Cells& cells, bool grown) {
    Cells w = 0;
    int scatters = 0;
#pragma GCC unroll 5
    for (int c = 0; c < kColumns; ++c) {
        // One draw per column, left to right, so a window uses kColumns draws. `grown` selects the
        // cells used when wilds expand.
        const std::uint32_t column = m.DrawCells(c, rng(), grown);
        // The column's scatter count sits in the bits above kCellScatterShift, with the kinds of
        // its cells below, so one table value gives both.
        scatters += static_cast<int>(column >> kCellScatterShift);
        // Each cell takes four bits and each column kRows cells, so column c starts at bit 4 *
        // kRows * c. The cast comes before the shift because the later columns may pass bit 31.
        w |= static_cast<Cells>(column & kCellKinds) << (4 * kRows * c);
    }
    cells = w;
    return scatters;
}

// What a bonus hands to the base game: coins paid at once, and the terms of the free game that
// follows.
struct BonusOutcome {
    float coins = 0.0f;
    int freeSpins = 0;
    int multiplier = 0;  // as the free-game panel holds it
    bool expand = false;
};

// The bonus that `scatters` (3 ... 5) start, played as the theme plays it.
BonusOutcome PlayBonus(const Machine& m, int scatters, Rng& rng) {
    BonusOutcome o;
    switch (m.theme()) {
        case Theme::Zombieland: {
            // Each pick: a hand of the grave with equal chance, then one of its rewards.
            const CSZLBGData& g = *m.graves();
            // Five free spins are given before the first pick, and the picks add to them. The
            // multiplier is gathered from 0 here and raised by one at the end.
            int coins = 0, spins = 5, multiplier = 0;
            const int picks = CSZLReel::SettingsForScatter(scatters);
            for (int pick = 0; pick < picks; ++pick) {
                // With more picks than graves the modulo starts over at the first grave, so a
                // grave can be picked from twice.
                const auto& hands = g.graves[static_cast<std::size_t>(pick) % g.graves.size()];
                const auto& hand = g.hands[hands[rng.Below(static_cast<std::uint32_t>(hands.size()))]];
                const CSZLBGRewardEffect e = EffectOf(hand.rewards[rng.Below(static_cast<std::uint32_t>(hand.rewards.size()))]);
                coins += e.coins;
                spins += e.freeSpins;
                multiplier += e.multiplier;
            }
            // Rewards add to a base of 1, so picks worth 1 and 2 give a multiplier of 4, and none
            // at all give 1, which leaves the wins as they are.
            o = {static_cast<float>(coins), spins, multiplier + 1, false};
            break;
        }
        case Theme::LuckyFarm: {
            const CSLFBGMillData& mill = *m.mill();
            const CSLFBonusGameSettings settings = CSLFReels::SettingsForScatter(scatters);
            const int slots = static_cast<int>(mill.rewards.size());
            // The starting arrows are capped at 3; after that TurnMill decides how many there are
            // for the next turn.
            int spins = settings.spins, arrows = std::min(settings.arrows, 3), coins = 0;
            o.freeSpins = settings.freeSpins;
            o.multiplier = 1;
            // A turn can win further mill spins, so the number of turns is not fixed beforehand.
            // Each turn uses up one spin before its winnings are added.
            while (spins > 0) {
                --spins;
                const int stop = static_cast<int>(rng.Below(static_cast<std::uint32_t>(slots)));
                const MillTurn t = TurnMill(mill, stop, arrows);
                coins += t.won.coins;
                o.freeSpins += t.won.freeSpins;
                o.multiplier += t.won.multiplier;
                spins += t.won.millSpins;
                arrows = t.arrows;
                // Once won, expanding wilds stay on for the whole free game; later turns cannot
                // take them away.
                o.expand = o.expand || t.won.expandWild;
            }
            o.coins = static_cast<float>(coins);
            break;
        }
        case Theme::SevenSlots: {
            // This theme's bonus follows from the number of scatters alone and draws nothing from
            // the generator.
            const CSCSBonusGameSettings s = CSCSReels::SettingsForScatter(scatters);
            o = {s.coins, s.freeSpins, s.multiplier, false};
            break;
        }
    }
    return o;
}

// The result of one base spin with all that it set off. Amounts are in coins; the spin loop
// converts them to total bets when it records them.
struct SpinOutcome {
    float line = 0.0f;      // coins won on the spin's lines
    float coins = 0.0f;     // bonus coins
    float freeGame = 0.0f;  // the free game's total, multiplier applied
    int scatters = 0;
    int freeSpins = 0;
    bool expand = false;
};

// The bonus a spin's scatters started and its free game, into `out`. Rare, so kept out of line.
[[gnu::noinline]] void PlayFeatures(const Machine& m, const Bet& bet, Rng& rng, SpinOutcome& out) {
    // Caps only the count passed on, since PlayBonus knows nothing above kMostScatters.
    // out.scatters keeps the true number for the scatter statistics.
    const BonusOutcome b = PlayBonus(m, std::min(out.scatters, kMostScatters), rng);
    out.coins = b.coins;
    out.freeSpins = b.freeSpins;
    out.expand = b.expand;
    // Free spins: no scatters, wins to the free-game panel, which multiplies from 2 up.
    Cells w = 0;
    for (int spin = 0; spin < b.freeSpins; ++spin) {
        // The returned scatter count is ignored on purpose: a free spin cannot start another
        // bonus. The windows still come from the same generator as the base spins.
        DrawWindow(m, rng, w, b.expand);
        const float win = m.LinesWin(w) * bet.lineBet;
        // Multipliers of 0 and 1 both mean a plain win, so a 0 does not wipe out the free game's
        // total.
        out.freeGame += b.multiplier < 2 ? win : static_cast<float>(b.multiplier) * win;
    }
}

// Doubles or loses the whole stake in each round: 10 coins after three won deals are 80. The loop
// ends at the first loss, so the number of draws depends on the outcome.
[[gnu::noinline]] float Gamble(float stake, int rounds, Rng& rng) {
    for (int round = 0; round < rounds && stake > 0.0f; ++round) stake = GambleDealWon(rng) ? 2.0f * stake : 0.0f;
    return stake;
}

// How a spin works out its lines: as the machine chooses, or in byte lanes of one width, taken
// in line by a spin loop built for that width's instruction set.
struct MachineLines {
    // Refers to the machine without owning it, as do the lane versions below; the machine must
    // outlive them.
    const Machine& m;
    float operator()(Cells c) const { return m.LinesWin(c); }
};
#if defined(__x86_64__)
// Usable only on a processor with SSSE3, because its call operator is compiled for it. PlaySpins
// tests the machine's flags before it comes here.
struct Lanes16 {
    const LaneBlock<16>* blocks;
    std::size_t count;
    const LaneTables& tables;
    explicit Lanes16(const Machine& m) : blocks(m.laneBlocks16().data()), count(m.laneBlocks16().size()), tables(m.laneTables()) {}
    __attribute__((target("ssse3"))) float operator()(Cells c) const { return LanesWin16(CellBytes(c), blocks, count, tables); }
};
// The same for blocks twice as wide, which need AVX2.
struct Lanes32 {
    const LaneBlock<32>* blocks;
    std::size_t count;
    const LaneTables& tables;
    explicit Lanes32(const Machine& m) : blocks(m.laneBlocks32().data()), count(m.laneBlocks32().size()), tables(m.laneTables()) {}
    __attribute__((target("avx2"))) float operator()(Cells c) const { return LanesWin32(CellBytes(c), blocks, count, tables); }
};
#endif

// One base spin. The rare parts (gamble, bonus, free game) work on a copy of the generator
// and hand it back, so that a caller's own generator never has its address taken and its
// state stays in registers across the spins.
template <typename Lines>
[[gnu::always_inline]] inline SpinOutcome PlayOne(const Machine& m, const Lines& lines, const Bet& bet, Rng& rng, const Play& play) {
    SpinOutcome out;
    Cells w = 0;
    out.scatters = DrawWindow(m, rng, w, false);
    out.line = lines(w) * bet.lineBet;
    // Line wins are gambled only on spins without a bonus, and not at all in Lucky Farm. With
    // features off, a bonus spin still reports its scatters but brings neither coins nor free
    // spins.
    if (out.scatters < kBonusScatters) {
        if (play.gambleRounds > 0 && out.line > 0.0f && m.theme() != Theme::LuckyFarm) {
            Rng r = rng;
            out.line = Gamble(out.line, play.gambleRounds, r);
            rng = r;
        }
    } else if (play.features) {
        Rng r = rng;
        PlayFeatures(m, bet, r, out);
        rng = r;
    }
    return out;
}

// For callers that play one spin at a time and do not choose an instruction set; both player
// simulations use it.
inline SpinOutcome PlayOne(const Machine& m, const Bet& bet, Rng& rng, const Play& play) { return PlayOne(m, MachineLines{m}, bet, rng, play); }

}  // namespace

// The turned card must beat the dealer's, and a tie loses. The dealer's rank runs from 1 to 10 and
// the turned one from 0 to 12, each equally likely, so 11 + 10 + ... + 2 = 65 of the 130 pairs
// win: exactly one half. The dealer's draw has to stay first to keep the results of a seed.
bool GambleDealWon(Rng& rng) {
    const auto dealer = 1 + rng.Below(10);  // rank index: Two is 0, Three 1, ... Queen 10
    const auto turned = rng.Below(52) % 13;  // the deck runs suit by suit, Two to Ace in each
    return turned > dealer;
}

// The stream number, a chunk or player index here, is spread by an odd factor so that neighbouring
// streams start far apart. Successive SplitMix results differ from one another, so at most one
// word of the state can be zero.
Rng::Rng(std::uint64_t seed, std::uint64_t stream) {
    std::uint64_t x = seed ^ (stream * 0xD1B54A32D192ED03ull);
    for (auto& s : _s) s = SplitMix(x);
}

// The count comes from the caller, as Moments holds only the two sums. Values that were zero need
// not have been added: they change the count but not the sums.
double Moments::Mean(std::uint64_t n) const { return n > 0 ? sum / static_cast<double>(n) : 0.0; }
// The sample deviation, taken from the sums alone. For the values 0, 0 and 3 the sums are 3 and 9,
// the mean is 1, and (9 - 1 * 3) / 2 = 3 gives about 1.73. The max catches a tiny negative result
// from rounding, which sqrt would turn into NaN.
double Moments::StdDev(std::uint64_t n) const {
    if (n < 2) return 0.0;
    const double mean = Mean(n);
    return std::sqrt(std::max(0.0, (sumSq - mean * sum) / static_cast<double>(n - 1)));
}
double Moments::StdError(std::uint64_t n) const { return n > 0 ? StdDev(n) / std::sqrt(static_cast<double>(n)) : 0.0; }

// Finds the bin of a win in total bets with one table look-up and one comparison. x must be
// finite, as infinity would reach the edge past the last bin.
int BinOf(double x) {
    // 0 (and anything below) falls in slice 0 or a negative one: bin 0, and no edge reached.
    const int bin = kBinTables.bySlice[static_cast<std::size_t>(std::bit_cast<std::uint64_t>(x) >> 49)];
    // The comparison counts as 0 or 1. One is enough because a slice is narrower than a bin and so
    // holds at most one edge.
    return bin + (x >= kBinTables.edges[static_cast<std::size_t>(bin + 1)]);
}

// Bins 0 and 1 both give 0. Bin 2 starts at kLowestEdge, and every kBinsPerDecade bins further the
// edge is ten times as high.
double BinLowerEdge(int bin) { return bin < 2 ? 0.0 : kLowestEdge * std::pow(10.0, static_cast<double>(bin - 2) / kBinsPerDecade); }

// Adds counts and sums, so the order of merging matters only for the rounding of the doubles. The
// largest win is the one field that takes the maximum instead.
void SimStats::Merge(const SimStats& o) {
    spins += o.spins;
    hits += o.hits;
    lineHits += o.lineHits;
    bonuses += o.bonuses;
    freeSpins += o.freeSpins;
    expandGames += o.expandGames;
    total.Merge(o.total);
    line.Merge(o.line);
    bonusCoins.Merge(o.bonusCoins);
    freeGame.Merge(o.freeGame);
    for (std::size_t i = 0; i < scatters.size(); ++i) scatters[i] += o.scatters[i];
    for (std::size_t i = 0; i < bonusBy.size(); ++i) bonusBy[i] += o.bonusBy[i];
    for (std::size_t i = 0; i < wins.size(); ++i) wins[i] += o.wins[i];
    maxWin = std::max(maxWin, o.maxWin);
}

// Keeps this run's own seed, shard and settings and does not compare them with the other's. The
// caller has to make sure that both are different shards of the same run, or spins would be
// counted twice.
void SimResult::Merge(const SimResult& o) {
    stats.Merge(o.stats);
    chunks.insert(chunks.end(), o.chunks.begin(), o.chunks.end());
    // Restores the chunk order whatever the order of merging; the running return in the chart
    // depends on it.
    std::sort(chunks.begin(), chunks.end(), [](const ChunkPoint& a, const ChunkPoint& b) { return a.chunk < b.chunk; });
    // Shards count as running side by side, so the longest time stands for the whole while their
    // threads add up.
    seconds = std::max(seconds, o.seconds);
    threads += o.threads;
}

// Aims at 1024 chunks, rounded up, within 4096 to 262144 spins each. A million spins would give
// 977, is raised to 4096 and makes 245 chunks; a hundred million makes 1024 chunks of 97657. The
// size depends on the total alone, so all shards and any number of threads cut a run in the same
// places.
std::uint64_t ChunkSize(std::uint64_t spins) { return std::clamp<std::uint64_t>((spins + 1023) / 1024, 1u << 12, 1u << 18); }

// hardware_concurrency may return 0 when the number is unknown, hence the minimum of one.
int Threads(int requested) {
    if (requested > 0) return requested;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// Plays `spins` base spins and adds them to s, which may already hold earlier ones. Lines is a
// template parameter so that the judging can be compiled into the loop for each instruction set.
template <typename Lines>
void SpinLoop(const Machine& m, const Lines& lines, const Bet& bet, Rng& source, std::uint64_t spins, const Play& play, SimStats& s) {
    // Turns coins into total bets: at a total bet of 25 a win of 40 coins counts as 1.6.
    const double perCoin = bet.totalBet > 0 ? 1.0 / bet.totalBet : 0.0;
    // The generator and the figures every spin touches stay in locals (registers); they go
    // back to `source` and `s` at the end.
    Rng rng = source;
    Moments line = s.line, total = s.total;
    std::uint64_t lineHits = s.lineHits, hits = s.hits;
    double maxWin = s.maxWin;
    std::array<std::uint64_t, kCells + 1> scatters = s.scatters;
    std::array<std::uint64_t, kBins> wins = s.wins;
    // Books one finished spin. The bonus counters go straight to s because they are seldom
    // touched; they have no local copy, so the write-back at the end does not overwrite them.
    auto record = [&](const SpinOutcome& o) [[gnu::always_inline]] {
        ++scatters[static_cast<std::size_t>(o.scatters)];
        const double lineWin = o.line * perCoin;
        line.Add(lineWin);
        // With gambling, o.line is what was left after the deals, so a win that was gambled away
        // does not count as a line hit.
        lineHits += o.line > 0.0f;
        double win = lineWin;
        if (o.scatters >= kBonusScatters) [[unlikely]] {
            ++s.bonuses;
            // Scatters from kMostScatters up share the last slot. With 3 and 5 as the limits, 3
            // goes to slot 0 and 6 to slot 2.
            ++s.bonusBy[static_cast<std::size_t>(std::min(o.scatters, kMostScatters) - kBonusScatters)];
            const double coins = o.coins * perCoin, free = o.freeGame * perCoin;
            s.bonusCoins.Add(coins);
            s.freeGame.Add(free);
            s.freeSpins += static_cast<std::uint64_t>(o.freeSpins);
            s.expandGames += o.expand;
            win += coins + free;
        }
        total.Add(win);
        // Counts a spin as a hit if the lines, the bonus coins or the free game paid, so it can
        // exceed the line hits.
        hits += win > 0.0;
        ++wins[static_cast<std::size_t>(BinOf(win))];
        maxWin = std::max(maxWin, win);
    };
    if (play.gambleRounds > 0 && m.theme() != Theme::LuckyFarm) {
        // The gamble draws from the generator once a spin's lines are judged: spin by spin.
        for (std::uint64_t i = 0; i < spins; ++i) record(PlayOne(m, lines, bet, rng, play));
    } else {
        // In batches: the windows drawn, then their lines judged, then recorded, each a tight
        // loop. A spin that starts a bonus ends its batch, its bonus drawing next from the
        // generator, as spin by spin.
        constexpr std::uint64_t kBatch = 64;
        std::array<Cells, kBatch> cells{};
        std::array<int, kBatch> scattersOf{};
        std::array<float, kBatch> lineWins{};
        for (std::uint64_t done = 0; done < spins;) {
            // Stops the last batch at the number of spins asked for.
            const std::uint64_t most = std::min(kBatch, spins - done);
            std::uint64_t n = 0;
            while (n < most) {
                scattersOf[n] = DrawWindow(m, rng, cells[n], false);
                // The increment inside the test counts the bonus spin as part of this batch. If
                // the tenth window starts a bonus, the batch has ten spins and the generator
                // stands right behind that window. With features off nothing more is drawn, so the
                // batch runs on.
                if (scattersOf[n++] >= kBonusScatters && play.features) [[unlikely]] break;
            }
            for (std::uint64_t j = 0; j < n; ++j) lineWins[j] = lines(cells[j]) * bet.lineBet;
            for (std::uint64_t j = 0; j < n; ++j) {
                SpinOutcome o;
                o.line = lineWins[j];
                o.scatters = scattersOf[j];
                // In a batch only the last spin can get here, because drawing stopped at it. The
                // features thus continue the generator where that window left it.
                if (o.scatters >= kBonusScatters && play.features) [[unlikely]] {
                    Rng r = rng;
                    PlayFeatures(m, bet, r, o);
                    rng = r;
                }
                record(o);
            }
            done += n;
        }
    }
    // Gives the advanced generator back, so a further call continues the sequence instead of
    // repeating it. A field that is kept in a local above must also be written back here, or its
    // counts are lost.
    source = rng;
    s.line = line;
    s.total = total;
    s.lineHits = lineHits;
    s.hits = hits;
    s.maxWin = maxWin;
    s.scatters = scatters;
    s.wins = wins;
    s.spins += spins;
}

#if defined(__x86_64__)
// The loop built for each lane width, everything it calls but the rare parts taken in line.
__attribute__((target("ssse3"), flatten)) void SpinLoop16(const Machine& m, const Bet& bet, Rng& rng, std::uint64_t spins, const Play& play, SimStats& s) {
    SpinLoop(m, Lanes16(m), bet, rng, spins, play, s);
}
__attribute__((target("avx2"), flatten)) void SpinLoop32(const Machine& m, const Bet& bet, Rng& rng, std::uint64_t spins, const Play& play, SimStats& s) {
    SpinLoop(m, Lanes32(m), bet, rng, spins, play, s);
}
#endif

}  // namespace

// Chooses the widest loop the machine's flags allow. All paths run the same loop template and
// therefore draw the same random numbers in the same order.
void PlaySpins(const Machine& m, const Bet& bet, Rng& rng, std::uint64_t spins, const Play& play, SimStats& s) {
#if defined(__x86_64__)
    if (m.simd()) {
        if (m.avx2()) SpinLoop32(m, bet, rng, spins, play, s);
        else SpinLoop16(m, bet, rng, spins, play, s);
        return;
    }
#endif
    // Reached on other processors, and on x86-64 when the machine has simd off.
    SpinLoop(m, MachineLines{m}, bet, rng, spins, play, s);
}

// Runs one shard, or the whole run when shards is 1. The caller's thread only reports progress and
// merges; the spins are played by the workers.
SimResult Simulate(const Machine& m, const SimOptions& opt) {
    const auto started = std::chrono::steady_clock::now();
    SimResult r;
    r.seed = opt.seed;
    r.totalSpins = opt.spins;
    r.shard = opt.shard;
    r.shards = std::max(1, opt.shards);
    r.betStep = opt.betStep;
    r.gambleRounds = opt.play.gambleRounds;
    const Bet bet = BetFor(m, opt.betStep);
    const std::uint64_t chunk = ChunkSize(opt.spins);
    const std::uint64_t chunks = (opt.spins + chunk - 1) / chunk;
    // Splits the chunks by integer division, so each shard ends where the next begins, without gap
    // or overlap. 245 chunks in 4 shards give 0-61, 61-122, 122-183 and 183-245, the upper end
    // excluded. Shards are numbered from 0.
    const std::uint64_t begin = chunks * static_cast<std::uint64_t>(r.shard) / static_cast<std::uint64_t>(r.shards);
    const std::uint64_t end = chunks * static_cast<std::uint64_t>(r.shard + 1) / static_cast<std::uint64_t>(r.shards);
    // The last chunk may be short, so both ends are held to the total. For shard 3 of the million
    // spins that is 1000000 - 183 * 4096 = 250432.
    const std::uint64_t target = std::min(opt.spins, end * chunk) - std::min(opt.spins, begin * chunk);

    // One entry per chunk. Each index is claimed by a single worker, so the entries are written
    // without a lock.
    std::vector<SimStats> perChunk(end - begin);
    std::atomic<std::uint64_t> next{begin}, done{0};
    // More threads than chunks would have nothing to do. At least one is started, even for an
    // empty range.
    r.threads = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(Threads(opt.threads)), std::max<std::uint64_t>(1, end - begin)));
    std::vector<std::thread> workers;
    for (int t = 0; t < r.threads; ++t) {
        workers.emplace_back([&] {
            // fetch_add hands out each index once. A worker that gets one at or past the end
            // stops.
            for (std::uint64_t i; (i = next.fetch_add(1)) < end;) {
                // Seeded by the chunk and not by the thread, so the result does not depend on
                // which worker plays it or how many there are.
                Rng rng(opt.seed, i);
                // The last chunk takes what remains: chunk 244 of the million spins has 1000000 -
                // 999424 = 576.
                const std::uint64_t n = std::min(chunk, opt.spins - i * chunk);
                PlaySpins(m, bet, rng, n, opt.play, perChunk[i - begin]);
                done.fetch_add(n);
            }
        });
    }
    if (opt.progress) {
        // Polls ten times a second from the calling thread, so the callback need not be
        // thread-safe. The call after the loop reports the full target in any case.
        while (done.load() < target) {
            opt.progress(done.load(), target);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        opt.progress(target, target);
    }
    for (auto& w : workers) w.join();

    // Runs after the joins, which make the workers' writes visible. Merging in index order adds
    // the doubles in the same sequence each time, so the sums agree to the last bit for any thread
    // count.
    for (std::uint64_t i = begin; i < end; ++i) {
        const SimStats& s = perChunk[i - begin];
        r.stats.Merge(s);
        r.chunks.push_back({i, s.spins, s.total.sum, s.total.sumSq});
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r;
}

// Plays each player at bet step 1 until the bank cannot pay the bet or maxSpins is reached, then
// sums up how long they lasted and what they had left.
EconomyResult SimulatePlayers(const Machine& m, const EconomyOptions& opt) {
    const auto started = std::chrono::steady_clock::now();
    const Bet bet = BetFor(m, 1);
    const auto totalBet = static_cast<float>(bet.totalBet);
    // Experience needed to leave level l: the square of a base that grows by a fixed step. With a
    // power of 10 and an increase of 0.5, level 1 takes 100 and level 3 takes (10 + 10)^2 = 400.
    auto maxForLevel = [&](std::int32_t l) {
        const float step = opt.xpPower * opt.xpIncrease;
        const float base = opt.xpPower + step * static_cast<float>(l - 1);
        return base * base;
    };
    struct Player {
        std::uint64_t spins = 0;
        float coins = 0.0f;
        std::int32_t level = 1;
        double rewards = 0.0;
        bool broke = false;
    };
    std::vector<Player> players(opt.players);
    std::atomic<std::uint64_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads(opt.threads); ++t) {
        workers.emplace_back([&] {
            for (std::uint64_t i; (i = next.fetch_add(1)) < opt.players;) {
                // The constant keeps these streams apart from those of Simulate under the same
                // seed; SimulateDays uses another one.
                Rng rng(opt.seed ^ 0x5EED'0000'0000ull, i);
                Player& p = players[i];
                float bank = opt.startCoins, held = 0.0f, xp = 0.0f, max = maxForLevel(1);
                while (p.spins < opt.maxSpins) {
                    // The next spin banks the held win, then needs the bet.
                    bank += held;
                    held = 0.0f;
                    // The only place that marks a player broke. Those who leave the loop at the
                    // spin limit stay unmarked and are counted as still playing.
                    if (bank < totalBet) {
                        p.broke = true;
                        break;
                    }
                    bank -= totalBet;
                    ++p.spins;
                    // Experience grows by the bet; the level alert pays for the level reached.
                    const std::int32_t before = p.level;
                    xp += totalBet;
                    // One bet can pass several levels. The loop carries the surplus over, but only
                    // the level reached is paid: going from 1 to 3 brings the reward for 3 alone.
                    while (max <= xp) {
                        ++p.level;
                        xp -= max;
                        max = maxForLevel(p.level);
                    }
                    if (p.level > before) {
                        const float reward = CSLevelUpAlert::RewardForLevel(p.level);
                        bank += reward;
                        p.rewards += reward;
                    }
                    const SpinOutcome o = PlayOne(m, bet, rng, Play{});
                    held = o.line;
                    if (o.scatters >= kBonusScatters) {
                        // The bonus's win alert banks the held win and its coins; the free game's
                        // total is collected from the reward alert at its end.
                        bank += held + o.coins + o.freeGame;
                        held = 0.0f;
                    }
                }
                // Adds a win still held at the spin limit. A player who went broke has nothing
                // held, since it was banked before the test.
                p.coins = bank + held;
            }
        });
    }
    for (auto& w : workers) w.join();

    EconomyResult r;
    r.players = opt.players;
    r.maxSpins = opt.maxSpins;
    std::vector<std::uint64_t> spins;
    std::vector<double> coins;
    spins.reserve(players.size());
    coins.reserve(players.size());
    double level = 0.0, rewards = 0.0, total = 0.0;
    for (const Player& p : players) {
        spins.push_back(p.spins);
        coins.push_back(p.coins);
        total += static_cast<double>(p.spins);
        level += p.level;
        rewards += p.rewards;
        r.stillPlaying += !p.broke;
    }
    // The two lists are sorted separately, so the 10 % points of spins and of coins usually belong
    // to different players.
    std::sort(spins.begin(), spins.end());
    std::sort(coins.begin(), coins.end());
    const double n = std::max<double>(1.0, static_cast<double>(players.size()));
    r.meanSpins = total / n;
    r.meanLevel = level / n;
    r.levelRewardsPerPlayer = rewards / n;
    const int percents[5] = {10, 25, 50, 75, 90};
    for (std::size_t k = 0; k < 5 && !spins.empty(); ++k) {
        // Takes an actual value at index size * percent / 100 without interpolating: of 1000
        // players the 25 % point is index 250. The min keeps the index inside the list.
        const std::size_t at = std::min(spins.size() - 1, spins.size() * static_cast<std::size_t>(percents[k]) / 100);
        r.spinPercentiles[k] = spins[at];
        r.coinPercentiles[k] = coins[at];
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r;
}

// Reads the lobby's free coins from the assets. Problems with reading or with the content are
// thrown as runtime_error with the file's path in the text.
LobbyCoins LobbyCoins::Load(const std::filesystem::path& assetsDir) {
    const std::filesystem::path file = assetsDir / "lobby" / "lobby.json";
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    LobbyCoins c;
    // Parse errors and missing keys from nlohmann do not name the file, so they are caught and
    // thrown again with the path in front.
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        c.dailyRewards = j.at("dailyRewards").get<std::vector<float>>();
        c.presentCoins = j.at("presentCoins").get<float>();
        c.wheelDays = static_cast<int>(j.at("wheel").at("days").size());
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    // The day simulation takes remainders by both numbers, so neither may be zero.
    if (c.dailyRewards.empty() || c.wheelDays < 1) throw std::runtime_error(file.string() + ": no daily rewards or no wheel days");
    const auto& sectors = CSBonusWheel::Rewards();
    c.wheelSectors.assign(sectors.begin(), sectors.end());
    return c;
}

namespace {

// Takes the values by copy because it sorts them. An empty list returns the default quartiles. Of
// four values, the points are those at index 1, 2 and 3 after sorting.
Quartiles QuartilesOf(std::vector<double> v) {
    Quartiles q;
    if (v.empty()) return q;
    std::sort(v.begin(), v.end());
    auto at = [&](std::size_t percent) { return v[std::min(v.size() - 1, v.size() * percent / 100)]; };
    q.low = at(25);
    q.median = at(50);
    q.high = at(75);
    return q;
}

}  // namespace

// Follows each player through opt.days days of limited playing time, with the free coins of the
// lobby added. Running out of coins ends a day at most, not the player, who goes on with the next
// day's coins.
DaysResult SimulateDays(const Machine& m, const DaysOptions& opt) {
    const auto started = std::chrono::steady_clock::now();
    const Bet bet = BetFor(m, opt.betStep);
    const auto totalBet = static_cast<double>(bet.totalBet);
    const LobbyCoins& lobby = opt.lobby;
    if (lobby.dailyRewards.empty() || lobby.wheelSectors.empty()) throw std::invalid_argument("SimulateDays: the lobby's free coins are missing");
    // Computed in float like the same formula in SimulatePlayers, so both use equal level limits
    // although experience is a double here.
    auto maxForLevel = [&](std::int32_t l) {
        const float step = opt.xpPower * opt.xpIncrease;
        const float base = opt.xpPower + step * static_cast<float>(l - 1);
        return static_cast<double>(base * base);
    };
    DaysResult r;
    r.players = opt.players;
    r.options = opt;
    // Days beyond the length of the simulation are left out: for 10 days only 1 and 7 remain.
    for (int d : {1, 7, 30}) {
        if (d <= opt.days) r.checkpoints.push_back(d);
    }
    struct Player {
        std::vector<double> balance;
        std::uint64_t spins = 0;
        std::int64_t firstOut = -1;  // spins played when the bank first could not pay the bet
        double daily = 0, wheel = 0, presents = 0, levels = 0, videos = 0;
    };
    std::vector<Player> players(opt.players);
    std::atomic<std::uint64_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads(opt.threads); ++t) {
        workers.emplace_back([&] {
            for (std::uint64_t i; (i = next.fetch_add(1)) < opt.players;) {
                Rng rng(opt.seed ^ 0xDA15'0000'0000ull, i);
                Player& p = players[i];
                // The exact balance, as the game now keeps it.
                double bank = opt.startCoins, xp = 0.0, max = maxForLevel(1);
                std::int32_t level = 1;
                double sincePresent = 1e9;  // a box waits on the first visit
                for (int day = 0; day < opt.days; ++day) {
                    const double daily = lobby.dailyRewards[static_cast<std::size_t>(day) % lobby.dailyRewards.size()];
                    // The day's factor rises from 1 to wheelDays and then starts over. With 5
                    // wheel days, day 0 pays the sector once, day 4 five times and day 5 once
                    // again.
                    const double wheel = lobby.wheelSectors[rng.Below(static_cast<std::uint32_t>(lobby.wheelSectors.size()))] * static_cast<double>(day % lobby.wheelDays + 1);
                    bank += daily + wheel;
                    p.daily += daily;
                    p.wheel += wheel;
                    double left = opt.minutesPerDay * 60.0;
                    int videos = opt.videosPerDay;
                    // Between two days' play far more than 30 minutes pass.
                    sincePresent = 1e9;
                    while (left > 0.0) {
                        // 1800 seconds are half an hour. As the timer is set high before each
                        // day's play, the first round of a day collects a present at once.
                        if (sincePresent >= 1800.0) {
                            bank += lobby.presentCoins;
                            p.presents += lobby.presentCoins;
                            sincePresent = 0.0;
                        }
                        if (bank < totalBet) {
                            // Only the first time counts, so later shortages leave the number as
                            // it is. -1 means that it has not happened yet.
                            if (p.firstOut < 0) p.firstOut = static_cast<std::int64_t>(p.spins);
                            // Without videos left the day is over, and the remaining time is lost.
                            if (videos == 0) break;
                            --videos;
                            bank += lobby.videoCoins;
                            p.videos += lobby.videoCoins;
                            left -= opt.videoSeconds;
                            sincePresent += opt.videoSeconds;
                            // Goes back to the top because a video takes time: the day may be
                            // over, a present may be due, or one video may not be enough for the
                            // bet.
                            continue;
                        }
                        bank -= totalBet;
                        ++p.spins;
                        xp += totalBet;
                        const std::int32_t before = level;
                        while (max <= xp) {
                            ++level;
                            xp -= max;
                            max = maxForLevel(level);
                        }
                        if (level > before) {
                            const double reward = CSLevelUpAlert::RewardForLevel(level);
                            bank += reward;
                            p.levels += reward;
                        }
                        const SpinOutcome o = PlayOne(m, bet, rng, Play{});
                        // The held win is banked by the next spin or the bonus's alert: either way
                        // before the bank is next asked for a bet.
                        bank += o.line + o.coins + o.freeGame;
                        double took = opt.spinSeconds;
                        // A bonus lengthens the spin by a fixed time plus the time of its free
                        // spins. Time is taken off after the spin, so the last one of a day may
                        // run over.
                        if (o.scatters >= kBonusScatters) took += opt.bonusSeconds + opt.freeSpinSeconds * o.freeSpins;
                        left -= took;
                        sincePresent += took;
                    }
                    // The day loop has no early exit, so every player gets one balance per
                    // checkpoint, in the same order. The evaluation below indexes the balances by
                    // checkpoint and relies on that.
                    if (std::find(r.checkpoints.begin(), r.checkpoints.end(), day + 1) != r.checkpoints.end()) p.balance.push_back(bank);
                }
            }
        });
    }
    for (auto& w : workers) w.join();

    const double n = std::max<double>(1.0, static_cast<double>(players.size()));
    for (std::size_t c = 0; c < r.checkpoints.size(); ++c) {
        std::vector<double> v;
        v.reserve(players.size());
        for (const Player& p : players) v.push_back(p.balance[c]);
        r.balance.push_back(QuartilesOf(std::move(v)));
    }
    std::vector<double> firstOut;
    double spins = 0;
    for (const Player& p : players) {
        // Only players who ran out enter this list, so its quartiles describe them and not all
        // players.
        if (p.firstOut >= 0) firstOut.push_back(static_cast<double>(p.firstOut));
        spins += static_cast<double>(p.spins);
        r.daily += p.daily;
        r.wheel += p.wheel;
        r.presents += p.presents;
        r.levels += p.levels;
        r.videos += p.videos;
    }
    // The size must be read before the list is moved into QuartilesOf below.
    r.ranOutPlayers = firstOut.size();
    r.ranOut = static_cast<double>(firstOut.size()) / n;
    r.spinsToFirstRunOut = QuartilesOf(std::move(firstOut));
    const double playerDays = n * std::max(1, opt.days);
    r.spinsPerDay = spins / playerDays;
    // Up to here these fields hold totals over all players and days. 1000 players over 30 days
    // make 30000 player-days, and the division turns each total into coins per player and day.
    for (double* v : {&r.daily, &r.wheel, &r.presents, &r.levels, &r.videos}) *v /= playerDays;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r;
}

}  // namespace par
