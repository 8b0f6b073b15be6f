#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "tools/par/ParExact.h"
#include "tools/par/ParMachine.h"

namespace par {

// xoshiro256++: fast, 64-bit, and reproducible; each stream is seeded through splitmix64.
class Rng {
public:
    Rng(std::uint64_t seed, std::uint64_t stream);
    std::uint64_t operator()() {
        const std::uint64_t result = Rotl(_s[0] + _s[3], 23) + _s[0];
        const std::uint64_t t = _s[1] << 17;
        _s[2] ^= _s[0];
        _s[3] ^= _s[1];
        _s[1] ^= _s[2];
        _s[0] ^= _s[3];
        _s[2] ^= t;
        _s[3] = Rotl(_s[3], 45);
        return result;
    }
    // Uniform in [0, n).
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(((*this)() >> 32) * n >> 32); }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t _s[4];
};

// Sum and sum of squares: a mean with its standard error.
struct Moments {
    double sum = 0.0;
    double sumSq = 0.0;
    void Add(double x) {
        sum += x;
        sumSq += x * x;
    }
    void Merge(const Moments& o) {
        sum += o.sum;
        sumSq += o.sumSq;
    }
    double Mean(std::uint64_t n) const;
    double StdDev(std::uint64_t n) const;
    double StdError(std::uint64_t n) const;
};

// Win histogram in multiples of the total bet: bin 0 holds no win, bin 1 wins below 0.01,
// then five bins per decade up to 10^5, and the last bin everything above.
constexpr int kBinsPerDecade = 5;
constexpr double kLowestEdge = 0.01;
constexpr int kBins = 3 + 7 * kBinsPerDecade;
int BinOf(double winInBets);
double BinLowerEdge(int bin);  // in bets; 0 for bins 0 and 1

// What a run counts; every field adds up across chunks, threads and shards.
struct SimStats {
    std::uint64_t spins = 0;         // base spins
    std::uint64_t hits = 0;          // spins that paid anything (lines, bonus coins or free game)
    std::uint64_t lineHits = 0;      // spins with a paying line
    std::uint64_t bonuses = 0;
    std::uint64_t freeSpins = 0;     // free spins played
    std::uint64_t expandGames = 0;   // free games with expanding wilds
    Moments total, line, bonusCoins, freeGame;  // per base spin, in total bets
    std::array<std::uint64_t, kCells + 1> scatters{};
    std::array<std::uint64_t, kMostScatters - kBonusScatters + 1> bonusBy{};
    double maxWin = 0.0;  // in total bets
    std::array<std::uint64_t, kBins> wins{};
    void Merge(const SimStats& o);
};

// The running return after each chunk, for the convergence chart.
struct ChunkPoint {
    std::uint64_t chunk = 0;
    std::uint64_t spins = 0;
    double sum = 0.0;
    double sumSq = 0.0;
};

// What a simulated player does beyond spinning.
struct Play {
    bool features = true;  // play bonuses and free games; off: base spins only
    // Card gamble (Zombieland, SevenSlots): stake each line win (of a spin without a bonus)
    // up to this many times, collecting after the last won deal; 0: never gamble.
    int gambleRounds = 0;
};

struct SimOptions {
    std::uint64_t spins = 10'000'000;
    std::uint64_t seed = 1;
    int threads = 0;  // 0: every core
    int shard = 0;
    int shards = 1;
    int betStep = 1;
    Play play;
    // Called from the calling thread now and then while the run goes on.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

struct SimResult {
    SimStats stats;
    std::vector<ChunkPoint> chunks;
    double seconds = 0.0;
    std::uint64_t seed = 0;
    std::uint64_t totalSpins = 0;  // of the whole run, all shards
    int shard = 0, shards = 1, threads = 1, betStep = 1, gambleRounds = 0;
    void Merge(const SimResult& o);
};

// How a run of `spins` spins is cut into chunks: each chunk has its own random stream, so the
// result depends on the seed and the spin count only, not on threads or shards.
std::uint64_t ChunkSize(std::uint64_t spins);

SimResult Simulate(const Machine& m, const SimOptions& options);

// Plays base spins (and, with features, their bonuses and free games) into `stats`.
void PlaySpins(const Machine& m, const Bet& bet, Rng& rng, std::uint64_t spins, const Play& play, SimStats& stats);

// One deal of the card gamble: the dealer card is a Three to a Queen, the turned card any of
// the 52; a strictly higher rank wins.
bool GambleDealWon(Rng& rng);

// Many players, each from the saved record's starting coins at the minimum bet, spinning until
// the bank cannot pay the bet (or `maxSpins`), with the level-up rewards paid as they come.
struct EconomyOptions {
    std::uint64_t players = 10'000;
    std::uint64_t maxSpins = 100'000;
    std::uint64_t seed = 1;
    int threads = 0;
    float startCoins = 2500.0f;
    // The machine scenes' experience curve: level l needs (power + power x increase x (l - 1))^2.
    float xpPower = 30.0f;
    float xpIncrease = 0.5f;
};
struct EconomyResult {
    std::uint64_t players = 0;
    std::uint64_t maxSpins = 0;
    std::uint64_t stillPlaying = 0;  // reached maxSpins with coins left
    double meanSpins = 0.0;
    std::array<std::uint64_t, 5> spinPercentiles{};  // 10, 25, 50, 75, 90 %
    std::array<double, 5> coinPercentiles{};         // the bank when they stopped, the same way
    double meanLevel = 0.0;
    double levelRewardsPerPlayer = 0.0;
    double seconds = 0.0;
};
EconomyResult SimulatePlayers(const Machine& m, const EconomyOptions& options);

// The lobby's free coins, as a player meets them.
struct LobbyCoins {
    std::vector<float> dailyRewards;  // by install day, cycling
    float presentCoins = 0.0f;        // one box every 30 minutes
    int wheelDays = 1;                // the wheel's day multiplier cycles 1 ... wheelDays
    std::vector<float> wheelSectors;  // the wheel's prizes, each as likely
    float videoCoins = 500.0f;        // the free-coins video
    // From the assets folder's lobby/lobby.json and the game's wheel.
    static LobbyCoins Load(const std::filesystem::path& assetsDir);
};

// Players who come back every day for a few minutes of play at one bet step: each day they take
// the daily reward and a wheel spin, a present every 30 minutes of play, the level-up rewards as
// they come, and, when the bank cannot pay the bet, free-coins videos while the day's allowance
// lasts; with none left the day's play ends there.
struct DaysOptions {
    std::uint64_t players = 10'000;
    int days = 30;
    double minutesPerDay = 30.0;
    int betStep = 1;
    std::uint64_t seed = 1;
    int threads = 0;
    float startCoins = 2500.0f;
    float xpPower = 30.0f;
    float xpIncrease = 0.5f;
    // Time at the machine: a base spin with its presentation, a free spin, a bonus game's
    // picks or turns, one free-coins video with its loading.
    double spinSeconds = 3.5;
    double freeSpinSeconds = 3.5;
    double bonusSeconds = 20.0;
    double videoSeconds = 16.5;
    int videosPerDay = 5;
    LobbyCoins lobby;
};
struct Quartiles {
    double low = 0.0, median = 0.0, high = 0.0;  // 25, 50 and 75 %
};
struct DaysResult {
    std::uint64_t players = 0;
    DaysOptions options;
    std::vector<int> checkpoints;        // days after which the balance is taken: 1, 7, 30
    std::vector<Quartiles> balance;      // at each checkpoint
    double ranOut = 0.0;                 // share of players whose bank could not pay the bet at least once
    std::uint64_t ranOutPlayers = 0;
    Quartiles spinsToFirstRunOut;        // among those who ran out
    double spinsPerDay = 0.0;            // mean
    // Mean coins a player took in per day: daily reward, wheel, presents, level-ups, videos.
    double daily = 0.0, wheel = 0.0, presents = 0.0, levels = 0.0, videos = 0.0;
    double seconds = 0.0;
};
DaysResult SimulateDays(const Machine& m, const DaysOptions& options);

int Threads(int requested);

}  // namespace par
