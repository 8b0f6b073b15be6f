// slots-par: PAR sheets of the slot machines, exact where the weights allow and by Monte Carlo
// for the rest, with shards that can be run apart and merged.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/par/ParReport.h"
#include "tools/par/ParTune.h"

namespace {

// Printed as it stands by --help. The defaults quoted in it are plain text, not read from the
// option structs, so a changed default must be changed here as well.
constexpr const char* kUsage = R"(usage: slots-par [options] MACHINE...
       slots-par --merge [options] RESULT.json...
       slots-par --tune MACHINE --return PCT [tuning options]

MACHINE is a machine name (Zombieland, LuckyFarm, SevenSlots) or a path to a machine.json.
Prints each machine's PAR sheet: the exact figures worked out from the weights and the bonus
data, and a Monte Carlo run of the whole game for the rest.

  --spins N        base spins to simulate (default 10000000; 1e9 and 1_000_000 work; 0: exact only)
  --threads N      worker threads (default: every core)
  --seed N         seed of the run (default 1); a seed and a spin count give the same figures
                   whatever the threads or shards
  --bet-step N     bet step of the sheet (default 1: the minimum bet)
  --shard I/N      run only shard I (0 ... N-1) of the run; merge the --json outputs afterwards
  --merge          read --json outputs of shards and print their combined sheet
  --gamble N       stake every line win on the card gamble up to N deals (Zombieland,
                   SevenSlots; default 0: never)
  --players N      also play N players from 2500 coins at the minimum bet until broke, and
                   N players who come back every day with the lobby's free coins (daily
                   reward, wheel, a present every 30 minutes of play, level-up rewards,
                   free-coins videos when broke) at the bet step of --bet-step
  --max-spins N    the most spins a player plays until broke (default 100000)
  --minutes M      minutes of play a day of the players by day (default 30)
  --days D         days they play (default 30)
  --videos N       free-coins videos a player watches a day at most, when broke (default 5)
  --json           print one JSON object per machine, one per line, instead of the text sheet
  --svg DIR        write the charts DIR/<machine>_wins.svg and DIR/<machine>_return.svg
  --readme         print the figures block of assets/README.md for the machines given
  --assets DIR     the game's assets folder (default: the installed game's beside this
                   program, ../share/slots, else the source tree's)
  --no-progress    no progress bar on stderr

Tuning (--tune): searches the weights of MACHINE's entries with the exact sheet in the loop,
from the file as it is, and writes the tuned machine.json when every target is met (exit 3 and
the targets missed, with the closest reached, when they cannot be met together):
  --return PCT     total return to reach at the bet step of --bet-step, in percent (within 0.05)
  --hit LO:HI      hit frequency range, in percent (a line pays or a bonus starts)
  --bonus LO:HI    one bonus in LO to HI spins
  --volatility LO:HI  volatility index range (1.96 standard deviations of a spin's win, in bets)
  --scale-pays     also scale the whole pay table by one factor (whole line bets)
  --out FILE       where to write (default: over MACHINE's own machine.json)
  --help           this text
)";

// Reads the number as a double so that 1e9 works, and drops underscores first so that 1_000_000
// does too. The text is taken by value because it is edited, and an error message shows it without
// the underscores.
std::uint64_t ParseCount(const std::string& flag, std::string text) {
    std::erase(text, '_');
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The length test refuses trailing characters, as in 12x, and the last test refuses fractions
    // such as 2.5. The range tests come before the cast because converting a negative or too large
    // double to an unsigned integer is undefined.
    if (used != text.size() || v < 0 || v > 1e18 || v != static_cast<double>(static_cast<std::uint64_t>(v))) {
        throw std::invalid_argument(flag + ": \"" + text + "\" is not a whole number");
    }
    return static_cast<std::uint64_t>(v);
}

// Unlike ParseCount this lets fractions and negative values through, so a caller with a narrower
// range must check it itself, as --minutes does. Infinity and NaN are refused although stod reads
// them.
double ParseNumber(const std::string& flag, const std::string& text) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(v)) throw std::invalid_argument(flag + ": \"" + text + "\" is not a number");
    return v;
}

par::Band ParseBand(const std::string& flag, const std::string& text, double unit) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) throw std::invalid_argument(flag + ": \"" + text + "\" is not LO:HI");
    par::Band b{ParseNumber(flag, text.substr(0, colon)) * unit, ParseNumber(flag, text.substr(colon + 1)) * unit};
    if (b.low > b.high) throw std::invalid_argument(flag + ": \"" + text + "\": LO is above HI");
    return b;
}

// A bar of 40 cells, the share done, the speed and the time left, redrawn in place.
void ShowProgress(const std::string& machine, std::uint64_t done, std::uint64_t total, std::chrono::steady_clock::time_point started) {
    // done must not exceed total: the subtraction for the time left is unsigned, and the count of
    // empty cells would turn negative.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // An empty run counts as finished, which also avoids dividing by zero. A quarter done gives 10
    // filled cells and 30 dots.
    const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int cells = static_cast<int>(share * 40);
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0.0;
    std::fprintf(stderr, "\r%-11s [%s%s] %5.1f %%  %7.1f M spins/s  %5.0f s left ", machine.c_str(), std::string(static_cast<std::size_t>(cells), '#').c_str(),
                 std::string(static_cast<std::size_t>(40 - cells), '.').c_str(), 100 * share, rate / 1e6, left);
    // The newline comes with the last call, so that later output does not overwrite the finished
    // bar.
    if (done >= total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// An installed slots-par reads the data of the game installed beside it; the build's own copy
// reads the source tree.
std::filesystem::path DefaultAssets() {
    std::error_code ec;
    // The Linux link to the running program, so the result does not depend on the working
    // directory or on how the program was called. Errors go to ec and lead to the fallback instead
    // of an exception.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /usr/bin/slots-par this gives /usr/share/slots.
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "slots";
        // The machines folder is what tells a real install from a build directory that merely has
        // a similar layout.
        if (std::filesystem::is_directory(installed / "machines", ec)) return installed;
    }
    return SLOTS_ASSETS_DIR;
}

}  // namespace

// Parses the options, then runs one mode: tuning, the readme figures, or PAR sheets, which come
// from merged shards or from fresh runs. The modes are tested in that order, so --tune wins over
// --readme and --readme over --merge. Exit codes are 0 for success, 1 for a failure while working,
// 2 for bad arguments and 3 for targets that were not met.
int main(int argc, char** argv) {
    std::vector<std::string> names;
    par::SimOptions sim;
    par::EconomyOptions economy;
    par::DaysOptions days;
    std::uint64_t players = 0;
    // Progress is on by default when stderr is a terminal, so redirected logs do not fill up with
    // redrawn lines.
    bool json = false, readme = false, merge = false, progress = isatty(2) != 0;
    std::string svgDir;
    bool tune = false;
    std::optional<double> tuneReturn;
    par::TuneTargets targets;
    std::string tuneOut;
    std::filesystem::path assets = DefaultAssets();
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // Takes the next argument and moves the loop index past it, so an option must call
            // this exactly once per value; a second call would swallow the following option.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
                return argv[++i];
            };
            if (a == "--help" || a == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (a == "--spins") {
                sim.spins = ParseCount(a, value());
            } else if (a == "--threads") {
                // The players by day get their thread count and seed from economy later, so
                // setting these two structs is enough.
                sim.threads = economy.threads = static_cast<int>(ParseCount(a, value()));
            } else if (a == "--seed") {
                sim.seed = economy.seed = ParseCount(a, value());
            } else if (a == "--bet-step") {
                sim.betStep = static_cast<int>(ParseCount(a, value()));
            } else if (a == "--shard") {
                const std::string v = value();
                // Shards count from 0: 3/4 is the last of four and 4/4 is refused.
                if (std::sscanf(v.c_str(), "%d/%d", &sim.shard, &sim.shards) != 2 || sim.shards < 1 || sim.shard < 0 || sim.shard >= sim.shards) {
                    throw std::invalid_argument("--shard: \"" + v + "\" is not I/N with 0 <= I < N");
                }
            } else if (a == "--gamble") {
                sim.play.gambleRounds = static_cast<int>(ParseCount(a, value()));
            } else if (a == "--players") {
                players = ParseCount(a, value());
            } else if (a == "--minutes") {
                days.minutesPerDay = ParseNumber(a, value());
                if (days.minutesPerDay <= 0) throw std::invalid_argument("--minutes: must be above 0");
            } else if (a == "--days") {
                // Limited while still 64 bits wide, so the cast to int cannot overflow. A value of
                // 0 becomes 1 day.
                days.days = static_cast<int>(std::clamp<std::uint64_t>(ParseCount(a, value()), 1, 3650));
            } else if (a == "--videos") {
                days.videosPerDay = static_cast<int>(std::min<std::uint64_t>(ParseCount(a, value()), 1000));
            } else if (a == "--max-spins") {
                economy.maxSpins = ParseCount(a, value());
            } else if (a == "--json") {
                json = true;
            } else if (a == "--svg") {
                svgDir = value();
            } else if (a == "--readme") {
                readme = true;
            } else if (a == "--merge") {
                merge = true;
            } else if (a == "--assets") {
                assets = value();
            } else if (a == "--tune") {
                tune = true;
            } else if (a == "--return") {
                // Typed in percent but kept as a fraction, as the exact sheet has it: 95 becomes
                // 0.95.
                tuneReturn = ParseNumber(a, value()) / 100.0;
            } else if (a == "--hit") {
                targets.hitFrequency = ParseBand(a, value(), 0.01);
            } else if (a == "--bonus") {
                // Already in the target's own unit, spins per bonus, so it is not scaled as --hit
                // is.
                targets.bonusOneIn = ParseBand(a, value(), 1.0);
            } else if (a == "--volatility") {
                targets.volatilityIndex = ParseBand(a, value(), 1.0);
            } else if (a == "--scale-pays") {
                targets.scalePays = true;
            } else if (a == "--out") {
                tuneOut = value();
            } else if (a == "--no-progress") {
                progress = false;
            } else if (a.starts_with("-")) {
                // Must stay after the known options, since it catches whatever else starts with a
                // dash; otherwise a mistyped option would be taken for a machine name.
                throw std::invalid_argument("unknown option " + a + " (see --help)");
            } else {
                names.push_back(a);
            }
        }
        if (names.empty()) throw std::invalid_argument("no machine given (see --help)");
        if (tune) {
            if (names.size() != 1) throw std::invalid_argument("--tune takes one machine");
            if (!tuneReturn) throw std::invalid_argument("--tune needs --return PCT");
            targets.totalReturn = *tuneReturn;
            // A bet step of 0 is raised to 1 before the search uses it.
            targets.betStep = std::max(1, sim.betStep);
            // A slash or a .json ending marks a path; anything else is a machine name looked up
            // under assets. source is needed besides the loaded machine because the tuned text is
            // built from that file and by default written over it.
            const bool isFile = names[0].ends_with(".json") || names[0].find('/') != std::string::npos;
            const std::filesystem::path source = isFile ? std::filesystem::path(names[0]) : CSMachineData::PathFor(assets, names[0]);
            const par::Machine m = par::Machine::Load(names[0], assets);
            // Goes up from ROOT/machines/NAME/machine.json to ROOT, so a file outside the default
            // assets is tuned with the data of its own tree. The path is made absolute first
            // because a bare machine.json has no parents to climb.
            const std::filesystem::path bonusAssets = isFile ? std::filesystem::absolute(source).parent_path().parent_path().parent_path() : assets;
            std::function<void(const par::TuneStep&)> report;
            if (progress) {
                // The same condition Search uses for its spread flag, so hit frequency and
                // volatility are shown when the search asks for them.
                const bool spread = targets.hitFrequency || targets.volatilityIndex;
                // Captures m and targets by reference, which holds because Tune calls it before
                // returning and both outlive that call.
                report = [&, spread](const par::TuneStep& st) {
                    std::fprintf(stderr, "\r%-11s round %3d, %5d sheets: return %.3f %% (asked %.3f %%), bonus 1 in %.1f", m.name().c_str(), st.round, st.evaluations,
                                 100 * st.sheet.totalReturn, 100 * targets.totalReturn, 1.0 / st.sheet.bonusChance);
                    if (spread) std::fprintf(stderr, ", hit %.2f %%, volatility %.2f", 100 * st.sheet.hitFrequency, st.sheet.volatilityIndex);
                    // The spaces cover what is left of a slightly longer previous line, as the
                    // carriage return does not erase it.
                    std::fputs("   ", stderr);
                    std::fflush(stderr);
                };
            }
            const par::TuneResult r = par::Tune(m, bonusAssets, targets, report);
            if (progress) std::fputc('\n', stderr);
            // A miss leaves the disk untouched and has its own exit code, so a script can tell it
            // from an error.
            if (!r.met) {
                std::string why;
                for (const std::string& miss : r.missed) why += "\n  " + miss;
                std::fprintf(stderr, "slots-par: --tune %s: the targets cannot be met together after %d sheets; missed:%s\nnothing written\n", m.name().c_str(),
                             r.evaluations, why.c_str());
                return 3;
            }
            const std::filesystem::path out = tuneOut.empty() ? source : std::filesystem::path(tuneOut);
            // Built in full before the output is opened. By default out is the source itself, and
            // opening it with trunc first would empty the file TunedJson has to read; an exception
            // there also leaves the old file in place.
            const std::string text = par::TunedJson(source, r.data);
            std::ofstream file(out, std::ios::binary | std::ios::trunc);
            // The flush brings out write errors that buffering would hide, such as a full disk,
            // before success is reported.
            if (!(file << text) || !file.flush()) throw std::runtime_error("cannot write " + out.string());
            // Worked out anew with ComputeExact's default third argument instead of the search's
            // spread flag, because the line below prints hit frequency and volatility even when no
            // target asked for them.
            const par::ExactSheet e = par::ComputeExact(par::Machine::FromData(r.data, bonusAssets), targets.betStep);
            std::printf("%s: return %.3f %% at bet step %d, hit %.2f %%, bonus 1 in %.1f, volatility %.2f, pay scale %.4f, %d sheets; wrote %s\n", m.name().c_str(),
                        100 * e.totalReturn, targets.betStep, 100 * e.hitFrequency, 1.0 / e.bonusChance, e.volatilityIndex, r.payScale, r.evaluations,
                        out.string().c_str());
            return 0;
        }
        if (readme) {
            std::vector<par::Machine> machines;
            // The figures block covers the named machines together, so they are loaded before the
            // one call that formats them.
            for (const std::string& name : names) machines.push_back(par::Machine::Load(name, assets));
            std::cout << par::ReadmeFigures(machines);
            return 0;
        }

        std::vector<par::Sheet> sheets;
        if (merge) {
            // Shards of one run, grouped by machine in the order first seen.
            std::vector<std::string> order;
            // Sorted by name, which is why order is kept beside it for the sheets.
            std::map<std::string, par::SimResult> runs;
            for (const std::string& file : names) {
                std::ifstream in(file);
                if (!in) throw std::runtime_error("cannot read " + file);
                // One report per line, as --json prints them, so a file may hold several machines
                // and shard outputs may be joined end to end.
                for (std::string line; std::getline(in, line);) {
                    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
                    const nlohmann::json report = nlohmann::json::parse(line);
                    const std::string machine = report.at("machine").get<std::string>();
                    par::SimResult run = par::RunFromJson(report);
                    // The first report of a machine becomes the base of its merged run; for a
                    // later one try_emplace leaves that base as it is.
                    auto [it, added] = runs.try_emplace(machine, run);
                    if (added) {
                        order.push_back(machine);
                        continue;
                    }
                    // Checked before merging, since shards of different runs would add up to
                    // figures that belong to no run at all. The shard index is not compared, as it
                    // is expected to differ.
                    if (it->second.seed != run.seed || it->second.totalSpins != run.totalSpins || it->second.betStep != run.betStep || it->second.shards != run.shards ||
                        it->second.gambleRounds != run.gambleRounds) {
                        throw std::runtime_error(file + ": " + machine + " is from another run (seed, spins, bet step, gamble or shard count differ)");
                    }
                    it->second.Merge(run);
                    const auto& chunks = it->second.chunks;
                    // Compares neighbours, so it relies on equal chunk numbers standing side by
                    // side after Merge. A shard given twice would count its spins twice.
                    if (std::adjacent_find(chunks.begin(), chunks.end(), [](const auto& x, const auto& y) { return x.chunk == y.chunk; }) != chunks.end()) {
                        throw std::runtime_error(file + ": " + machine + ": a shard is given twice");
                    }
                }
            }
            for (const std::string& machine : order) {
                par::SimResult& run = runs.at(machine);
                // An incomplete set is reported on stderr but still gives a sheet from the spins
                // at hand.
                if (run.stats.spins != run.totalSpins) {
                    std::fprintf(stderr, "slots-par: %s: the shards hold %llu of the run's %llu spins\n", machine.c_str(),
                                 static_cast<unsigned long long>(run.stats.spins), static_cast<unsigned long long>(run.totalSpins));
                }
                const par::Machine m = par::Machine::Load(machine, assets);
                // Uses the bet step stored in the run, not --bet-step, so the exact and simulated
                // figures describe the same bet. Merged sheets have no player simulations.
                sheets.push_back({par::ComputeExact(m, run.betStep), run, std::nullopt, std::nullopt});
            }
        } else {
            for (const std::string& name : names) {
                const par::Machine m = par::Machine::Load(name, assets);
                // The exact sheet is worked out on a thread of its own while the run goes on.
                std::future<par::ExactSheet> exact = std::async(std::launch::async, [&m, step = sim.betStep] { return par::ComputeExact(m, step); });
                par::Sheet sheet;
                if (sim.spins > 0) {
                    // A copy per machine, because the progress callback refers to this machine and
                    // its start time and must not carry over to the next one.
                    par::SimOptions o = sim;
                    if (progress) {
                        const auto started = std::chrono::steady_clock::now();
                        o.progress = [&, started](std::uint64_t done, std::uint64_t total) { ShowProgress(m.name(), done, total, started); };
                    }
                    sheet.sim = par::Simulate(m, o);
                }
                // Waits for the thread and throws here what it threw, so a failed exact sheet
                // reaches the handlers below.
                sheet.exact = exact.get();
                if (players > 0) {
                    economy.players = players;
                    sheet.economy = par::SimulatePlayers(m, economy);
                    // days has options of its own for length and videos but shares the player
                    // count, seed and threads with the play-until-broke run.
                    days.players = players;
                    // Raised to at least 1 here, while sim.betStep goes to the exact sheet and the
                    // simulation as given.
                    days.betStep = std::max(1, sim.betStep);
                    days.seed = economy.seed;
                    days.threads = economy.threads;
                    days.lobby = par::LobbyCoins::Load(assets);
                    sheet.days = par::SimulateDays(m, days);
                }
                sheets.push_back(std::move(sheet));
            }
        }

        // Printed after the last machine is done, so an error in one of them leaves stdout without
        // a partial set of sheets.
        for (const par::Sheet& s : sheets) {
            if (json) {
                std::cout << par::JsonReport(s).dump() << "\n";
            } else {
                std::cout << par::TextReport(s);
            }
            // Charts need simulated wins, so --spins 0 gives none. Their names go to stderr to
            // keep the JSON on stdout parseable.
            if (!svgDir.empty() && s.sim) {
                for (const auto& file : par::WriteCharts(s, svgDir)) std::fprintf(stderr, "slots-par: wrote %s\n", file.string().c_str());
            }
        }
        return 0;
    } catch (const std::invalid_argument& e) {
        // Caught ahead of std::exception, its base, so that bad arguments get exit code 2 and not
        // 1.
        std::fprintf(stderr, "slots-par: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        // Unreadable files, malformed JSON and failed writes end here.
        std::fprintf(stderr, "slots-par: %s\n", e.what());
        return 1;
    }
}
