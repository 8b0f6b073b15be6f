// What the game lets out of the player's machine and what it keeps in its logs and settings:
// service addresses with credentials, a stats server that echoes the query, an advertising id
// reset between two reports, and a quit while a report hangs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/net/Http.h"
#include "tests/app/SlotsProcess.h"
#include "tests/support/LoopbackServer.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::Ok;
using slots_test::ReadFile;
using slots_test::State;
using slots_test::commands::Step;

namespace {


// Steps the game while `done` does not hold, giving the network's threads real time; false
// when it still does not hold after `realSeconds`.
template <typename F>
bool StepUntil(Driver& d, F done, double realSeconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Step(d, 0.05);
        usleep(5000);
    }
    return true;
}

// A spin that reaches level 3 and shows its alert, which reports the level.
void LevelUpAlert(Driver& d) {
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "set"}, {"coins", 1000}, {"step", 1}, {"level", 2}, {"xp", 2000}});
    Ok(d, {{"cmd", "rig"}, {"window", slots_test::kNoWin}});
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BottomPanel/Spin"}});
    Step(d, 2.8);
    ASSERT_EQ(State(d)["alert"]["name"], "LevelUpAlert");
}

std::string GaidOf(const std::string& target) {
    const auto at = target.find("&gaid=");
    return at == std::string::npos ? "" : net::PercentDecode(target.substr(at + 6, target.find('&', at + 6) - at - 6));
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// The address is refused before anything starts, and the message does not repeat it.
TEST(CommandLine, ServiceAddressesWithCredentialsOrNotHttpsAreRefusedUnechoed) {
    const struct {
        const char* option;
        const char* url;
        const char* why;
    } cases[] = {
        {"--stats-url", "https://user:secret@stats.example.com/games/", "user name or password"},
        {"--stats-url", "https://user@stats.example.com/games/?k=secret", "user name or password"},
        {"--stats-url", "http://stats.example.com/games/?k=secret", "plain HTTP"},
        {"--stats-url", "not an address secret", "not a valid address"},
        {"--analytics-url", "https://user:secret@collect.example.com/collect", "user name or password"},
        {"--remote-config", "https://user:secret@config.example.com/config.json", "user name or password"},
    };
    for (const auto& c : cases) {
        slots_test::TempDir dir;
        const auto r = slots_test::Run({"--headless", "--time", "0", "--data-dir", dir.path().string(), c.option, c.url});
        EXPECT_EQ(r.exitCode, 2) << c.option << " " << c.url;
        EXPECT_NE(r.err.find(std::string(c.option) + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("secret"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json")) << c.option << " " << c.url;
    }
}

TEST(PrivacyEndToEnd, NoAdvertisingIdOrSecretReachesTheTerminalTheLogOrTheSettings) {
    test_support::LoopbackServer stats, collector;
    stats.EchoTargets();
    slots_test::TempDir dir;
    const auto data = dir.path() / "data";
    const auto logFile = dir.path() / "game.log";
    const auto prefs = data / "prefs.json";
    // An older version kept an address with credentials.
    std::filesystem::create_directories(data);
    std::ofstream(prefs) << R"({"remote_config_url": "https://user:secret@config.example.com/config.json"})";

    const auto refused = slots_test::Run({"--headless", "--time", "0", "--data-dir", data.string(), "--log", logFile.string(),
                                          "--stats-url", "http://user:secret@127.0.0.1:1/games/"});
    EXPECT_EQ(refused.exitCode, 2);

    std::vector<std::string> driverLog;
    std::string stderrText;
    {
        Driver d({"--data-dir", data.string(), "--ask-consent", "--verbose", "--log", logFile.string(), "--stats-url",
                  stats.Url("/games/"), "--analytics-url", collector.Url("/collect?key=collector-key")});
        auto drain = [&] {
            const json answer = Ok(d, {{"cmd", "log"}});
            for (const json& l : answer["lines"]) driverLog.push_back(l.get<std::string>());
        };
        auto answers = [&] {
            drain();
            return std::count_if(driverLog.begin(), driverLog.end(),
                                 [](const std::string& l) { return l.find("= Request responce: ") != std::string::npos; });
        };
        Step(d, 0.5);
        Ok(d, {{"cmd", "consent"}, {"analytics", true}, {"ads", false}});
        LevelUpAlert(d);
        ASSERT_TRUE(StepUntil(d, [&] { return answers() == 1; })) << "the first report was never answered";

        // The privacy page names the servers by scheme, host and path, and makes a new id.
        Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
        Ok(d, {{"cmd", "tap"}, {"path", "Canvas/TopPanel/Settings"}});
        Step(d, 1.0);
        Ok(d, {{"cmd", "tap"}, {"path", "Canvas/SettingsPanel/Board/Content/Privacy"}});
        EXPECT_EQ(Find(d, "PrivacyPage/Panel/Reports")["text"],
                  "Level and login reports with your advertising id go to: " + stats.Url("/games/"));
        EXPECT_EQ(Find(d, "PrivacyPage/Panel/Collector")["text"], "The same events are sent to: " + collector.Url("/collect"));
        Ok(d, {{"cmd", "screenshot"}, {"file", (dir.path() / "privacy.png").string()}});
        Ok(d, {{"cmd", "tap"}, {"path", "PrivacyPage/Panel/ResetId"}});
        EXPECT_EQ(Find(d, "PrivacyPage/Panel/Notice")["text"], "A new advertising id was made.");
        Ok(d, {{"cmd", "tap"}, {"path", "PrivacyPage/Panel/Close"}});

        LevelUpAlert(d);
        ASSERT_TRUE(StepUntil(d, [&] { return answers() == 2; })) << "the second report was never answered";
        EXPECT_EQ(d.Finish(), 0);
        stderrText = d.stderrText();
    }

    const auto targets = stats.Targets();
    ASSERT_EQ(targets.size(), 2u);
    const std::string before = GaidOf(targets[0]), after = GaidOf(targets[1]);
    EXPECT_EQ(before.size(), 36u) << targets[0];
    EXPECT_EQ(after.size(), 36u) << targets[1];
    EXPECT_NE(before, after) << "the reset made a new id";

    std::string driverText;
    for (const std::string& l : driverLog) driverText += l + "\n";
    const std::string logText = ReadFile(logFile), prefsText = ReadFile(prefs);
    const struct {
        const char* name;
        const std::string& text;
    } outputs[] = {{"stderr", stderrText}, {"--log file", logText}, {"driver log", driverText}};
    for (const auto& o : outputs) {
        for (const std::string& id : {before, after}) EXPECT_EQ(o.text.find(id), std::string::npos) << o.name << " shows " << id;
        EXPECT_EQ(o.text.find("secret"), std::string::npos) << o.name;
        EXPECT_EQ(o.text.find("collector-key"), std::string::npos) << o.name;
        // The lines are there, masked.
        EXPECT_EQ(Count(o.text, "RequestString = " + stats.Url("/games/") + "progress?"), 2u) << o.name;
        EXPECT_EQ(Count(o.text, "= Request responce: /games/progress?"), 2u) << o.name;
        EXPECT_EQ(Count(o.text, "&gaid=<advertising id>&"), 4u) << o.name;
    }
    EXPECT_NE(stderrText.find("warning: The kept address \"remote_config_url\" carries a user name or password: forgotten"),
              std::string::npos);

    // The settings keep the new id where the desktop's id lives, and nothing else of it.
    EXPECT_EQ(prefsText.find(before), std::string::npos);
    EXPECT_EQ(prefsText.find("secret"), std::string::npos);
    const json kept = json::parse(prefsText);
    EXPECT_EQ(kept["advertising_id"], after);
    EXPECT_EQ(Count(prefsText, after), 1u);
    EXPECT_FALSE(kept.contains("remote_config_url"));
}

// A report to a server that never answers does not hold the exit for its 10 s timeout.
TEST(PrivacyEndToEnd, QuittingDoesNotWaitForAServerThatNeverAnswers) {
    test_support::SilentServer silent;
    Driver d({"--ask-consent", "--stats-url", silent.Url("/games/")});
    Step(d, 0.5);
    Ok(d, {{"cmd", "consent"}, {"analytics", true}, {"ads", false}});
    LevelUpAlert(d);
    ASSERT_TRUE(StepUntil(d, [&] { return State(d)["services"]["analytics"]["sentReports"] == 1; }));
    Step(d, 0.5);
    EXPECT_EQ(State(d)["services"]["analytics"]["failedReports"], 0) << "the report is still waiting";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(d.Finish(), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 3.0) << "quitting waited for the hung report";
}
