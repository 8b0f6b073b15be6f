// The saved game survives being killed at any moment: the game saves in a loop (coins, bet
// step, a stored setting) and is killed with SIGKILL at a random moment; the next start must
// load the last or the previous saved value of each file, and set nothing aside as unreadable.
// 50 kills by default; SLOTS_CRASH_KILLS=1000 for the long run.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
    explicit Game(const std::filesystem::path& data) {
        signal(SIGPIPE, SIG_IGN);
        pid_ = slots_test::Spawn({"--automation", "--headless", "--scene", "Zombieland", "--data-dir", data.string()},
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
        ASSERT_TRUE(game.Ask({{"cmd", "set"}, {"coins", 0}, {"step", 1}}).value("ok", false));
        ASSERT_EQ(game.Ask({{"cmd", "prefs"}, {"key", "crash"}, {"int", 0}})["value"], 0);
        const int answered =
            game.SaveUntilKilled(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs(random)));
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
