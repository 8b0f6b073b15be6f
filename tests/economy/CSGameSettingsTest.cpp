/*
 * Tests the settings component that holds the player's record and writes it to settings.dat.
 * Adding the component loads the file or creates it, so a test prepares folder, clock and file
 * contents first and calls Create() afterwards. What reached the disk is checked through a
 * separate CSSaveFile, or by resetting the engine and creating the component again. Folder and
 * clock are replaced for each test, which keeps results independent of earlier runs and of the
 * real time.
 */
#include "economy/CSGameSettings.h"

#include <gtest/gtest.h>

#include <limits>

#include <functional>

#include "SaveTestSupport.h"
#include "platform/audio/Audio.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/EngineFixture.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
namespace fs = std::filesystem;

namespace {

const DateTime kInstall(2026, 12, 1, 9, 0, 0, DateTimeKind::Local);

class CSGameSettingsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Has to precede Create(), which already reads and writes in the data folder.
        engine::DataFolder::SetOverride(folder.path());
        engine::DeviceClock::Freeze(true);
        engine::DeviceClock::Set(kInstall);
    }
    void TearDown() override {
        // The engine goes down first, while the temporary folder is still in force, so a save made
        // on the way out cannot land in the regular data folder.
        EngineTest::TearDown();
        engine::DeviceClock::Reset();
        engine::DataFolder::SetOverride({});
    }
    CSGameSettings* Create() { return engine::Object::Create("Settings")->AddComponent<CSGameSettings>(); }

    // Googletest builds a new fixture for each test, so each one starts with its own folder.
    save_test::TempFolder folder;
};

}  // namespace

TEST_F(CSGameSettingsTest, FirstStartWritesTheDefaultsAtOnce) {
    CSGameSettings* s = Create();
    ASSERT_EQ(CSGameSettings::instance.get(), s);
    ASSERT_TRUE(fs::exists(folder.path() / "settings.dat"));
    const CSGameData onDisk = CSSaveFile(folder.path()).Load().data;
    EXPECT_EQ(onDisk.coins, 2500.0f);
    EXPECT_EQ(onDisk.level, 1);
    EXPECT_EQ(onDisk.installDays, -1);
    EXPECT_TRUE(onDisk.timers.empty());
    EXPECT_TRUE(s->AvalibleDailyReward());
    // Persistent, so the object is kept when another scene loads.
    EXPECT_TRUE(s->gameObject()->persistent());
}

TEST_F(CSGameSettingsTest, PropertiesWriteOnlyWhenTheirRuleSaysSo) {
    CSGameSettings* s = Create();
    struct Case {
        const char* what;
        std::function<void()> change;
        int writes;
    } cases[] = {
        {"music unchanged", [s] { s->set_music(true); }, 0},
        {"sound unchanged", [s] { s->set_sound(true); }, 0},
        {"ads unchanged", [s] { s->set_ads(true); }, 0},
        {"playcount unchanged", [s] { s->set_playcount(0); }, 0},
        {"theme unchanged", [s] { s->set_selectedTheme(""); }, 0},
        {"music changed", [s] { s->set_music(false); }, 1},
        {"theme changed", [s] { s->set_selectedTheme("LuckyFarm"); }, 1},
        {"coins always", [s] { s->set_coins(s->coins()); }, 1},
        {"level always", [s] { s->set_level(s->level()); }, 1},
        {"bet step always", [s] { s->set_zombielandBetStep(1); }, 1},
        {"highscore higher", [s] { s->set_highscore(100.0f); }, 2},
        {"highscore lower", [s] { s->set_highscore(5.0f); }, 1},
        {"remove missing timer", [s] { s->RemoveTimer("nothing"); }, 0},
    };
    // The cases run in order on one component: the lower score is measured against the 100 set
    // just before it. Counting the difference per case keeps earlier writes out.
    for (const auto& c : cases) {
        const int before = s->saveCount();
        c.change();
        EXPECT_EQ(s->saveCount() - before, c.writes) << c.what;
    }
    EXPECT_EQ(s->highscore(), 100.0f);
    // Each of the two highscore calls also counts a play. That is why the lower score still costs
    // one write, and the higher one costs two.
    EXPECT_EQ(s->playcount(), 2u);
}

TEST_F(CSGameSettingsTest, ChangesSurviveARestart) {
    CSGameSettings* s = Create();
    s->set_coins(1234.5f);
    s->AddTimer(CSTimerData(kInstall, TimeSpan::FromMinutes(30), "present"));
    s->set_volume(0.25f);
    engine::Engine::Reset();  // a new process
    // Moves the volume away from the saved 0.25, so the check below can pass only if loading sets
    // it.
    engine::AudioListener::set_volume(1.0f);

    CSGameSettings* again = Create();
    EXPECT_EQ(again->coins(), 1234.5f);
    ASSERT_EQ(again->data.timers.count("present"), 1u);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f) << "loading sets the master volume";
}

TEST_F(CSGameSettingsTest, ALaterCopyIsDestroyedAndTheFirstKeepsItsRecord) {
    CSGameSettings* first = Create();
    first->set_coins(10.0f);
    engine::SceneManager::Register("Machine", [] { engine::Object::Create("Settings2")->AddComponent<CSGameSettings>(); });
    engine::SceneManager::LoadScene("Machine");
    // Lets a frame pass so that the second copy is gone before the objects are counted.
    engine::Engine::step(0.1f);
    EXPECT_EQ(CSGameSettings::instance.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<CSGameSettings>(true).size(), 1u);
    EXPECT_EQ(first->coins(), 10.0f);
}

TEST_F(CSGameSettingsTest, DailyRewardFollowsWholeDaysSinceInstall) {
    CSGameSettings* s = Create();
    // Collected on install day 0, so the next reward is due when day 1 begins.
    s->DailyRewardCollected();
    EXPECT_FALSE(s->AvalibleDailyReward());
    engine::DeviceClock::Advance(TimeSpan::FromHours(23.9));
    EXPECT_FALSE(s->AvalibleDailyReward()) << "a day is 24 hours from the install moment";
    // 23.9 + 0.2 = 24.1 hours, just past the first full day.
    engine::DeviceClock::Advance(TimeSpan::FromHours(0.2));
    EXPECT_TRUE(s->AvalibleDailyReward());
    engine::DeviceClock::Set(kInstall.AddDays(9));
    // Day 9 in a cycle of 7 gives 2; with the clock three days before install the result is -3.
    EXPECT_EQ(s->RewardDay(7), 2);
    engine::DeviceClock::Set(kInstall.AddDays(-3));
    EXPECT_FALSE(s->AvalibleDailyReward());
    EXPECT_EQ(s->RewardDay(7), -3);
}

TEST_F(CSGameSettingsTest, AnUnreadableFileIsKeptAsideAndPlayStartsFresh) {
    // Written before Create(), because the file is read when the component is added.
    save_test::WriteBytes(folder.path() / "settings.dat", "not a save file");
    engine::LogCapture log;
    CSGameSettings* s = Create();
    EXPECT_EQ(s->coins(), 2500.0f);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.path().filename().string().starts_with("settings.dat.corrupt-")) {
            ++kept;
            // The bytes must be unchanged, so the player's old file is not lost.
            EXPECT_EQ(save_test::ReadBytes(entry.path()), "not a save file");
        }
    EXPECT_EQ(kept, 1);
    EXPECT_FALSE(log.lines().empty());
    // The fresh record has already replaced the unreadable file, so a next start loads normally.
    EXPECT_EQ(CSSaveFile(folder.path()).Load().status, CSSaveFile::LoadStatus::Loaded);
}

// The bank never takes a balance that is not a finite amount of 0 or more, and the writer
// never saves what its own reader would refuse: the next start keeps the whole record.
TEST_F(CSGameSettingsTest, ABalanceNotFiniteOrBelowZeroIsRefusedAndNeverSaved) {
    CSGameSettings* s = Create();
    // A level other than the default of 1 shows at the end whether the whole record was kept.
    s->set_level(42);
    s->set_coins(900.0f);
    // NaN needs a case of its own, since it compares false with any number and would slip past a
    // plain test for values below zero.
    for (const float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), -997500.0f}) {
        SCOPED_TRACE(bad);
        s->set_coins(bad);
        EXPECT_EQ(s->coins(), 900.0f);
    }
    // Written past the bank, straight into the record: the save fails, the file keeps the last good one.
    s->data.xp = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(s->Save());
    // Loading with status Loaded also shows that the failed save did not leave a damaged file
    // behind.
    const CSSaveFile::LoadResult onDisk = CSSaveFile(folder.path()).Load();
    EXPECT_EQ(onDisk.status, CSSaveFile::LoadStatus::Loaded);
    EXPECT_EQ(onDisk.data.coins, 900.0f);
    EXPECT_EQ(onDisk.data.level, 42);
}
