// The saved game survives being killed at any moment: the game saves in a loop (coins, bet
// step, a stored setting) and is killed with SIGKILL at a random moment; the next start must
// load the last or the previous saved value of each file, and set nothing aside as unreadable.
// In the lobby, the game is killed at random moments of a wheel spin, a present's collection or
// a purchase; every start must find each period's prize paid exactly once (or still owed, the
// same prize) and every charged purchase credited exactly once.
// On a machine, the game is killed at random moments of a spin that reaches a level and starts a
// bonus, the alerts that follow (one waiting behind the other) and the free game: every reward
// the player has seen won must still be in the bank at the next start, and nothing more than
// the whole play pays.
// 50, 10 and 10 kills by default; SLOTS_CRASH_KILLS=1000 for the long run (all three tests).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "economy/CSBonusWheel.h"
#include "economy/CSGameData.h"
#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::TempDir;

namespace {

constexpr int kSteps = 3;  // bet steps cycled through (every machine has at least this many)

// What request `j` of a save loop writes: coins, the bet step, or the stored setting "crash".
struct Saved {
    int coins = 0, step = 0, pref = 0;
};
Saved After(const Saved& before, int j) {
    Saved s = before;
    switch (j % 3) {
        case 0: s.coins = 1000 + j; break;
        case 1: s.step = j / 3 % kSteps + 1; break;
        default: s.pref = j; break;
    }
    return s;
}
json Request(int j) {
    switch (j % 3) {
        case 0: return {{"cmd", "set"}, {"coins", 1000 + j}, {"id", j}};
        case 1: return {{"cmd", "set"}, {"step", j / 3 % kSteps + 1}, {"id", j}};
        default: return {{"cmd", "prefs"}, {"key", "crash"}, {"int", j}, {"id", j}};
    }
}

// The game under the driver, with raw access to its pipes for writing ahead of the answers.
class Game {
public:
    explicit Game(const std::filesystem::path& data, const std::string& scene = "Zombieland") {
        signal(SIGPIPE, SIG_IGN);
        pid_ = slots_test::Spawn({"--automation", "--headless", "--scene", scene, "--data-dir", data.string()},
                                 slots_test::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY"}), &in_, &out_, {},
                                 data.parent_path() / "stderr");
    }
    ~Game() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            slots_test::WaitExit(pid_);
        }
    }
    json Ask(const json& request) {
        const std::string line = request.dump() + "\n";
        if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
        std::string answer;
        while (!NextLine(answer))
            if (!Fill(-1)) return {};
        return json::parse(answer);
    }
    // Writes requests 1, 2, ... as fast as the game takes them and reads its answers, until
    // `deadline`; then kills the game and reads what it had answered. The highest answered id.
    int SaveUntilKilled(std::chrono::steady_clock::time_point deadline) {
        std::string pending;
        int next = 1, answered = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (pending.empty()) pending = Request(next++).dump() + "\n";
            pollfd fds[2] = {{in_, POLLOUT, 0}, {out_, POLLIN, 0}};
            if (poll(fds, 2, 1) < 0) break;
            if (fds[0].revents & POLLOUT) {
                const ssize_t n = write(in_, pending.data(), pending.size());
                if (n > 0) pending.erase(0, static_cast<std::size_t>(n));
            }
            if (fds[1].revents & POLLIN) Fill(0);
            Collect(answered);
        }
        kill(pid_, SIGKILL);
        slots_test::WaitExit(pid_);
        pid_ = -1;
        while (Fill(-1)) {
        }
        Collect(answered);
        return answered;
    }

    // Sends the whole script and reads its answers, each with its time in seconds from the
    // sending, until all are answered or, with `killAfter`, until that time has passed: then
    // the game is killed where it stands. The number of requests answered.
    int Play(const std::vector<json>& script, std::optional<double> killAfter, std::vector<double>* times = nullptr,
             std::vector<json>* answers = nullptr) {
        std::string lines;
        for (const json& r : script) lines += r.dump() + "\n";
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        std::size_t sent = 0;
        int answered = 0;
        auto take = [&] {
            std::string line;
            while (NextLine(line)) {
                const json a = json::parse(line);
                EXPECT_TRUE(a.value("ok", false)) << script[static_cast<std::size_t>(answered)].dump() << " -> " << line;
                ++answered;
                if (times) times->push_back(elapsed());
                if (answers) answers->push_back(a);
            }
        };
        while (answered < static_cast<int>(script.size()) && (!killAfter || elapsed() < *killAfter)) {
            pollfd fds[2] = {{in_, static_cast<short>(sent < lines.size() ? POLLOUT : 0), 0}, {out_, POLLIN, 0}};
            if (poll(fds, 2, 1) < 0) break;
            if (fds[0].revents & POLLOUT) {
                const ssize_t n = write(in_, lines.data() + sent, lines.size() - sent);
                if (n > 0) sent += static_cast<std::size_t>(n);
            }
            if (fds[1].revents & POLLIN) Fill(0);
            take();
        }
        if (killAfter) {
            kill(pid_, SIGKILL);
            slots_test::WaitExit(pid_);
            pid_ = -1;
            while (Fill(-1)) {
            }
            take();
        }
        return answered;
    }
    // Ends the game as a player would (end of input quits) and waits for it: the data folder
    // is one game's at a time.
    void Quit() {
        if (in_ >= 0) close(in_);
        in_ = -1;
        if (pid_ > 0) slots_test::WaitExit(pid_);
        pid_ = -1;
    }

private:
    bool NextLine(std::string& line) {
        const auto pos = buffer_.find('\n');
        if (pos == std::string::npos) return false;
        line = buffer_.substr(0, pos);
        buffer_.erase(0, pos + 1);
        return true;
    }
    bool Fill(int timeoutMs) {
        pollfd fd{out_, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0) return false;
        char chunk[65536];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    void Collect(int& answered) {
        std::string line;
        while (NextLine(line)) {
            const json a = json::parse(line);
            ASSERT_TRUE(a.value("ok", false)) << line;
            answered = a["id"].get<int>();
        }
    }
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

// The first line of the game's log that says a file could not be written (a full disk, say),
// or "": a run whose saves failed cannot tell what a kill did.
std::string FailedWrite(const std::filesystem::path& stderrFile) {
    std::istringstream log(slots_test::ReadFile(stderrFile));
    for (std::string line; std::getline(log, line);)
        if (line.find("cannot write") != std::string::npos) return line;
    return "";
}

// Files in the data folder whose name holds `part`.
std::vector<std::string> Named(const std::filesystem::path& data, const std::string& part) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(data))
        if (e.path().filename().string().find(part) != std::string::npos) found.push_back(e.path().filename());
    return found;
}

}  // namespace

TEST(CrashHarness, SavesSurviveSigkillAtRandomMoments) {
    const char* env = std::getenv("SLOTS_CRASH_KILLS");
    const int kills = env ? std::atoi(env) : 50;
    ASSERT_GT(kills, 0);
    TempDir dir;
    const std::filesystem::path data = dir.path() / "data";
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMs(1, 40);

    // What the last finished loop may have left: the values after its last answered request,
    // or after the one it may have finished without answering.
    std::optional<Saved> last, unanswered;
    int lastCoins = 0, previousCoins = 0, lastPrefs = 0, previousPrefs = 0, saves = 0;
    for (int kill = 0; kill <= kills; ++kill) {
        Game game(data);
        const json state = game.Ask({{"cmd", "state"}})["state"];
        const json pref = game.Ask({{"cmd", "prefs"}, {"key", "crash"}})["value"];
        ASSERT_TRUE(state.is_object()) << "start " << kill << " did not answer";
        ASSERT_EQ(Named(data, ".corrupt"), std::vector<std::string>{}) << "after kill " << kill;
        // The killed process's lock is gone (this start answered) and so is its temporary.
        ASSERT_EQ(Named(data, ".tmp"), std::vector<std::string>{}) << "after kill " << kill;
        if (last) {
            const Saved loaded{state["coins"].get<int>(), state["step"].get<int>(), pref.is_null() ? 0 : pref.get<int>()};
            SCOPED_TRACE("after kill " + std::to_string(kill));
            const bool coinsLast = loaded.coins == last->coins && loaded.step == last->step;
            const bool coinsNext = loaded.coins == unanswered->coins && loaded.step == unanswered->step;
            EXPECT_TRUE(coinsLast || coinsNext) << "loaded " << loaded.coins << "/" << loaded.step << ", saved "
                                                << last->coins << "/" << last->step << " then " << unanswered->coins
                                                << "/" << unanswered->step;
            EXPECT_TRUE(loaded.pref == last->pref || loaded.pref == unanswered->pref)
                << "loaded " << loaded.pref << ", saved " << last->pref << " then " << unanswered->pref;
            (coinsLast ? lastCoins : previousCoins)++;
            (loaded.pref == last->pref ? lastPrefs : previousPrefs)++;
            if (HasFailure()) return;
        }
        if (kill == kills) break;
        // Every loop starts from the same record, so its requests alone say what it saved.
        Saved start{0, 1, 0};
        const json set = game.Ask({{"cmd", "set"}, {"coins", 0}, {"step", 1}});
        ASSERT_TRUE(set.value("ok", false));
        ASSERT_EQ(set["state"].value("saveProblem", ""), "") << "the game cannot save, so no kill can be checked";
        ASSERT_EQ(game.Ask({{"cmd", "prefs"}, {"key", "crash"}, {"int", 0}})["value"], 0);
        const int answered =
            game.SaveUntilKilled(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs(random)));
        ASSERT_EQ(FailedWrite(dir.path() / "stderr"), "") << "the game could not save before kill " << kill;
        Saved s = start;
        for (int j = 1; j <= answered; ++j) s = After(s, j);
        last = s;
        unanswered = After(s, answered + 1);
        saves += answered;
    }
    // Which of the two each start found: the values of the last answered request, or of the
    // one after it, saved before the kill but not yet answered.
    std::cout << "kills " << kills << ", answered saves " << saves << "; settings.dat: as last answered "
              << lastCoins << ", one past " << previousCoins << "; prefs.json: as last answered " << lastPrefs
              << ", one past " << previousPrefs << "\n";
}

namespace {

constexpr std::int64_t kHourTicks = 36'000'000'000;
const std::string kPack50k = "Canvas/Store/Board/Packs/Content/Page0/Pack_coins_50k";

// What one start of the lobby finds, once redelivered purchases have been credited.
struct Found {
    float coins = 0.0f;
    json owed;                         // the wheel prize still owed, or null
    CSGameData record;                 // the save file as it is on disk
    std::vector<std::string> credited; // transaction ids the purchase journal marks done
};

Found Look(Game& game, const std::filesystem::path& data) {
    Found f;
    EXPECT_TRUE(game.Ask({{"cmd", "step"}, {"seconds", 1.5}}).value("ok", false));
    const json state = game.Ask({{"cmd", "state"}})["state"];
    EXPECT_TRUE(state.is_object());
    if (!state.is_object()) return f;
    const std::string problem = state.value("saveProblem", "");
    EXPECT_EQ(problem, "") << "the game cannot save, so no kill can be checked";
    if (!problem.empty()) return f;
    EXPECT_TRUE(state["store"]["pending"].empty()) << state["store"].dump();
    f.coins = state["coins"].get<float>();
    f.owed = state["lobby"].value("wheelPrize", json());
    // Read as it is: the game's own loader would tidy the folder under the running game.
    f.record = CSGameData::FromNrbf(slots_test::ReadFile(data / "settings.dat"));
    const std::string journal = slots_test::ReadFile(data / "purchases.json");
    if (!journal.empty()) {
        const json j = json::parse(journal);
        for (const json& e : j.at("purchases"))
            if (e.value("state", "") == "done") f.credited.push_back(e.value("transactionId", ""));
    }
    return f;
}

bool StartedAt(const CSGameData& record, const char* key, engine::DateTime at) {
    const auto it = record.timers.find(key);
    return it != record.timers.end() && it->second.startDate.Ticks() == at.Ticks();
}

std::string Iso(engine::DateTime t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(),
                  t.Second());
    return buf;
}

// One period of the lobby: the clock moves on 25 hours, so the wheel and a present are due;
// the wheel is spun and collected, the present opened, a pack bought. Three phases to kill in.
enum Phase { kWheel, kPresent, kPurchase, kPhases };
const char* const kPhaseNames[kPhases] = {"wheel", "present", "purchase"};

std::vector<json> Period(engine::DateTime at, int sector, std::vector<std::size_t>& phaseStart) {
    const char* collect = "Canvas/Alerts/WheelAlert/Content/Board/Panel/Layout/Collect";
    std::vector<json> s = {
        {{"cmd", "clock"}, {"set", Iso(at)}},
        {{"cmd", "load"}, {"scene", "GameLobby"}},
        {{"cmd", "step"}, {"seconds", 1.5}},
        {{"cmd", "rig_wheel"}, {"sector", sector}},
    };
    phaseStart = {s.size()};
    for (const json& r : std::vector<json>{
             {{"cmd", "tap"}, {"path", "Canvas/WheelButton"}}, {{"cmd", "step"}, {"seconds", 0.6}},
             {{"cmd", "tap"}, {"path", "Canvas/Wheel/Content/Spin"}}, {{"cmd", "step"}, {"seconds", 8.0}},
             {{"cmd", "tap"}, {"path", collect}}, {{"cmd", "tap"}, {"path", collect}}, {{"cmd", "step"}, {"seconds", 1.0}}})
        s.push_back(r);
    phaseStart.push_back(s.size());
    for (const json& r : std::vector<json>{{{"cmd", "tap"}, {"path", "Canvas/Present/Box"}},
                                           {{"cmd", "tap"}, {"path", "Canvas/Present/Box"}},
                                           {{"cmd", "step"}, {"seconds", 0.5}}})
        s.push_back(r);
    phaseStart.push_back(s.size());
    for (const json& r : std::vector<json>{{{"cmd", "purchase_outcome"}, {"result", "success"}},
                                           {{"cmd", "store"}, {"open", true}}, {{"cmd", "step"}, {"seconds", 0.5}},
                                           {{"cmd", "tap"}, {"path", kPack50k}}, {{"cmd", "step"}, {"seconds", 1.0}},
                                           {{"cmd", "store"}, {"open", false}}, {{"cmd", "step"}, {"seconds", 0.6}}})
        s.push_back(r);
    phaseStart.push_back(s.size());
    return s;
}

}  // namespace

TEST(CrashHarness, LobbyPrizesAndPurchasesArePaidOnceThroughSigkill) {
    const char* env = std::getenv("SLOTS_CRASH_KILLS");
    const int kills = env ? std::atoi(env) : 10;
    ASSERT_GT(kills, 0);
    TempDir dir;
    const std::filesystem::path data = dir.path() / "data";
    std::mt19937 random(std::random_device{}());
    const json lobbyData = json::parse(slots_test::ReadFile(std::filesystem::path(SLOTS_SOURCE_DIR) / "assets/lobby/lobby.json"));
    const float present = lobbyData.at("presentCoins").get<float>();
    const int markers = static_cast<int>(lobbyData.at("wheel").at("days").size());
    // Periods in the future of any device clock the test runs on, 25 hours apart.
    const engine::DateTime first(2031, 1, 1, 12, 0, 0, engine::DateTimeKind::Local);

    int killedIn[kPhases] = {}, wheels = 0, owedAgain = 0, presents = 0, purchases = 0;
    std::vector<double> phaseTime(kPhases + 1, 0.0);
    std::set<std::string> credited;
    for (int period = 0; period <= kills; ++period) {
        SCOPED_TRACE("period " + std::to_string(period));
        Game game(data, "GameLobby");
        const Found before = Look(game, data);
        ASSERT_FALSE(HasFailure()) << slots_test::ReadFile(dir.path() / "stderr");
        // Every period starts from no coins (set on a machine), so that the sums stay exact in a
        // float and far from any ceiling.
        ASSERT_TRUE(game.Ask({{"cmd", "load"}, {"scene", "Zombieland"}}).value("ok", false));
        const json set = game.Ask({{"cmd", "set"}, {"coins", 0}});
        ASSERT_TRUE(set.value("ok", false));
        ASSERT_EQ(set["state"].value("saveProblem", ""), "") << "the game cannot save, so no kill can be checked";
        const engine::DateTime at(first.Ticks() + period * 25 * kHourTicks, engine::DateTimeKind::Local);
        const int sector = period % CSBonusWheel::kSectors;
        const int days = static_cast<int>((at.Ticks() - before.record.installDate.Ticks()) / (24 * kHourTicks));
        const float drawn = CSBonusWheel::Rewards()[static_cast<std::size_t>(sector)] * static_cast<float>(days % markers + 1);
        const float prize = before.owed.is_number() ? before.owed.get<float>() : drawn;

        std::vector<std::size_t> phases;
        const std::vector<json> script = Period(at, sector, phases);
        int answered = 0;
        if (period == 0) {
            // The first period runs to its end: it times the phases for the kills to come.
            std::vector<double> times;
            answered = game.Play(script, std::nullopt, &times);
            ASSERT_EQ(answered, static_cast<int>(script.size()));
            for (int p = 0; p <= kPhases; ++p) phaseTime[p] = times[phases[p] - 1];
            game.Quit();
        } else {
            // A phase at random, a moment at random within it as the first period timed it.
            const int phase = std::uniform_int_distribution<int>(0, kPhases - 1)(random);
            const double when = std::uniform_real_distribution<double>(phaseTime[phase], phaseTime[phase + 1])(random);
            answered = game.Play(script, when);
            // Where the kill really fell (a slower start moves it): the request being run.
            int in = kPhases - 1;
            while (in > 0 && static_cast<std::size_t>(answered) < phases[static_cast<std::size_t>(in)]) --in;
            ++killedIn[in];
        }

        ASSERT_EQ(FailedWrite(dir.path() / "stderr"), "") << "the game could not save";
        Game next(data, "GameLobby");
        const Found after = Look(next, data);
        ASSERT_FALSE(HasFailure()) << slots_test::ReadFile(dir.path() / "stderr");
        const bool wheelPaid = StartedAt(after.record, "wheel", at);
        const bool presentPaid = StartedAt(after.record, "present", at);
        std::vector<std::string> fresh;
        for (const std::string& id : after.credited)
            if (!credited.contains(id)) fresh.push_back(id);
        EXPECT_EQ(after.credited.size(), credited.size() + fresh.size()) << "a transaction is marked done twice";
        EXPECT_LE(fresh.size(), 1u);
        const float expected = (wheelPaid ? prize : 0.0f) + (presentPaid ? present : 0.0f) + 50000.0f * static_cast<float>(fresh.size());
        EXPECT_EQ(after.coins, expected) << "killed after " << answered << " of " << script.size()
                                         << " requests; wheel " << (wheelPaid ? "paid " : "unpaid ") << prize
                                         << ", present " << (presentPaid ? "paid" : "unpaid") << ", " << fresh.size()
                                         << " purchase(s) credited";
        // A prize drawn and not collected is the one offered at the next start, never another.
        if (wheelPaid) {
            EXPECT_TRUE(after.owed.is_null()) << after.owed;
        } else if (before.owed.is_number()) {
            EXPECT_EQ(after.owed, before.owed);
        } else if (after.owed.is_number()) {
            EXPECT_EQ(after.owed.get<float>(), drawn);
        }
        if (HasFailure()) return;
        wheels += wheelPaid;
        owedAgain += !wheelPaid && after.owed.is_number();
        presents += presentPaid;
        purchases += static_cast<int>(fresh.size());
        credited.insert(fresh.begin(), fresh.end());
    }
    std::cout << "lobby kills " << kills << " (wheel " << killedIn[kWheel] << ", present " << killedIn[kPresent]
              << ", purchase " << killedIn[kPurchase] << "): wheel prizes paid " << wheels << ", left owed "
              << owedAgain << "; presents paid " << presents << "; purchases credited " << purchases << " of "
              << kills + 1 << " periods\n";
}

namespace {

const char* const kAlertCollect = "/Content/Board/Panel/Layout/Collect";

// SevenSlots from level 2 just short of level 3: one spin of four scatters reaches level 3 (3960
// coins, its alert first) and grants the bonus (2500 coins, 12 free spins at x3, its alert waiting
// behind the level's); every free spin wins a line. Each step is followed by a look at the state.
std::vector<json> MachinePlay() {
    const json fourScatters = json::array({
        slots_test::Row({"Symbol_3", "Symbol_10", "SymbolScatter", "SymbolScatter", "Symbol_10"}),
        slots_test::Row({"Symbol_5", "Symbol_8", "SymbolScatter", "Symbol_10", "SymbolScatter"}),
        slots_test::Row({"Symbol_10", "Symbol_9", "Symbol_10", "Symbol_7", "Symbol_9"}),
    });
    const json lineEight = json::array({
        slots_test::Row({"Symbol_7", "Symbol_11", "Symbol_9", "Symbol_4", "Symbol_4"}),
        slots_test::Row({"Symbol_4", "Symbol_8", "Symbol_5", "Symbol_11", "Symbol_5"}),
        slots_test::Row({"Symbol_9", "Symbol_4", "Symbol_4", "Symbol_3", "Symbol_5"}),
    });
    json windows = json::array({fourScatters});
    for (int i = 0; i < 12; ++i) windows.push_back(lineEight);
    std::vector<json> s = {
        {{"cmd", "load"}, {"scene", "SevenSlots"}},
        {{"cmd", "set"}, {"coins", 10000}, {"step", 1}, {"level", 2}, {"xp", 2000}},
        {{"cmd", "rig"}, {"windows", windows}},
        {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/Spin"}},
    };
    auto watch = [&](double seconds) {
        for (double t = 0.0; t < seconds; t += 0.25) {
            s.push_back({{"cmd", "step"}, {"seconds", 0.25}});
            s.push_back({{"cmd", "state"}});
        }
    };
    watch(4.0);
    s.push_back({{"cmd", "tap"}, {"path", std::string("Canvas/Alerts/LevelUpAlert") + kAlertCollect}});
    watch(2.0);
    s.push_back({{"cmd", "tap"}, {"path", std::string("Canvas/Alerts/BonusAlert") + kAlertCollect}});
    watch(70.0);
    s.push_back({{"cmd", "tap"}, {"path", std::string("Canvas/Alerts/TotalWinAlert") + kAlertCollect}});
    watch(1.0);
    s.push_back({{"cmd", "state"}});
    return s;
}

// What a state shows as won: the coins on the label, a running free game's total and the reward
// of the alert on screen, unless it is fading out after its Collect (the label counts it in).
// The win held on the bet panel is the last spin's and may be lost.
double SeenWon(const json& state, const std::set<std::string>& collected) {
    double won = slots_test::ShownCoins(state);
    if (state.value("freeGame", false)) won += state.value("freeGameWin", 0.0);
    if (state["alert"].is_object() && !collected.contains(state["alert"].value("name", "")))
        won += state["alert"].value("reward", 0.0);
    return won;
}

}  // namespace

TEST(CrashHarness, MachineRewardsSurviveSigkill) {
    const char* env = std::getenv("SLOTS_CRASH_KILLS");
    const int kills = env ? std::atoi(env) : 10;
    ASSERT_GT(kills, 0);
    std::mt19937 random(std::random_device{}());
    const std::vector<json> script = MachinePlay();

    double whole = 0.0, duration = 0.0;
    int lost = 0;
    double lostCoins = 0.0;
    for (int round = 0; round <= kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        const std::filesystem::path data = dir.path() / "data";
        std::vector<json> answers;
        std::vector<double> times;
        {
            Game game(data, "SevenSlots");
            if (round == 0) {
                // Played to its end: what the whole play pays, and how long it takes.
                ASSERT_EQ(game.Play(script, std::nullopt, &times, &answers), static_cast<int>(script.size()));
                const json end = answers.back()["state"];
                ASSERT_EQ(end["alert"], nullptr) << end.dump();
                ASSERT_EQ(end.value("heldCoins", 0.0), 0.0) << end.dump();
                whole = end["coins"].get<double>();
                duration = times.back();
                game.Quit();
                continue;
            }
            game.Play(script, std::uniform_real_distribution<double>(0.0, duration)(random), &times, &answers);
        }
        ASSERT_EQ(FailedWrite(dir.path() / "stderr"), "") << "the game could not save";
        double seen = 0.0;
        bool charged = false;
        if (answers.size() > 1) {
            ASSERT_EQ(answers[1]["state"].value("saveProblem", ""), "") << "the game cannot save, so no kill can be checked";
        }
        std::set<std::string> collected;  // alerts whose Collect has been tapped
        for (std::size_t i = 0; i < answers.size(); ++i) {
            const std::string path = script[i].value("path", "");
            if (path.ends_with(kAlertCollect)) collected.insert(path.substr(14, path.find('/', 14) - 14));
            if (answers[i].contains("state") && script[i]["cmd"] == "state") {
                seen = SeenWon(answers[i]["state"], collected);
                charged = true;
            }
        }
        Game next(data, "SevenSlots");
        const json state = next.Ask({{"cmd", "state"}})["state"];
        ASSERT_TRUE(state.is_object()) << slots_test::ReadFile(dir.path() / "stderr");
        const double coins = state["coins"].get<double>();
        EXPECT_EQ(state["alert"], nullptr) << "nothing is owed at the next start: it was banked";
        EXPECT_EQ(state.value("heldCoins", 0.0), 0.0);
        if (charged) {
            EXPECT_GE(coins, seen) << "killed after " << answers.size() << " of " << script.size() << " answers";
        }
        EXPECT_LE(coins, whole) << "paid more than the whole play";
        if (HasFailure()) return;
        if (charged && coins < whole) {
            ++lost;
            lostCoins += whole - coins;
        }
        next.Quit();
    }
    std::cout << "machine kills " << kills << ": play pays " << whole << " in " << duration << " s; " << lost
              << " kills ended it short (free spins not played, the held win), " << lostCoins / std::max(lost, 1)
              << " coins short on average\n";
}
