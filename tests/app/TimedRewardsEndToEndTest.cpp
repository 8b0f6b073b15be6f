// The lobby's timed rewards (the wheel every 24 hours, the present every 30 minutes) against a
// careless or dishonest player: a damaged timer in the save, a device clock at the end of time
// or moved back and forth, a game killed between the wheel's spin and its payment.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "economy/CSGameData.h"
#include "economy/CSSaveFile.h"
#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::Ok;
using slots_test::State;
using slots_test::commands::Advance;
using slots_test::commands::Load;
using slots_test::commands::Step;

namespace {

constexpr double kDay = 86400.0;
const std::string kBox = "Canvas/Present/Box";
const std::string kWheelButton = "Canvas/WheelButton";
const std::string kWheelSpin = "Canvas/Wheel/Content/Spin";
const std::string kWheelCollect = "Canvas/Alerts/WheelAlert/Content/Board/Panel/Layout/Collect";

json Lobby(Driver& d) { return State(d)["lobby"]; }
float Coins(Driver& d) { return State(d)["coins"].get<float>(); }
bool Tap(Driver& d, const std::string& path) { return Ok(d, {{"cmd", "tap"}, {"path", path}})["handled"].get<bool>(); }

// Opens the wheel and spins it (onto `sector` when given), up to the prize alert.
void SpinToThePrize(Driver& d, int sector = -1) {
    ASSERT_TRUE(Tap(d, kWheelButton));
    Step(d, 0.6);
    if (sector >= 0) Ok(d, {{"cmd", "rig_wheel"}, {"sector", sector}});
    ASSERT_TRUE(Tap(d, kWheelSpin));
    Step(d, 8.0);  // the turn, the pause and the prize alert's entrance
}

// Collects the prize alert on screen; the coins it paid at the tap.
float Collect(Driver& d) {
    const float before = Coins(d);
    EXPECT_TRUE(Tap(d, kWheelCollect));
    return Coins(d) - before;
}

// Kills the game where it stands, as a crash or a power cut would.
void KillNow(Driver& d) {
    ASSERT_EQ(kill(d.pid(), SIGKILL), 0);
    int status = 0;
    waitpid(d.pid(), &status, 0);
    d.MarkExited();
}

}  // namespace

// A timer in the save that runs past the last date (or is ten thousand years long) used to
// abort every start. It is dropped with a log line; the record's coins and level are kept.
TEST(TimedRewardsEndToEnd, ASaveWithATimerPastTheLastDateStartsAndKeepsTheRest) {
    slots_test::TempDir dir;
    const auto data = dir.path() / "data";
    std::filesystem::create_directories(data);
    CSGameData record;
    record.coins = 12345.0f;
    record.level = 42;
    const engine::DateTime start(2026, 12, 1, 9, 0, 0, engine::DateTimeKind::Local);
    record.timers.emplace("wheel", CSTimerData(start, engine::TimeSpan(INT64_MAX), "wheel"));
    record.timers.emplace("present", CSTimerData(start, engine::TimeSpan::FromDays(9000.0 * 365), "present"));
    std::ofstream(data / "settings.dat", std::ios::binary) << record.ToNrbf();

    Driver d({"--data-dir", data.string()});
    const json s = State(d);
    ASSERT_TRUE(s.is_object()) << d.stderrText();
    EXPECT_EQ(s["coins"], 12345.0);
    EXPECT_EQ(s["level"], 42);
    Step(d, 1.5);
    EXPECT_EQ(Lobby(d)["wheel"], "ready");
    EXPECT_EQ(Lobby(d)["present"], "box");
    EXPECT_NE(d.stderrText().find("settings.dat: dropped the timer \"wheel\": its length is over ten years"),
              std::string::npos);
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
    EXPECT_EQ(CSSaveFile(data).Load().status, CSSaveFile::LoadStatus::Loaded);
}

// With the clock at 9999-12-31 no reward timer can be made: Collect used to pay and then throw,
// five taps paying five times. Now nothing is paid, the player is told why, and the prize stays
// owed: with the clock set right the wheel stops on the same sector and pays it once.
TEST(TimedRewardsEndToEnd, AClockAtTheEndOfTimePaysNothingAndSaysSo) {
    Driver d;
    Ok(d, {{"cmd", "clock"}, {"set", "9999-12-31T12:00:00"}});
    Load(d, "GameLobby");
    const float start = Coins(d);
    SpinToThePrize(d, 1);
    const json owed = Lobby(d)["wheelPrize"];
    ASSERT_TRUE(owed.is_number());
    for (int tap = 0; tap < 5; ++tap) Tap(d, kWheelCollect);
    Step(d, 1.5);
    EXPECT_EQ(Coins(d), start);
    json s = State(d);
    EXPECT_EQ(s["lobby"]["wheel"], "ready");
    EXPECT_EQ(s["lobby"]["wheelOpen"], false);
    EXPECT_EQ(s["lobby"]["wheelPrize"], owed);
    EXPECT_EQ(s["ads"]["message"], "The clock is set too far ahead: set it right to collect this reward.");
    EXPECT_TRUE(Tap(d, kBox));
    Step(d, 1.0);
    EXPECT_EQ(Coins(d), start);
    EXPECT_EQ(Lobby(d)["present"], "box");
    const json log = Ok(d, {{"cmd", "log"}})["lines"];
    EXPECT_NE(log.dump().find("The present not paid: the device clock (9999-12-31 12:00:00) is past the last date"),
              std::string::npos)
        << log.dump();

    Ok(d, {{"cmd", "clock"}, {"set", "2027-01-01T12:00:00"}});
    Load(d, "GameLobby");
    SpinToThePrize(d, 7);  // the rig gives way to the prize owed
    EXPECT_FLOAT_EQ(Lobby(d)["wheelAngle"].get<float>(), 24.0f);
    EXPECT_EQ(Collect(d), owed.get<float>());
    Step(d, 1.0);
    EXPECT_TRUE(Lobby(d)["wheel"].is_number());
    EXPECT_EQ(Lobby(d)["wheelPrize"], nullptr);
}

// Forward past a reward's period to end its timer, back to collect it again: each round used
// to pay (five wheels, ten presents). The rewards count from the latest time seen, so only the
// first move forward pays, also after a restart with the clock back; the daily reward stays
// once per install day.
TEST(TimedRewardsEndToEnd, MovingTheClockBackAndForthPaysOncePerPeriod) {
    Driver first;
    Step(first, 1.5);
    const float present = [&] {
        const float before = Coins(first);
        EXPECT_TRUE(Tap(first, kBox));
        Step(first, 0.1);
        return Coins(first) - before;
    }();
    ASSERT_GT(present, 0.0f);
    SpinToThePrize(first, 14);
    ASSERT_EQ(Collect(first), 50000.0f);
    Step(first, 1.0);
    ASSERT_TRUE(Tap(first, "Canvas/Daily/Collect"));

    int wheels = 0, presents = 0, dailies = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        Advance(first, kDay + 3600.0);
        Load(first, "GameLobby");
        Step(first, 1.5);
        if (Lobby(first)["dailyAvailable"] == true && Tap(first, "Canvas/Daily/Collect")) ++dailies;
        Advance(first, -(kDay + 3600.0));
        Load(first, "GameLobby");
        Step(first, 1.5);
        json lobby = Lobby(first);
        EXPECT_EQ(lobby["dailyAvailable"], false);
        if (lobby["wheel"] == "ready") {
            SpinToThePrize(first, 14);
            if (Collect(first) > 0.0f) ++wheels;
            Step(first, 1.0);
        }
        lobby = Lobby(first);
        ASSERT_TRUE(lobby["wheel"].is_number());
        EXPECT_LE(lobby["wheel"].get<double>(), kDay);
        for (int half = 0; half < 2; ++half) {  // the present's period is 30 minutes
            Advance(first, 1860.0);
            Load(first, "GameLobby");
            Step(first, 1.5);
            Advance(first, -1860.0);
            Load(first, "GameLobby");
            Step(first, 1.5);
            if (Lobby(first)["present"] == "box") {
                const float before = Coins(first);
                Tap(first, kBox);
                Step(first, 0.1);
                if (Coins(first) > before) ++presents;
            }
            EXPECT_LE(Lobby(first)["present"].get<double>(), 1800.0);
        }
    }
    EXPECT_EQ(wheels, 1);
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(dailies, 1);
    const float coins = Coins(first);
    Ok(first, {{"cmd", "quit"}});
    ASSERT_EQ(first.Finish(), 0);

    // A new start on today's clock: the rewards still wait for the time already counted.
    Driver second({"--data-dir", (first.dir() / "data").string()});
    Step(second, 1.5);
    const json lobby = Lobby(second);
    ASSERT_TRUE(lobby["wheel"].is_number());
    EXPECT_GT(lobby["wheel"].get<double>(), kDay - 3600.0 - 60.0);
    ASSERT_TRUE(lobby["present"].is_number());
    EXPECT_EQ(Coins(second), coins);
}

// The prize is drawn when the spin starts. A game killed before Collect used to give a fresh
// spin at the next start; now the same prize is offered again. A game killed right after
// Collect used to have saved the coins without the 24-hour timer, so the wheel was ready at
// every start; now both are in the one write.
TEST(TimedRewardsEndToEnd, AKillAroundTheWheelLeavesExactlyOnePrize) {
    Driver first;
    const float start = Coins(first);
    SpinToThePrize(first, 14);
    const json owed = Lobby(first)["wheelPrize"];
    EXPECT_EQ(owed, 50000.0);
    KillNow(first);

    const auto data = first.dir() / "data";
    Driver second({"--data-dir", data.string()});
    Step(second, 0.5);
    EXPECT_EQ(Lobby(second)["wheel"], "ready");
    EXPECT_EQ(Lobby(second)["wheelPrize"], owed);
    SpinToThePrize(second);  // no rig: the wheel stops where the killed spin did
    EXPECT_FLOAT_EQ(Lobby(second)["wheelAngle"].get<float>(), 14 * 24.0f);
    EXPECT_EQ(Collect(second), 50000.0f);
    KillNow(second);  // in the frame of Collect

    Driver third({"--data-dir", data.string()});
    Step(third, 0.5);
    const json lobby = Lobby(third);
    EXPECT_EQ(Coins(third), start + 50000.0f);
    ASSERT_TRUE(lobby["wheel"].is_number()) << lobby.dump();
    EXPECT_GT(lobby["wheel"].get<double>(), kDay - 60.0);
    EXPECT_EQ(lobby["wheelPrize"], nullptr);
}
