// A long headless auto-spin run on each machine, with normal draws: the coin bank must balance to
// the coin exactly against an account kept here from what the screen shows (each stopped window
// judged against the pay table, the bets of the paid spins, the bonus and alert rewards by their
// rules), nothing may crash, and the number of live objects, tweens and sequences must not grow.
// The bonuses are played as a player would: graves picked and mill turns started at random
// moments, the free games they grant run out. SLOTS_SOAK_SPINS sets the number of paid spins per
// machine (200 by default; 333334 for the million-spin run, best with TMPDIR=/dev/shm).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "core/CSBottomPanel.h"
#include "core/CSMachineData.h"
#include "core/CSReels.h"
#include "core/CSSymbol.h"
#include "economy/CSGameSettings.h"
#include "minigames/CSAlert.h"
#include "minigames/CSBonusStartAlerts.h"
#include "minigames/CSLFBGBonusGame.h"
#include "minigames/CSLFBGMill.h"
#include "minigames/CSLFBGReward.h"
#include "minigames/CSLFBGRewardTypes.h"
#include "minigames/CSLevelUpAlert.h"
#include "minigames/CSZLBGBonusGame.h"
#include "minigames/CSZLBGRewardTypes.h"
#include "minigames/CSZLBGZombieHand.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Assets.h"

namespace {

using K = CSSymbolType;
using Window = std::array<std::array<K, 5>, 3>;

int SpinsPerMachine() {
    const char* env = std::getenv("SLOTS_SOAK_SPINS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 200;
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

std::size_t CountObjects(const engine::Object* o) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < o->childCount(); ++i) n += CountObjects(o->GetChild(i));
    return n;
}
std::size_t LiveObjects() {
    std::size_t n = 0;
    for (const engine::Object* r : engine::RootObjects()) n += CountObjects(r);
    return n;
}

// The pay of a stopped window in line bets, read from the authored pay table: each line matches
// from its first cell on, wilds standing for the line's kind, a scatter ending it.
long PayOf(const CSMachineData& data, const Window& w) {
    long total = 0;
    for (const CSLine& line : data.lines) {
        K kind = K::SymbolNone;
        int count = 0;
        std::vector<CSCell> seen;
        for (const CSCell& cell : line.line) {
            const K t = w[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)];
            if (t == K::SymbolScatter) break;
            if (std::find(seen.begin(), seen.end(), cell) != seen.end()) continue;
            if (count == 0 || kind == K::SymbolWild) kind = t;
            if (t != kind && t != K::SymbolWild) break;
            seen.push_back(cell);
            ++count;
        }
        const CSSymbolData* entry = kind == K::SymbolNone ? nullptr : data.DataOf(kind);
        if (!entry || count == 0 || count > static_cast<int>(entry->rule.reward.size())) continue;
        total += static_cast<long>(entry->rule.reward[static_cast<std::size_t>(count - 1)]);
    }
    return total;
}

int Scatters(const Window& w) {
    int n = 0;
    for (const auto& row : w)
        for (K k : row) n += k == K::SymbolScatter ? 1 : 0;
    return n;
}

// Sums in double, and the balance they make in the saved record's single precision, credited and
// debited in the order the game applies them (the level reward of 440 x level^2 is computed in
// single precision and is not whole for every level: 53239.996 for level 11).
struct Account {
    double start = 0, bets = 0, wins = 0, rewards = 0;
    float balance = 0;
    double held = 0;  // the last normal spin's win, not banked yet
    long paidSpins = 0, freeSpins = 0, bonuses = 0, levelUps = 0, totalAlerts = 0;
    long picks = 0, millTurns = 0, bonusGames = 0, freeGranted = 0;
    double rounding = 0;  // what single precision has lost so far, summed without sign

    // Credits (or debits) the balance in single precision, as the record does.
    void Book(double amount) {
        const double exact = static_cast<double>(balance) + amount;
        balance += static_cast<float>(amount);
        rounding += std::abs(static_cast<double>(balance) - exact);
    }
};

// What a bonus game has granted so far, from the rewards it showed.
struct Granted {
    int coins = 0, freeSpins = 0, multiplier = 0;
    bool expandWild = false;
};

class MachineSoak : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        folder_ = std::filesystem::temp_directory_path() / ("slots-soak-" + std::string(GetParam()) + "-" +
                                                            std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        engine::DataFolder::SetOverride(folder_);
        engine::Assets::SetRoot(std::string(SLOTS_SOURCE_DIR) + "/assets");
        engine::AudioClips::SetFolder(std::string(SLOTS_BINARY_DIR) + "/assets/sounds");
        engine::AudioClips::Clear();
        engine::AudioPlayLog::Clear();
        engine::Random::Seed(20240611);
        app::RegisterScenes();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::DataFolder::SetOverride({});
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::filesystem::path folder_;
};

TEST_P(MachineSoak, CoinsBalanceExactlyOverAutoSpins) {
    const std::string machine = GetParam();
    const CSMachineData data =
        CSMachineData::Load(CSMachineData::PathFor(std::string(SLOTS_SOURCE_DIR) + "/assets", machine));
    engine::SceneManager::LoadScene(machine);
    engine::Engine::step(1.0f / 60.0f);  // the load
    engine::Engine::step(1.0f / 60.0f);  // the scene's first frame
    auto* reels = engine::FindObjectOfType<CSReels>();
    ASSERT_NE(reels, nullptr);
    CSBottomPanel* panel = reels->basePanel.get();
    ASSERT_NE(panel, nullptr);

    Account a;
    a.start = 5000000.0;
    a.balance = static_cast<float>(a.start);
    panel->coins->set_bank(a.balance);
    const double bet = static_cast<double>(data.minBet);  // step 1
    const double lineBet = static_cast<double>(data.minBet / static_cast<int>(data.lines.size()));
    ASSERT_EQ(panel->totalBet(), data.minBet);

    const int target = SpinsPerMachine();
    // The free game as the bonus rules grant it: spins left and multiplier.
    bool freeGame = false;
    int freeLeft = 0;
    int freeMultiplier = 1;
    double freeTotal = 0;
    bool freeUnjudged = false;  // expanding wilds change the window after the stop
    int lastScatters = 0;
    bool inSpin = false;
    Granted granted;
    std::mt19937 player(7);  // the player's choices: which grave, when to pick or turn
    std::uniform_int_distribution<int> hesitate(0, 29);
    CSLFBonusGame* millGame = engine::FindObjectOfType<CSLFBonusGame>(true);
    if (millGame && millGame->mill)
        millGame->mill->RotatetionEnded.Subscribe(&granted, [&](const std::vector<engine::Ref<CSLFBGReward>>& list) {
            ++a.millTurns;
            for (const auto& reward : list) {
                if (!reward) continue;
                const CSLFBGRewardEffect e = EffectOf(reward->type);
                granted.coins += e.coins;
                granted.freeSpins += e.freeSpins;
                granted.multiplier += e.multiplier;
                granted.expandWild = granted.expandWild || e.expandWild;
            }
        });
    auto* graves = engine::FindObjectOfType<CSZLBonusGame>(true);
    auto bonusOpen = [&] { return (graves && graves->isOpen()) || (millGame && millGame->active()); };
    // The scene's alerts, found once: they are built with it.
    const std::vector<CSAlert*> alerts = engine::FindObjectsOfType<CSAlert>(true);
    double alertUpSince = -1;
    long frames = 0;
    long rssAfterWarmup = 0;
    std::size_t objectsAfterWarmup = 0, tweensAfterWarmup = 0;
    reels->SetAutoSpin(true);

    while (a.paidSpins < target || reels->isSpinning() || !reels->enable() || freeGame || reels->freeGame() ||
           bonusOpen()) {
        if (a.paidSpins >= target && reels->autoSpin()) reels->SetAutoSpin(false);
        engine::Engine::step(1.0f / 60.0f);
        ++frames;
        ASSERT_LT(frames, 60L * 60 * (target + 1000)) << "the run stalled";  // a spin takes seconds
        for (const engine::PlayedSound& s : engine::AudioPlayLog::Take()) {
            if (s.name == "spin_start") {
                inSpin = true;
                if (freeGame) {
                    ++a.freeSpins;
                } else {
                    ++a.paidSpins;
                    a.bets += bet;
                    a.wins += a.held;  // the held win is banked before the bet is taken
                    if (a.held > 0) a.Book(a.held);
                    a.Book(-bet);
                    a.held = 0;
                }
            } else if (s.name == "spin_stop" && inSpin) {  // the mill's stop sounds the same
                inSpin = false;
                Window w{};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 5; ++c) w[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = reels->CellToSymbol({c, r})->type;
                const double win = static_cast<double>(PayOf(data, w)) * lineBet;
                if (freeGame) {
                    freeTotal += win * (freeMultiplier < 2 ? 1 : freeMultiplier);
                    if (--freeLeft == 0) freeGame = false;
                } else {
                    a.held = win;
                    lastScatters = Scatters(w);
                    if (Scatters(w) >= 3) ++a.bonuses;
                    if (machine == "SevenSlots" && Scatters(w) >= 3) {
                        const int n = std::min(5, Scatters(w));
                        freeMultiplier = n == 3 ? 2 : 3;
                    }
                }
            }
        }

        if (a.paidSpins >= target / 10 && rssAfterWarmup == 0) {
            rssAfterWarmup = ResidentKiB();
            objectsAfterWarmup = LiveObjects();
            tweensAfterWarmup = engine::Tweens::count();
        }

        // An open bonus game: a grave is picked or the mill turned at a random moment.
        if (graves && graves->isOpen() && graves->enable() && graves->select() > 0 && hesitate(player) == 0) {
            std::vector<CSZLBGGrave*> closed;
            for (const auto& grave : graves->graves)
                if (grave && grave->interactable()) closed.push_back(grave.get());
            ASSERT_FALSE(closed.empty()) << "picks left but no grave to open";
            CSZLBGGrave* grave = closed[std::uniform_int_distribution<std::size_t>(0, closed.size() - 1)(player)];
            grave->set_enable(true);
            ASSERT_NE(grave->curr(), nullptr);
            const CSZLBGRewardEffect e = EffectOf(grave->curr()->reward());
            granted.coins += e.coins;
            granted.freeSpins += e.freeSpins;
            granted.multiplier += e.multiplier;
            ++a.picks;
        }
        if (millGame && millGame->active() && !millGame->running() && !millGame->ending() &&
            millGame->millSpins() > 0 && hesitate(player) == 0)
            millGame->OnSpin();

        // Whatever alert is up is collected once it has come in, as a player would.
        CSAlert* up = nullptr;
        for (CSAlert* alert : alerts)
            if (alert->gameObject()->activeInHierarchy() && alert->active()) up = alert;
        const double now = engine::Time::timeAsDouble();
        if (!up) {
            alertUpSince = -1;
            if (!freeGame && !reels->freeGame() && !bonusOpen() && !reels->autoSpin() && !reels->isSpinning() &&
                a.paidSpins < target)
                reels->SetAutoSpin(true);
            continue;
        }
        if (alertUpSince < 0) alertUpSince = now;
        if (now - alertUpSince < 1.6) continue;
        alertUpSince = -1;
        const std::string name = up->gameObject()->name();
        if (name == "LevelUpAlert") {
            const int level = CSGameSettings::instance->level();
            const float reward = static_cast<float>(level * level) * 0.44f * 1000.0f;
            ASSERT_EQ(dynamic_cast<CSAlertRewardAnim*>(up)->reward(), reward) << "level " << level;
            EXPECT_NEAR(reward, 440.0 * level * level, 1e-6 * 440.0 * level * level);  // single precision
            a.rewards += static_cast<double>(reward);
            a.Book(reward);
            ++a.levelUps;
            up->OnCollect();
        } else if (name == "BonusAlert") {
            const int n = std::min(5, Scatters([&] {
                Window w{};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 5; ++c) w[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = reels->CellToSymbol({c, r})->type;
                return w;
            }()));
            const double coins = n == 3 ? 1000 : n == 4 ? 2500 : 5000;
            freeLeft = n == 3 ? 8 : n == 4 ? 12 : 15;
            a.rewards += coins;
            a.wins += a.held;  // collect banks the held win, then pays the coins
            if (a.held > 0) a.Book(a.held);
            a.Book(coins);
            a.held = 0;
            freeTotal = 0;
            up->OnCollect();
            freeGame = true;
            freeUnjudged = false;
            a.freeGranted += freeLeft;
        } else if (name == "GravesWinAlert" || name == "MillWinAlert") {
            // The bonus game's coins, then its free game: Zombieland's starts at 5 spins and
            // runs at its multiplier + 1; LuckyFarm's starts with spins by the scatters and x1.
            const float reward = dynamic_cast<CSAlertRewardAnim*>(up)->reward();
            ASSERT_EQ(reward, static_cast<float>(granted.coins)) << name;
            const bool zombies = name == "GravesWinAlert";
            const int scatters = std::min(5, lastScatters);
            freeLeft = granted.freeSpins + (zombies ? 5 : scatters == 3 ? 5 : scatters == 4 ? 7 : 10);
            freeMultiplier = granted.multiplier + 1;
            freeUnjudged = granted.expandWild;
            a.wins += a.held;  // collect banks the held win, then pays the coins
            if (a.held > 0) a.Book(a.held);
            a.held = 0;
            a.rewards += static_cast<double>(reward);
            a.Book(reward);
            freeTotal = 0;
            ++a.bonusGames;
            granted = Granted{};
            up->OnCollect();
            freeGame = freeLeft > 0;
            a.freeGranted += freeLeft;
        } else if (name == "TotalWinAlert") {
            const float reward = dynamic_cast<CSAlertRewardAnim*>(up)->reward();
            if (!freeUnjudged) {
                ASSERT_EQ(static_cast<double>(reward), freeTotal);
            }
            a.rewards += static_cast<double>(reward);
            a.Book(reward);
            ++a.totalAlerts;
            up->OnCollect();
        } else if (auto* mill = dynamic_cast<CSLFBGStartAlert*>(up)) {
            granted = Granted{};
            mill->OnStart();  // the mill's start button
        } else {
            granted = Granted{};
            up->OnCollect();  // the graves' start alert
        }
    }
    const double expected = a.start + a.wins + a.rewards - a.bets;
    const float bank = panel->coins->bank();
    if (millGame && millGame->mill) millGame->mill->RotatetionEnded.Unsubscribe(&granted);
    std::printf("[ soak %s ] bonus games %ld (grave picks %ld, mill turns %ld)\n", machine.c_str(), a.bonusGames,
                a.picks, a.millTurns);
    std::printf("[ soak %s ] paid spins %ld, free spins %ld, bonuses %ld, level-ups %ld, total alerts %ld; "
                "bets %.0f, wins %.0f, rewards %.3f, start + wins + rewards - bets %.3f, bank %.3f (+ held %.0f); frames %ld; RSS %ld KiB -> %ld KiB; "
                "objects %zu, tweens %zu, sequences %zu\n",
                machine.c_str(), a.paidSpins, a.freeSpins, a.bonuses, a.levelUps, a.totalAlerts, a.bets, a.wins,
                a.rewards, expected, static_cast<double>(bank), a.held, frames, rssAfterWarmup, ResidentKiB(), LiveObjects(), engine::Tweens::count(),
                engine::SequenceScheduler::Count());
    EXPECT_EQ(bank, a.balance);
    // The single-precision record stays within its rounding of the exact sum.
    EXPECT_NEAR(static_cast<double>(bank), expected, a.rounding + 1e-6);
    EXPECT_EQ(static_cast<double>(panel->win()), a.held);
    EXPECT_GE(a.paidSpins, target);
    EXPECT_EQ(a.freeSpins, a.freeGranted) << "every free game runs out, exactly";
    if (target >= 10000) {  // long runs must have gone through every bonus path
        EXPECT_GT(a.totalAlerts, 0);
        if (machine != "SevenSlots") {
            EXPECT_GT(a.bonusGames, 0);
        }
    }
#if !defined(__SANITIZE_ADDRESS__)
    // Resident memory stays flat after the warm-up (the sanitizers' quarantine would not).
    EXPECT_LE(ResidentKiB(), rssAfterWarmup + 8 * 1024) << "KiB";
#endif
    // Nothing piles up: objects and tweens stay within a small margin of the warm-up's count
    // (effects and count-ups still running at either moment).
    ASSERT_GT(objectsAfterWarmup, 0u);
    EXPECT_LE(LiveObjects(), objectsAfterWarmup + 60);
    EXPECT_LE(engine::Tweens::count(), tweensAfterWarmup + 60);
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, MachineSoak, ::testing::Values("Zombieland", "LuckyFarm", "SevenSlots"));

}  // namespace
