#include "economy/CSTimerManager.h"

#include <cmath>
#include <string>
#include <vector>

#include "EconomySceneSupport.h"
#include "economy/CSTime.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/storage/Prefs.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

const DateTime kStart(2024, 3, 1, 9, 0, 0, DateTimeKind::Local);

// A subscriber that writes down every call.
class Recorder : public engine::Component, public ICSTimer {
public:
    struct Call {
        std::string what;
        double seconds;
    };
    std::vector<Call> calls;
    void TimerTick(CSTimer&, double seconds) override { calls.push_back({"tick", seconds}); }
    void TimerStop(CSTimer&, double seconds) override { calls.push_back({"stop", seconds}); }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& c : calls) n += c.what == what;
        return n;
    }
};

class CSTimerManagerTest : public econ_test::EconomyTest {
protected:
    void SetUp() override {
        engine::DeviceClock::Freeze(true);
        engine::DeviceClock::Set(kStart);
        EconomyTest::SetUp();
    }
    void TearDown() override {
        EconomyTest::TearDown();
        engine::DeviceClock::Reset();
    }
    CSTimerManager* CreateManager() { return engine::Object::Create("Timers")->AddComponent<CSTimerManager>(); }
    Recorder* CreateRecorder() { return engine::Object::Create("Recorder")->AddComponent<Recorder>(); }
    static void Frame() { engine::Engine::step(1.0f / 60.0f); }
};

TEST_F(CSTimerManagerTest, ATimerBecomesLiveSavedAndAnnouncedOnTheNextFrameOnlyOncePerKey) {
    CSTimerManager* manager = CreateManager();
    std::vector<std::string> announced;
    manager->TimerCreatedEvent.Subscribe([&](CSTimer&, const std::string& key) { announced.push_back(key); });
    int paid = 0;
    auto first = manager->CreatePresentTimer(30);
    auto second = manager->CreatePresentTimer(30);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);  // only live timers count, and neither is live yet
    manager->WhenLive(first, [&] { ++paid; });
    manager->WhenLive(second, [&] { ++paid; });
    EXPECT_EQ(manager->GetPresentTimer(), nullptr);
    const int saves = settings->saveCount();

    Frame();
    EXPECT_EQ(manager->GetPresentTimer(), first.get());
    EXPECT_EQ(announced, std::vector<std::string>{"present"});
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(settings->saveCount(), saves + 1);
    ASSERT_TRUE(Saved().timers.contains("present"));
    EXPECT_EQ(Saved().timers.at("present"), CSTimerData(kStart, TimeSpan(0, 30, 0), "present"));

    EXPECT_EQ(manager->CreatePresentTimer(30), nullptr);  // the key is live now
    Frame();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(CSTimerManagerTest, ATimerLoadedAfterItsEndStopsOnceForItsFirstSubscriberAndIsRemovedWithOneSave) {
    settings->AddTimer(CSTimerData(kStart - TimeSpan(25, 0, 0), TimeSpan(24, 0, 0), "wheel"));
    CSTimerManager* manager = CreateManager();
    Recorder* r = CreateRecorder();
    Frame();
    EXPECT_TRUE(r->calls.empty());  // loaded timers do not run until someone subscribes
    ASSERT_TRUE(manager->SubsricbeToWheelTimer(r));
    Frame();
    ASSERT_EQ(r->calls.size(), 1u);
    EXPECT_EQ(r->calls[0].what, "stop");
    EXPECT_EQ(r->calls[0].seconds, 0.0);
    EXPECT_FALSE(manager->GetWheelTimer()->running());
    Frame();
    EXPECT_EQ(r->calls.size(), 1u);

    const int saves = settings->saveCount();
    manager->DestroyWheelTimer();
    manager->DestroyPresentTimer();  // not live: nothing to remove, nothing written
    Frame();
    EXPECT_EQ(manager->GetWheelTimer(), nullptr);
    EXPECT_EQ(settings->saveCount(), saves + 1);
    EXPECT_TRUE(Saved().timers.empty());
    EXPECT_FALSE(manager->SubsricbeToWheelTimer(r));
}

// The fraction and the time left over the clock's moves, lengths of 30 minutes and of 0.
TEST_F(CSTimerManagerTest, PercentAndTimeLeftStayWithinTheTimersLength) {
    struct Case {
        const char* name;
        TimeSpan length;
        TimeSpan clockMove;  // from the start
        float percent;
        double secondsLeft;  // reported by a tick; -1 for a stop
    };
    const Case cases[] = {
        {"just started", TimeSpan(0, 30, 0), TimeSpan(0), 0.0f, 1800.0},
        {"half way", TimeSpan(0, 30, 0), TimeSpan(0, 15, 0), 0.5f, 900.0},
        {"clock set back before the start", TimeSpan(0, 30, 0), TimeSpan(-2, 0, 0), 0.0f, 1800.0},
        {"ended", TimeSpan(0, 30, 0), TimeSpan(0, 31, 0), 1.0f, -1.0},
        {"no length", TimeSpan(0), TimeSpan(0), 1.0f, -1.0},
        {"no length, clock set back", TimeSpan(0), TimeSpan(-1, 0, 0), 1.0f, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DeviceClock::Set(kStart + c.clockMove);
        CSTimer timer(kStart, c.length, "t");
        Recorder* r = CreateRecorder();
        timer.Subscribe(r);
        timer.Tick();
        EXPECT_FALSE(std::isnan(timer.percent));
        EXPECT_FLOAT_EQ(timer.percent, c.percent);
        ASSERT_EQ(r->calls.size(), 1u);
        if (c.secondsLeft < 0) {
            EXPECT_EQ(r->calls[0].what, "stop");
            EXPECT_FALSE(timer.running());
        } else {
            EXPECT_EQ(r->calls[0].what, "tick");
            EXPECT_DOUBLE_EQ(r->calls[0].seconds, c.secondsLeft);
        }
    }
}

TEST_F(CSTimerManagerTest, UnsubscribedOrDestroyedSubscribersAreNotCalledAndTheTimerCountsOn) {
    CSTimerManager* manager = CreateManager();
    manager->CreateWheelTimer(24);
    Frame();
    Recorder* kept = CreateRecorder();
    Recorder* gone = CreateRecorder();
    ASSERT_TRUE(manager->SubsricbeToWheelTimer(kept));
    ASSERT_TRUE(manager->SubsricbeToWheelTimer(gone));
    Frame();
    EXPECT_EQ(kept->Count("tick"), 1);

    // A scene change destroys a subscriber that never unsubscribed.
    engine::Destroy(gone->gameObject());
    Frame();
    EXPECT_EQ(kept->Count("tick"), 2);
    EXPECT_TRUE(manager->GetWheelTimer()->running());

    manager->UnsubsricbeFromWheelTimer(kept);
    EXPECT_FALSE(manager->GetWheelTimer()->running());
    engine::DeviceClock::Advance(TimeSpan(24, 0, 1));
    Frame();
    EXPECT_EQ(kept->calls.size(), 2u);

    // Subscribed again after the end: the stop arrives at once.
    ASSERT_TRUE(manager->SubsricbeToWheelTimer(kept));
    Frame();
    EXPECT_EQ(kept->Count("stop"), 1);
}

// Timers count by the latest device time seen: setting the clock back after a timer ended
// neither restarts the next one from the earlier time nor lengthens it, and the mark outlives
// the process (in the stored settings, and as a floor in the saved timers' starts).
TEST_F(CSTimerManagerTest, SettingTheClockBackNeitherRestartsNorLengthensATimer) {
    CSTimerManager* manager = CreateManager();
    manager->CreatePresentTimer(30);
    Frame();
    engine::DeviceClock::Advance(TimeSpan(0, 31, 0));  // the present timer has ended
    EXPECT_LT(manager->GetPresentTimer()->DeltaNow(), 0.0);
    manager->DestroyPresentTimer();
    Frame();
    engine::DeviceClock::Set(kStart);  // and back
    EXPECT_EQ(CSTimerManager::Now().Ticks(), (kStart + TimeSpan(0, 31, 0)).Ticks());
    ASSERT_NE(manager->CreatePresentTimer(30), nullptr);
    Frame();
    EXPECT_EQ(manager->GetPresentTimer()->startDate.Ticks(), (kStart + TimeSpan(0, 31, 0)).Ticks());
    EXPECT_DOUBLE_EQ(manager->GetPresentTimer()->Remaining(), 1800.0);
    engine::DeviceClock::Advance(TimeSpan(0, 31, 0));  // forward again, to where it was
    EXPECT_DOUBLE_EQ(manager->GetPresentTimer()->Remaining(), 1800.0);

    // A new process with the clock back at the start: the mark comes from the stored settings,
    // or, without them, from the saved timer's start.
    for (bool withPrefs : {true, false}) {
        SCOPED_TRACE(withPrefs ? "stored mark" : "no stored mark");
        engine::DeviceClock::Set(kStart);
        engine::Destroy(CSTimerManager::instance->gameObject());
        Frame();
        engine::Prefs::ReloadForTesting();
        if (!withPrefs) engine::Prefs::DeleteKey(CSTimerManager::kLatestKey);
        manager = CreateManager();
        EXPECT_EQ(CSTimerManager::Now().Ticks(), (kStart + TimeSpan(0, 31, 0)).Ticks());
        ASSERT_NE(manager->GetPresentTimer(), nullptr);
        EXPECT_DOUBLE_EQ(manager->GetPresentTimer()->Remaining(), 1800.0);
    }
}

// A device clock within ten years of the last date the game can count starts no timer (it used
// to throw from the timer's construction) and does not move the mark: once the clock is right
// again the rewards count on from where they were.
TEST_F(CSTimerManagerTest, AClockNearTheLastDateStartsNoTimerAndLeavesTheMarkWhereItWas) {
    CSTimerManager* manager = CreateManager();
    for (const DateTime& late : {DateTime(9999, 12, 31, 23, 0, 0, DateTimeKind::Local), DateTime(9995, 1, 1, DateTimeKind::Local)}) {
        SCOPED_TRACE(late.Year());
        engine::DeviceClock::Set(late);
        EXPECT_FALSE(CSTimerManager::ClockUsable());
        engine::LogCapture log;
        EXPECT_EQ(manager->CreateWheelTimer(24), nullptr);
        EXPECT_EQ(manager->CreatePresentTimer(30), nullptr);
        EXPECT_TRUE(log.contains("no \"wheel\" timer started: the device clock"));
        Frame();
        EXPECT_EQ(manager->GetWheelTimer(), nullptr);
        EXPECT_EQ(CSTimerManager::Now().Ticks(), kStart.Ticks());
    }
    engine::DeviceClock::Set(kStart + TimeSpan(0, 1, 0));
    EXPECT_TRUE(CSTimerManager::ClockUsable());
    EXPECT_NE(manager->CreateWheelTimer(24), nullptr);
}

TEST_F(CSTimerManagerTest, ASecondManagerWithALaterSceneRemovesItselfAndTheLiveTimersStay) {
    CSTimerManager* manager = CreateManager();
    manager->CreatePresentTimer(30);
    Frame();
    engine::SceneManager::Register("Next", [] { engine::Object::Create("Timers")->AddComponent<CSTimerManager>(); });
    engine::SceneManager::LoadScene("Next");
    Frame();
    Frame();
    EXPECT_EQ(CSTimerManager::instance.get(), manager);
    EXPECT_EQ(engine::FindObjectsOfType<CSTimerManager>(true).size(), 1u);
    EXPECT_NE(manager->GetPresentTimer(), nullptr);
}

}  // namespace
