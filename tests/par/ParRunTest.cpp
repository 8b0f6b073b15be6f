// A run is fixed by its seed: the same random stream, played the same way, gives the same
// counts and the same sums to the last bit. The figures below were recorded from the simulator
// before its hot loop was rewritten over flat tables; any change to how a spin draws, judges or
// records its outcome shows up here.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/par/ParSim.h"

namespace {

const std::filesystem::path kAssets = SLOTS_SOURCE_DIR "/assets";

// FNV-1a over the bytes of every figure, in a fixed order.
struct Digest {
    std::uint64_t h = 0xCBF29CE484222325ull;
    template <typename T>
    void Add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) h = (h ^ b) * 0x100000001B3ull;
    }
    template <typename T, std::size_t N>
    void Add(const std::array<T, N>& a) {
        for (const T& v : a) Add(v);
    }
};

std::uint64_t DigestOf(const par::SimResult& r) {
    const par::SimStats& s = r.stats;
    Digest d;
    for (std::uint64_t v : {s.spins, s.hits, s.lineHits, s.bonuses, s.freeSpins, s.expandGames}) d.Add(v);
    for (const par::Moments* m : {&s.total, &s.line, &s.bonusCoins, &s.freeGame}) {
        d.Add(m->sum);
        d.Add(m->sumSq);
    }
    d.Add(s.scatters);
    d.Add(s.bonusBy);
    d.Add(s.maxWin);
    d.Add(s.wins);
    for (const par::ChunkPoint& c : r.chunks) {
        d.Add(c.chunk);
        d.Add(c.spins);
        d.Add(c.sum);
        d.Add(c.sumSq);
    }
    return d.h;
}

std::uint64_t DigestOf(const par::EconomyResult& r) {
    Digest d;
    d.Add(r.stillPlaying);
    d.Add(r.meanSpins);
    d.Add(r.spinPercentiles);
    d.Add(r.coinPercentiles);
    d.Add(r.meanLevel);
    d.Add(r.levelRewardsPerPlayer);
    return d.h;
}

std::uint64_t DigestOf(const par::DaysResult& r) {
    Digest d;
    for (const par::Quartiles& q : r.balance) {
        d.Add(q.low);
        d.Add(q.median);
        d.Add(q.high);
    }
    for (double v : {r.ranOut, r.spinsToFirstRunOut.median, r.spinsPerDay, r.daily, r.wheel, r.presents, r.levels, r.videos}) d.Add(v);
    return d.h;
}

// Runs of every machine, with and without features, at other bet steps and with the gamble:
// the headline sums as hexadecimal doubles and a digest of every count, sum and chunk.
TEST(ParRun, AFixedSeedGivesTheRecordedRun) {
    struct Case {
        const char* machine;
        std::uint64_t seed, spins;
        int betStep, gamble;
        bool features;
        const char* totalSum;  // %a of the total win's sum
        const char* totalSumSq;
        std::uint64_t hits, freeSpins, digest;
    };
    const Case cases[] = {
        {"Zombieland", 11, 400'000, 1, 0, true, "0x1.74e0566666662p+18", "0x1.81da8a828f5c4p+22", 158286, 31718, 0x8B27E7730EFA5A2Eull},
        {"LuckyFarm", 12, 1'000'000, 2, 0, true, "0x1.c65d68p+19", "0x1.5b7f877p+24", 362585, 94023, 0xAB909E4C586D0A6Eull},
        {"SevenSlots", 13, 400'000, 1, 3, true, "0x1.7476dp+18", "0x1.0b9848bcccccdp+24", 20610, 16392, 0x9CABBB394811D62Dull},
        {"Zombieland", 14, 300'000, 3, 2, true, "0x1.08dadcccccccep+18", "0x1.782d41c38e38ep+23", 31259, 22927, 0x8BA8F5A4285528BAull},
        {"LuckyFarm", 15, 300'000, 1, 0, false, "0x1.b659p+17", "0x1.179aebp+21", 106729, 0, 0xDA80BBEF854CCF27ull},
    };
    for (const Case& c : cases) {
        const par::Machine m = par::Machine::Load(c.machine, kAssets);
        par::SimOptions o;
        o.seed = c.seed;
        o.spins = c.spins;
        o.threads = 4;
        o.betStep = c.betStep;
        o.play = {c.features, c.gamble};
        const par::SimResult r = par::Simulate(m, o);
        char sum[40], sumSq[40];
        std::snprintf(sum, sizeof sum, "%a", r.stats.total.sum);
        std::snprintf(sumSq, sizeof sumSq, "%a", r.stats.total.sumSq);
        char row[256];
        std::snprintf(row, sizeof row, "{\"%s\", %" PRIu64 ", %" PRIu64 ", %d, %d, %s, \"%s\", \"%s\", %" PRIu64 ", %" PRIu64 ", 0x%016" PRIX64 "ull},", c.machine,
                      c.seed, c.spins, c.betStep, c.gamble, c.features ? "true" : "false", sum, sumSq, r.stats.hits, r.stats.freeSpins, DigestOf(r));
        SCOPED_TRACE(row);
        EXPECT_STREQ(sum, c.totalSum);
        EXPECT_STREQ(sumSq, c.totalSumSq);
        EXPECT_EQ(r.stats.hits, c.hits);
        EXPECT_EQ(r.stats.freeSpins, c.freeSpins);
        EXPECT_EQ(DigestOf(r), c.digest);
    }
}

// The players' runs draw their spins from the same loop: their figures are fixed by the seed too.
TEST(ParRun, PlayersOfAFixedSeedPlayTheRecordedGames) {
    const par::Machine lf = par::Machine::Load("LuckyFarm", kAssets);
    par::EconomyOptions e;
    e.players = 300;
    e.maxSpins = 3000;
    e.seed = 21;
    e.threads = 3;
    const par::EconomyResult er = par::SimulatePlayers(lf, e);
    EXPECT_EQ(DigestOf(er), 0xB39C41D57594944Bull) << "mean spins " << er.meanSpins << ", mean level " << er.meanLevel;

    const par::Machine ss = par::Machine::Load("SevenSlots", kAssets);
    par::DaysOptions d;
    d.players = 100;
    d.days = 7;
    d.seed = 22;
    d.threads = 3;
    d.lobby = par::LobbyCoins::Load(kAssets);
    const par::DaysResult dr = par::SimulateDays(ss, d);
    EXPECT_EQ(DigestOf(dr), 0x48A48735A3802DDCull) << "spins a day " << dr.spinsPerDay << ", ran out " << dr.ranOut;
}

}  // namespace
