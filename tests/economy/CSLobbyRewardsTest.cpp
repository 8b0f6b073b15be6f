#include <string>
#include <vector>

#include "EconomySceneSupport.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSBonusWheel.h"
#include "economy/CSLobbyDailyReward.h"
#include "economy/CSTimerManager.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

const DateTime kInstall(2024, 3, 1, 9, 0, 0, DateTimeKind::Local);

class CSLobbyRewardsTest : public econ_test::EconomyTest {
protected:
    void SetUp() override {
        engine::DeviceClock::Freeze(true);
        engine::DeviceClock::Set(kInstall);
        EconomyTest::SetUp();  // the record is created now: installed at kInstall
        canvas = engine::CreateUIObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        EconomyTest::TearDown();
        engine::DeviceClock::Reset();
    }
    static void Frame() { engine::Engine::step(1.0f / 60.0f); }

    std::vector<engine::Toggle*> Toggles(engine::Object* parent, int count) {
        std::vector<engine::Toggle*> out;
        for (int i = 0; i < count; ++i)
            out.push_back(engine::CreateUIObject("Day" + std::to_string(i), parent)->AddComponent<engine::Toggle>());
        return out;
    }

    engine::Object* canvas = nullptr;
};

// The lobby stays open across the start of a new install day: collecting pays the tile of the
// day it is collected on, once, and nothing while no reward is due.
TEST_F(CSLobbyRewardsTest, DailyCollectPaysTodaysTileOnceAndOnlyWhileDue) {
    engine::Object* panelObject = engine::CreateUIObject("Daily", canvas);
    CSLobbyDailyReward* daily = nullptr;
    CSBankCoinPanel* coins = nullptr;
    std::vector<engine::Toggle*> toggles;
    {
        engine::BuildScope scope;
        coins = engine::CreateUIObject("Coins", canvas)->AddComponent<CSBankCoinPanel>();
        daily = panelObject->AddComponent<CSLobbyDailyReward>();
        toggles = Toggles(panelObject, 7);
        for (int i = 0; i < 7; ++i) {
            auto* day = toggles[i]->gameObject()->AddComponent<CSLobbyDayReward>();
            day->reward = 1000.0f * static_cast<float>(i + 1);
            daily->days.push_back(day);
        }
        daily->coinPanel = coins;
        daily->collect = engine::CreateUIObject("Collect", panelObject)->AddComponent<engine::Button>();
    }
    Frame();
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_TRUE(daily->collect->interactable());

    engine::DeviceClock::Advance(TimeSpan(1, 0, 0, 0));
    daily->OnCollect();
    EXPECT_EQ(coins->bank(), 2500.0f + 2000.0f);
    EXPECT_EQ(settings->data.installDays, 1);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_FALSE(daily->collect->interactable());

    daily->OnCollect();  // e.g. a control left usable by the scene
    EXPECT_EQ(coins->bank(), 4500.0f);
    EXPECT_EQ(Saved().coins, 4500.0f);
}

class CSBonusWheelTest : public CSLobbyRewardsTest {
protected:
    void SetUp() override {
        CSLobbyRewardsTest::SetUp();
        engine::BuildScope scope;
        engine::Object::Create("Timers")->AddComponent<CSTimerManager>();
        engine::Object* window = engine::CreateUIObject("Wheel", canvas);
        window->AddComponent<engine::Image>();
        animation = window->AddComponent<CSBonusWheelAnimation>();
        animation->canvas = window->AddComponent<engine::CanvasGroup>();
        wheel = window->AddComponent<CSBonusWheel>();
        wheel->rotate = 3;
        wheel->duration = 2.0f;
        wheel->wheel = engine::CreateUIObject("Face", window);
        engine::Object* row = engine::CreateUIObject("Days", window);
        auto* days = row->AddComponent<CSBonusWheelDay>();
        for (engine::Toggle* t : Toggles(row, 7)) days->days.push_back(t);
        wheel->day = days;
    }
    CSBonusWheelAnimation* animation = nullptr;
    CSBonusWheel* wheel = nullptr;
};

// The day multiplier cycles 1..7 with whole days since install, and is 1 with the clock before
// the install moment.
TEST_F(CSBonusWheelTest, TheDayMultiplierIsAtLeastOneAndCyclesWithTheMarkers) {
    struct Case {
        int daysSinceInstall;
        int multiplier;
    };
    for (const Case& c : {Case{-2, 1}, Case{0, 1}, Case{1, 2}, Case{6, 7}, Case{8, 2}}) {
        SCOPED_TRACE(c.daysSinceInstall);
        engine::DeviceClock::Set(kInstall + TimeSpan(c.daysSinceInstall, 0, 0, 0) + TimeSpan(0, 0, 1));
        wheel->Appear();
        EXPECT_EQ(wheel->multiplier(), c.multiplier);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(wheel->day->days[i]->isOn(), i == c.multiplier - 1) << i;
        wheel->OnClose();
        engine::Engine::run_for(1.0f);
    }
}

// Whatever angle the face starts from, it stops with the drawn sector under the pointer, at
// sector x 24 degrees; closing before a spin starts no timer, a spin's end opens the prize.
TEST_F(CSBonusWheelTest, TheFaceStopsAtTheSectorsAngleAndOnlyAPaidSpinStartsTheTimer) {
    wheel->Appear();
    wheel->OnClose();
    engine::Engine::run_for(1.0f);
    EXPECT_EQ(CSTimerManager::instance->GetWheelTimer(), nullptr);
    EXPECT_FALSE(wheel->open());

    for (int sector : {14, 3, 7, 0}) {
        SCOPED_TRACE(sector);
        wheel->Appear();
        engine::Engine::run_for(0.5f);
        CSBonusWheel::rig = sector;
        wheel->OnSpin();
        EXPECT_TRUE(wheel->spinning());
        wheel->OnClose();  // refused mid-spin
        wheel->OnSpin();   // a second spin is refused too
        engine::Engine::run_for(2.1f);
        EXPECT_FALSE(wheel->spinning());
        EXPECT_TRUE(wheel->open());
        EXPECT_NEAR(wheel->faceAngle(), sector * 24.0f, 1e-3f);
        EXPECT_EQ(wheel->reward(), CSBonusWheel::Rewards()[sector]);
        EXPECT_EQ(CSTimerManager::instance->GetWheelTimer(), nullptr);
        wheel->OnClose();  // spun: only collecting the prize closes it
        EXPECT_TRUE(wheel->open());
        CSBonusWheel::ForgetPrize();  // what collecting the prize does: paid, then closed
        wheel->Disappear();
        engine::Engine::run_for(1.0f);
        EXPECT_FALSE(wheel->open());
        ASSERT_NE(CSTimerManager::instance->GetWheelTimer(), nullptr);
        CSTimerManager::instance->DestroyWheelTimer();
        engine::Engine::run_for(0.1f);
    }
}

}  // namespace
