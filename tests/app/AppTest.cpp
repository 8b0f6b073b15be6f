/*
 * Runs the game as a separate process and judges it by what comes out: JSON answers, exit codes,
 * the two output streams and the pictures it writes. The AutomationDriver tests keep one process
 * open and send it requests one after another, so clicks, time, sounds and log lines carry over
 * from one check to the next. The CommandLine tests mostly run the game to its end; those that
 * need altered assets or saved data build them in temporary folders first. Exit code 2 stands for
 * a refused command line or no display, 3 for unusable game data and 4 for a data folder already
 * in use.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;

namespace {

// Looks an object up and returns its description. A failed lookup is reported with EXPECT, since
// ASSERT cannot be used in a function that returns a value. The caller then gets a null value,
// whose fields read as null, so its own comparisons fail instead of throwing.
json FindObject(Driver& d, const std::string& path) {
    const json a = d.Send({{"cmd", "find"}, {"path", path}});
    EXPECT_EQ(a.value("ok", false), true) << a.dump();
    return a.value("object", json());
}

}  // namespace

// Plays one session from start to end. The label counts every press, so the numbers expected
// further down depend on the taps before them.
TEST(AutomationDriver, PlaysTheDemoSceneThroughItsControls) {
    Driver d;
    json a = d.Send({{"cmd", "load"}, {"scene", "Demo"}});
    // The process's stderr is added because a game that failed to start explains itself there, not
    // in the answer.
    ASSERT_EQ(a.value("ok", false), true) << a.dump() << d.stderrText();
    EXPECT_EQ(a["scene"], "Demo");

    json label = FindObject(d, "Canvas/Label");
    EXPECT_EQ(label["text"], "Press the button");
    EXPECT_EQ(label["name"], "Label");
    EXPECT_EQ(label["active"], true);
    EXPECT_TRUE(label["interactable"].is_null());  // not a control
    ASSERT_TRUE(label["rect"].is_array());
    EXPECT_EQ(label["rect"].size(), 4u);

    json button = FindObject(d, "Canvas/Button");
    EXPECT_EQ(button["interactable"], true);
    EXPECT_EQ(button["sprite"], "button_generic");
    // The button sits in the middle of the portrait screen, below the label.
    const auto& r = button["rect"];
    // The rect is x, y, width, height, with y growing downwards. The screen is 1080 wide, so the
    // button has to span x = 540.
    EXPECT_GT(r[2].get<double>(), 0.0);
    EXPECT_LT(r[0].get<double>(), 540.0);
    EXPECT_GT(r[0].get<double>() + r[2].get<double>(), 540.0);
    EXPECT_GT(r[1].get<double>(), label["rect"][1].get<double>());

    a = d.Send({{"cmd", "tap"}, {"path", "Canvas/Button"}});
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["handled"], true);
    EXPECT_EQ(a["target"], "Canvas/Button");
    EXPECT_EQ(FindObject(d, "Canvas/Label")["text"], "Pressed 1 time");
    d.Send({{"cmd", "tap"}, {"path", "Canvas/Button/Text"}});  // the caption passes the tap to its button
    EXPECT_EQ(FindObject(d, "Canvas/Label")["text"], "Pressed 2 times");

    // A hold: nothing fires on the press, the click comes with the release.
    a = d.Send({{"cmd", "press"}, {"path", "Canvas/Button"}});
    EXPECT_EQ(a["handled"], true);
    // This half second is also the gap expected further down between the second and the third
    // click sound.
    d.Send({{"cmd", "step"}, {"seconds", 0.5}});
    EXPECT_EQ(FindObject(d, "Canvas/Label")["text"], "Pressed 2 times");
    d.Send({{"cmd", "release"}, {"path", "Canvas/Button"}});
    EXPECT_EQ(FindObject(d, "Canvas/Label")["text"], "Pressed 3 times");

    EXPECT_EQ(FindObject(d, "Canvas/Toggle")["isOn"], false);
    d.Send({{"cmd", "tap"}, {"path", "Canvas/Toggle"}});
    EXPECT_EQ(FindObject(d, "Canvas/Toggle")["isOn"], true);
    EXPECT_EQ(FindObject(d, "Canvas/ToggleLabel")["text"], "On");

    // Every click played the button's sound, at the game time of the click (the music aside).
    a = d.Send({{"cmd", "sounds"}});
    auto& played = a["sounds"];
    // Drops the entries whose name starts with "music_". erase returns the next element, so the
    // iterator moves on by itself only when an entry is kept. `played` refers into `a`, which is
    // why the checks below see the shortened list.
    for (auto it = played.begin(); it != played.end();)
        it = it->at("name").get<std::string>().rfind("music_", 0) == 0 ? played.erase(it) : it + 1;
    // Two taps and one hold make three sounds; the tap on the toggle adds none.
    ASSERT_EQ(a["sounds"].size(), 3u) << a.dump();
    EXPECT_EQ(a["sounds"][0]["name"], "move");
    EXPECT_NEAR(a["sounds"][2]["time"].get<double>() - a["sounds"][1]["time"].get<double>(), 0.5, 1e-3);
    // Reading the sounds also empties the list, so a second request finds nothing.
    EXPECT_TRUE(d.Send({{"cmd", "sounds"}})["sounds"].empty());

    // Depth 1 gives the object itself and its direct children, parent first.
    a = d.Send({{"cmd", "tree"}, {"path", "Canvas/Button"}, {"depth", 1}});
    ASSERT_EQ(a["tree"].size(), 2u) << a.dump();
    EXPECT_EQ(a["tree"][0]["path"], "Canvas/Button");
    const auto& components = a["tree"][0]["components"];
    EXPECT_NE(std::find(components.begin(), components.end(), "Button"), components.end()) << components.dump();
    EXPECT_EQ(a["tree"][1]["path"], "Canvas/Button/Text");

    a = d.Send({{"cmd", "quit"}});
    EXPECT_EQ(a["ok"], true);
    // Collects whatever the process still writes after its answer to quit.
    std::string rest;
    EXPECT_EQ(d.Finish(&rest), 0);
    EXPECT_EQ(rest, "");  // nothing after the last answer
}

TEST(AutomationDriver, TimeMovesOnlyThroughStep) {
    Driver d({"--scene", "Demo"});
    json a = d.Send({{"cmd", "state"}});
    ASSERT_EQ(a["ok"], true) << a.dump() << d.stderrText();
    // Later times are measured from here, so the test does not depend on how much time loading the
    // scene took.
    const double start = a["state"]["time"].get<double>();
    EXPECT_EQ(a["state"]["scene"], "Demo");
    for (const char* field : {"coins", "level", "xp"}) EXPECT_EQ(a["state"][field], 0) << field;

    // No fps is given, so the default of 60 applies: 0.5 s makes 30 frames.
    a = d.Send({{"cmd", "step"}, {"seconds", 0.5}});
    EXPECT_EQ(a["frames"], 30);
    EXPECT_NEAR(a["time"].get<double>() - start, 0.5, 1e-4);
    // The real-time clock is compared with the game-time start, which works because both clocks
    // read the same at that point.
    EXPECT_NEAR(a["realtime"].get<double>() - start, 0.5, 1e-4);
    a = d.Send({{"cmd", "step"}, {"seconds", 0.1}, {"fps", 30}});
    EXPECT_EQ(a["frames"], 3);
    a = d.Send({{"cmd", "step"}, {"seconds", 0.001}});
    EXPECT_EQ(a["frames"], 1);  // rounded up to a whole frame
    // Adds up the three steps: 0.5 s, 0.1 s and one whole frame of 1/60 s for the 0.001 s asked.
    EXPECT_NEAR(d.Send({{"cmd", "state"}})["state"]["time"].get<double>() - start, 0.6 + 1.0 / 60.0, 1e-4);
}

TEST(AutomationDriver, TheDeviceClockStandsStillUntilMoved) {
    Driver d;
    json a = d.Send({{"cmd", "clock"}, {"set", "2024-02-28T23:59:30"}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["now"], "2024-02-28T23:59:30");
    // Stepping moves game time only; the device clock has to keep its value.
    d.Send({{"cmd", "step"}, {"seconds", 5}});
    EXPECT_EQ(d.Send({{"cmd", "clock"}})["now"], "2024-02-28T23:59:30");
    // One day and 45 s: 28 February 23:59:30 becomes 29 February 23:59:30, and the 45 s then cross
    // midnight into 1 March 00:00:15.
    EXPECT_EQ(d.Send({{"cmd", "clock"}, {"advance", 86400 + 45}})["now"], "2024-03-01T00:00:15");  // leap day
    // A negative advance goes back, here over midnight and a month's end. The fraction is printed
    // only when there is one, as the whole seconds above show.
    EXPECT_EQ(d.Send({{"cmd", "clock"}, {"advance", -15.5}})["now"], "2024-02-29T23:59:59.5");
}

TEST(AutomationDriver, BadRequestsAreAnsweredAndTheDriverGoesOn) {
    Driver d;
    // Far deeper than the limit of 64. It has to get an ordinary error answer, as the row with
    // just 65 brackets does.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each row pairs a raw request with a word its error must contain. The limits are tested from
    // just outside: 3601 s is refused for its seconds, while 3600 s at 1000 fps is refused for the
    // 3.6 million frames it would take.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"cmd":"fly"})", "unknown command"},
        {R"({"cmd": "step", "seconds": 1e9})", "seconds"},
        {R"({"cmd": "step", "seconds": 3601})", "seconds"},
        {R"({"cmd": "step", "seconds": 3600, "fps": 1000})", "frames"},
        {R"({"cmd": "state", "id": )" + deep + "}", "nested deeper than 64"},
        {R"({"cmd": "state", "id": )" + std::string(65, '[') + std::string(65, ']') + "}", "nested deeper than 64"},
        {R"({"cmd": "load", "scene": "Nowhere"})", "Nowhere"},
        {R"({"cmd": "load"})", "scene"},
        {R"({"cmd": "find", "path": "Canvas/NoSuchThing"})", "Canvas/NoSuchThing"},
        {R"({"cmd": "tap", "path": "Nope"})", "Nope"},
        {R"({"cmd": "find", "path": 3})", "path"},
        {R"({"cmd": "step", "seconds": -1})", "seconds"},
        {R"({"cmd": "step", "seconds": "1"})", "seconds"},
        {R"({"cmd": "step", "seconds": 1, "fps": 0})", "fps"},
        {R"({"cmd": "clock", "set": "yesterday"})", "yesterday"},
        {R"({"cmd": "clock", "advance": 1e300})", "range"},
        {R"({"cmd": "tree", "depth": -2})", "depth"},
        {R"({"cmd": "screenshot"})", "file"},
        {R"({"cmd": "screenshot", "file": "/nonexistent-dir/x.png"})", "nonexistent-dir"},
        {R"({"scene": "Demo"})", "cmd"},
        {R"([1, 2])", "object"},
        {R"({"cmd": "step", "seconds": )", "malformed"},
        {"not json at all", "malformed"},
    };
    for (const auto& [line, mentions] : cases) {
        // Sent as raw text, because several rows are not valid JSON and could not be built as a
        // json value.
        const std::string raw = d.RawRequest(line);
        // Checked before parsing, since json::parse throws on empty text and would hide which
        // request went unanswered.
        ASSERT_FALSE(raw.empty()) << "no answer to " << line << "\n" << d.stderrText();
        const json a = json::parse(raw);
        EXPECT_EQ(a["ok"], false) << line;
        ASSERT_TRUE(a["error"].is_string()) << line;
        EXPECT_NE(a["error"].get<std::string>().find(mentions), std::string::npos) << line << " -> " << a["error"];
    }
    // Still serving, with the request's id echoed either way.
    json a = d.Send({{"cmd", "load"}, {"scene", "Demo"}, {"id", 7}});
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["id"], 7);
    // A refused request carries its id back too, and the id may be text as well as a number.
    a = d.Send({{"cmd", "fly"}, {"id", "x1"}});
    EXPECT_EQ(a["id"], "x1");
    // The request object is a level of its own, so 60 brackets make 61 levels, within the limit of
    // 64.
    a = json::parse(d.RawRequest(R"({"cmd": "state", "id": )" + std::string(60, '[') + std::string(60, ']') + "}"));
    EXPECT_EQ(a["ok"], true) << "nesting within the limit is fine";
    // The engine's complaint about the unknown scene reached the log.
    a = d.Send({{"cmd", "log"}});
    // Other lines may be in the log as well, so the test looks for the scene's name in any of
    // them.
    bool mentioned = false;
    for (const auto& line : a["lines"]) mentioned = mentioned || line.get<std::string>().find("Nowhere") != std::string::npos;
    EXPECT_TRUE(mentioned) << a.dump();
    // Reading the log empties it, as with the sounds.
    EXPECT_TRUE(d.Send({{"cmd", "log"}})["lines"].empty());
    // End of input ends the session cleanly.
    EXPECT_EQ(d.Finish(), 0);
}

TEST(AutomationDriver, ScreenshotWritesTheCurrentFrame) {
    Driver d({"--scene", "Demo"});
    const auto file = d.dir() / "shot.png";
    const json a = d.Send({{"cmd", "screenshot"}, {"file", file.string()}});
    ASSERT_EQ(a["ok"], true) << a.dump() << d.stderrText();
    EXPECT_EQ(a["width"], 1080);
    EXPECT_EQ(a["height"], 1920);
    // Measures the written file itself, so the size in the answer is not simply taken on trust.
    EXPECT_EQ(slots_test::PngSize(file), std::make_pair(1080, 1920));
}

TEST(CommandLine, HelpListsEveryOption) {
    const auto r = slots_test::Run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // Looks only for the names, so the help text can be reworded freely, but a new option has to
    // be added to this list by hand.
    for (const char* option : {"--help", "--version", "--headless", "--data-dir", "--seed", "--scene", "--screenshot", "--time",
                               "--size", "--automation", "--log", "--assets", "--sounds"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, VersionPrintsTheProjectVersion) {
    const auto r = slots_test::Run({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // SLOTS_VERSION is a string literal, joined to its neighbours at compile time. The whole
    // output is compared, so an extra line would fail.
    EXPECT_EQ(r.out, "slots " SLOTS_VERSION "\n");
}

TEST(CommandLine, BadArgumentsExitWithUsageError) {
    // Covers an unknown option, values that are out of range, malformed or left out, an unknown
    // scene, and a value given to an option that takes none.
    const std::vector<std::vector<std::string>> cases = {
        {"--fly"}, {"--seed", "-3"}, {"--seed", "x"}, {"--seed"}, {"--time", "-1", "--headless"},
        {"--size", "100"}, {"--scene", "Nowhere", "--headless"}, {"--headless=yes"},
    };
    for (const auto& args : cases) {
        const auto r = slots_test::Run(args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_FALSE(r.err.empty()) << args[0];
        // The complaint belongs on stderr; stdout stays empty.
        EXPECT_EQ(r.out, "") << args[0];
    }
}

// Data the game cannot use ends the run with a message naming the file, never an abort: a
// missing assets folder, a machine.json or big_wins.json the loader refuses (exit code 3, with the field).
TEST(CommandLine, UnusableGameDataExitsWithItsMessage) {
    slots_test::TempDir dir;
    const auto assets = dir.path() / "assets";
    std::filesystem::create_directories(assets / "machines" / "Zombieland");
    std::filesystem::copy_file(std::filesystem::path(SLOTS_SOURCE_DIR) / "assets" / "ads.json", assets / "ads.json");
    // 1e999 is too large for a double, so the JSON parser itself refuses it, and the message still
    // has to name the field. The stream is a temporary and closes at the end of the statement, so
    // the file is complete before the game starts.
    std::ofstream(assets / "machines" / "Zombieland" / "machine.json") << R"({"machine": "Zombieland", "minBet": 1e999})";
    // All runs share one data folder. That works because each has ended before the next begins;
    // two at once would be refused.
    const auto run = [&](const std::string& folder) {
        return slots_test::Run({"--assets", folder, "--scene", "Zombieland", "--headless", "--time", "0", "--data-dir",
                                (dir.path() / "data").string()});
    };
    auto r = run("/nonexistent");
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("/nonexistent/machines/Zombieland/machine.json: cannot be read"), std::string::npos) << r.err;
    r = run(assets.string());
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("machine.json: minBet: not valid JSON"), std::string::npos) << r.err;
    // The big-win steps are checked like the machine's own data.
    std::filesystem::copy_file(std::filesystem::path(SLOTS_SOURCE_DIR) / "assets" / "machines" / "Zombieland" / "machine.json",
                               assets / "machines" / "Zombieland" / "machine.json",
                               std::filesystem::copy_options::overwrite_existing);
    // The multiples run 10, 5, 50. The second is not above the first, and counting from 0 makes it
    // tiers[1]. The real machine.json was put back just before, as its error would otherwise end
    // the run first.
    std::ofstream(assets / "big_wins.json") << R"({"tiers": [{"name": "BIG", "multiple": 10, "seconds": 2},
        {"name": "MEGA", "multiple": 5, "seconds": 4}, {"name": "EPIC", "multiple": 50, "seconds": 6}]})";
    r = run(assets.string());
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("big_wins.json: tiers[1].multiple: must be above the tier before it"), std::string::npos) << r.err;
}

namespace files_test {

namespace fs = std::filesystem;

// Runs the game to its end, or kills it after `seconds` (exit -1): a game that hangs before
// its first frame must fail the test, not stall it.
slots_test::RunResult RunWithin(const std::vector<std::string>& args, int seconds) {
    slots_test::TempDir dir;
    // Output goes to files rather than pipes, so a game that writes a lot cannot block on a full
    // pipe that nobody reads.
    const pid_t pid = slots_test::Spawn(args, slots_test::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY"}), nullptr,
                                        nullptr, dir.path() / "out", dir.path() / "err");
    slots_test::RunResult r;
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // With WNOHANG, waitpid returns 0 as long as the game runs and its pid once it has ended,
    // which also fills in status.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Waits again after the kill, so that no zombie process is left behind.
            waitpid(pid, &status, 0);
            // The exit code keeps its initial value on this path, which matches none of the codes
            // a test expects. What the game had written so far is added to help find where it
            // hung.
            r.err = "killed after " + std::to_string(seconds) + " s\n";
            r.err += slots_test::ReadFile(dir.path() / "err");
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A game ended by a signal reports 128 plus the signal number, as shells do: an abort (6)
    // gives 134.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = slots_test::ReadFile(dir.path() / "err");
    return r;
}

// Puts a FIFO in place of the file. Opening it for reading normally blocks until a writer appears,
// and here none does, so a plain read would hang the game. mkfifo fails on an existing path, hence
// the removal; remove_all also accepts a path that does not exist.
void Fifo(const fs::path& file) {
    fs::remove_all(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0) << file;
}

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

}  // namespace files_test

// Saved data that is not a regular file is treated like an unreadable file, and game data
// that is not one (or holds an amount past its range) is refused naming the file and the
// field: never a hang before the first frame, never an endless read.
TEST(CommandLine, FilesThatAreNotFilesOrAmountsPastTheirRangeNeverHangTheGame) {
    using namespace files_test;
    const fs::path source = fs::path(SLOTS_SOURCE_DIR) / "assets";
    // `make` damages one file in a private copy of the assets or in the data folder. Bad saved
    // data, or a bad picture, still lets the game start (exit code 0); bad game data stops it with
    // 3.
    const struct {
        const char* what;
        std::function<void(const fs::path& assets, const fs::path& data)> make;
        const char* scene;
        int exitCode;
        const char* message;  // in stderr
    } cases[] = {
        {"a FIFO as prefs.json", [](auto&, auto& d) { Fifo(d / "prefs.json"); }, "GameLobby", 0, ""},
        {"a FIFO as purchases.json", [](auto&, auto& d) { Fifo(d / "purchases.json"); }, "GameLobby", 0, ""},
        {"a FIFO as remote_config.json", [](auto&, auto& d) { Fifo(d / "remote_config.json"); }, "GameLobby", 0, ""},
        {"a FIFO as remote_config_cache.json", [](auto&, auto& d) { Fifo(d / "remote_config_cache.json"); }, "GameLobby", 0, ""},
        {"settings.dat linked to /dev/zero", [](auto&, auto& d) { fs::create_symlink("/dev/zero", d / "settings.dat"); },
         "GameLobby", 0, "settings.dat cannot be read (not a regular file)"},
        {"a FIFO as lobby.json", [](auto& a, auto&) { Fifo(a / "lobby" / "lobby.json"); }, "GameLobby", 3,
         "lobby.json: is not a regular file"},
        {"a FIFO as machine.json", [](auto& a, auto&) { Fifo(a / "machines" / "Zombieland" / "machine.json"); }, "Zombieland",
         3, "machine.json: is not a regular file"},
        {"a folder as machine.json",
         [](auto& a, auto&) {
             // create_directory fails if a file already has that name, so the file goes first.
             fs::remove(a / "machines" / "Zombieland" / "machine.json");
             fs::create_directory(a / "machines" / "Zombieland" / "machine.json");
         },
         "Zombieland", 3, "machine.json: is a folder, not a file"},
        {"a FIFO as a picture", [](auto& a, auto&) { Fifo(a / "ui" / "coin.svg"); }, "GameLobby", 0, ""},
        {"1e308 coins in a day reward",
         [](auto& a, auto&) {
             // 1e308 still fits a double, so the JSON is valid and only the range check can refuse
             // it. The limit in the message is 16777216 shortened to six digits, the same one the
             // store's packs have.
             WriteText(a / "lobby" / "lobby.json",
                       R"({"dailyRewards": [1000, 1e308], "presentCoins": 1000, "wheel": {"rotate": 5, "duration": 5.0, "days": ["D1"]}})");
         },
         "GameLobby", 3, "\"dailyRewards[1]\" must be a number above 0 and at most 1.67772e+07"},
        {"1e308 coins in a pack",
         [](auto& a, auto&) {
             WriteText(a / "store" / "products.json", R"({"products": [{"productId": "coins_10k", "coins": 1e308, "price": "$0.99", "title": "t", "description": "d"}]})");
         },
         "GameLobby", 3, "products.json: products[0].coins: missing or not a number above 0 and at most 16777216"},
        {"a video of 1e308 seconds",
         [](auto& a, auto&) {
             std::string text = slots_test::ReadFile(a / "ads.json");
             // 21 is the length of the text searched for, up to and including the 15. If ads.json
             // changes this value or its spacing, find returns npos and replace throws, so the two
             // must be kept in step.
             text.replace(text.find("\"rewardedSeconds\": 15"), 21, "\"rewardedSeconds\": 1e308");
             WriteText(a / "ads.json", text);
         },
         "GameLobby", 3, "ads.json: \"network.rewardedSeconds\" must be a number from 0 to 600"},
        {"a house ad outside the assets",
         [](auto& a, auto&) {
             std::string text = slots_test::ReadFile(a / "ads.json");
             // 11 is the length of the searched text, so `at` points to the first character of the
             // value. Everything up to the closing quote is replaced, in the first house ad only.
             const auto at = text.find("\"sprite\": \"") + 11;
             text.replace(at, text.find('"', at) - at, "../../../../etc/passwd");
             WriteText(a / "ads.json", text);
         },
         "GameLobby", 3, "\"houseAds[].sprite\" must name a picture inside the assets folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets new folders, so the damage done by one cannot reach the next.
        slots_test::TempDir dir;
        const fs::path assets = dir.path() / "assets", data = dir.path() / "data";
        fs::copy(source, assets, fs::copy_options::recursive);
        fs::create_directories(data);
        c.make(assets, data);
        // Half a second of play with a screenshot takes the game past its first frame, where a
        // blocking read would have stopped it.
        const auto r = RunWithin({"--assets", assets.string(), "--data-dir", data.string(), "--scene", c.scene,
                                  "--screenshot", (dir.path() / "shot.png").string(), "--time", "0.5"},
                                 60);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// One game per data folder: a second start is refused (exit 4) while the first runs, and the
// folder is free again once the first is killed.
TEST(CommandLine, ASecondGameOnTheSameDataFolderIsRefused) {
    slots_test::TempDir dir;
    const std::string data = (dir.path() / "data").string();
    const std::vector<std::string> args{"--headless", "--time", "0", "--scene", "Demo", "--data-dir", data};
    slots_test::Driver first({"--data-dir", data});
    // Waits for an answer, which shows that the first game is up and holds the folder. Without it
    // the second could start sooner and be the one that gets in.
    ASSERT_TRUE(slots_test::State(first).is_object());
    auto r = slots_test::Run(args);
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.err, "slots: the game is already running with the data folder " + data + "\n");
    EXPECT_NE(slots_test::Run({"--help"}).out.find("4 the game is already running"), std::string::npos);

    // SIGKILL leaves the game no chance to tidy up, so its hold on the folder has to end with the
    // process itself.
    ASSERT_EQ(kill(first.pid(), SIGKILL), 0);
    // 128 + 9 = 137. Waiting here makes sure the first game is really gone before the next one
    // starts.
    EXPECT_EQ(slots_test::WaitExit(first.pid()), 128 + SIGKILL);
    first.MarkExited();
    r = slots_test::Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(CommandLine, WithoutADisplayTheWindowIsRefused) {
    // The second argument lists the environment variables to take away. SDL_VIDEODRIVER is among
    // them because it can select a video driver that needs no display.
    const auto r = slots_test::Run({}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    // The same code as a usage error; the message has to point to the option that would work.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(CommandLine, ScreenshotNeedsNoDisplay) {
    struct Case {
        std::vector<std::string> extra;
        int width, height;
    };
    // The first case leaves size and time to their defaults. Neither passes --headless, so
    // --screenshot alone has to be enough to run without a display.
    const Case cases[] = {{{}, 1080, 1920}, {{"--size", "360x640", "--time", "0.5"}, 360, 640}};
    for (const auto& c : cases) {
        slots_test::TempDir dir;
        const auto file = dir.path() / "demo.png";
        std::vector<std::string> args{"--screenshot", file.string(), "--scene", "Demo", "--data-dir", (dir.path() / "data").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = slots_test::Run(args, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(slots_test::PngSize(file), std::make_pair(c.width, c.height)) << r.err;
    }
}
