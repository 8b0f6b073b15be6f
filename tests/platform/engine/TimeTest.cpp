#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct Host : Component {
    std::vector<std::uint64_t> marks;  // frame numbers at which the steps ran
    Sequence Wait15() {
        marks.push_back(Time::frameCount());
        co_await WaitForSeconds(1.5f);
        marks.push_back(Time::frameCount());
    }
    Sequence Realtime() {
        co_await WaitForSecondsRealtime(0.5f);
        marks.push_back(Time::frameCount());
    }
    Sequence Frames() {
        co_await NextFrame();
        marks.push_back(Time::frameCount());
        co_await NextFrame();
        marks.push_back(Time::frameCount());
    }
    bool flag = false;
    Sequence Until() {
        co_await WaitUntil([this] { return flag; });
        marks.push_back(Time::frameCount());
    }
    Sequence Inner() {
        co_await WaitForSeconds(0.1f);
        marks.push_back(100 + Time::frameCount());
    }
    Sequence Outer() {
        co_await Inner();
        marks.push_back(200 + Time::frameCount());
    }
    Sequence Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

Host* MakeHost() { return Object::Create("Host")->AddComponent<Host>(); }

}  // namespace

using TimeTest = EngineTest;

TEST_F(TimeTest, TimeScaleZeroFreezesGameTimeOnly) {
    Engine::step(0.5f);
    Time::set_timeScale(0.0f);
    Engine::step(0.5f);
    EXPECT_FLOAT_EQ(Time::time(), 0.5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
    Time::set_timeScale(2.0f);
    Engine::step(0.5f);
    EXPECT_FLOAT_EQ(Time::time(), 1.5f);
    EXPECT_EQ(Time::frameCount(), 3u);
}

TEST_F(TimeTest, RunForRoundsUpToWholeFrames) {
    EXPECT_EQ(Engine::run_for(1.0f), 60u);
    EXPECT_EQ(Engine::run_for(0.01f), 1u);
    EXPECT_EQ(Time::frameCount(), 61u);
}

TEST_F(TimeTest, GameTimeWaitOfOneAndAHalfSecondsEndsOnFrameNinety) {
    Engine::step(1.0f / 60);  // frame 1
    Host* h = MakeHost();
    h->StartCoroutine(h->Wait15());
    ASSERT_EQ(h->marks, (std::vector<std::uint64_t>{1})) << "runs synchronously to its first wait";
    Engine::run_for(1.5f);
    EXPECT_EQ(h->marks, (std::vector<std::uint64_t>{1, 91}));
}

TEST_F(TimeTest, TimeScaleZeroHoldsGameTimeWaitsButNotRealTimeWaits) {
    Host* h = MakeHost();
    h->StartCoroutine(h->Wait15());
    h->StartCoroutine(h->Realtime());
    Time::set_timeScale(0.0f);
    Engine::run_for(3.0f);
    EXPECT_EQ(h->marks, (std::vector<std::uint64_t>{0, 30})) << "only the real-time wait finished";
    Time::set_timeScale(1.0f);
    Engine::run_for(1.5f);
    EXPECT_EQ(h->marks.size(), 3u);
}

TEST_F(TimeTest, NextFrameAndConditionWaits) {
    Host* h = MakeHost();
    h->StartCoroutine(h->Frames());
    Engine::step(0.1f);
    Engine::step(0.1f);
    EXPECT_EQ(h->marks, (std::vector<std::uint64_t>{1, 2}));

    h->marks.clear();
    h->StartCoroutine(h->Until());
    Engine::run_for(1.0f);
    EXPECT_TRUE(h->marks.empty());
    h->flag = true;
    Engine::step(0.1f);
    EXPECT_EQ(h->marks.size(), 1u);
}

TEST_F(TimeTest, NestedSequenceRunsToItsEndBeforeTheOuterGoesOn) {
    Host* h = MakeHost();
    h->StartCoroutine(h->Outer());
    Engine::run_for(0.1f, 10.0f);
    EXPECT_EQ(h->marks, (std::vector<std::uint64_t>{101, 201}));
}

TEST_F(TimeTest, SequencesStopWithTheirHost) {
    Host* h = MakeHost();
    const auto id = h->StartCoroutine(h->Wait15());
    EXPECT_TRUE(SequenceScheduler::IsRunning(id));
    h->gameObject()->SetActive(false);
    EXPECT_FALSE(SequenceScheduler::IsRunning(id)) << "deactivation stops an object's sequences";
    h->gameObject()->SetActive(true);

    h->StartCoroutine(h->Wait15());
    Destroy(h->gameObject());
    Engine::run_for(2.0f);
    EXPECT_EQ(SequenceScheduler::Count(), 0u);

    Host* h2 = MakeHost();
    const auto id2 = h2->StartCoroutine(h2->Wait15());
    h2->StopCoroutine(id2);
    Engine::run_for(2.0f);
    EXPECT_EQ(h2->marks.size(), 1u);
}

TEST_F(TimeTest, ExceptionInASequenceIsLoggedAndStopsOnlyThatSequence) {
    LogCapture log;
    Host* h = MakeHost();
    h->StartCoroutine(h->Throws());
    h->StartCoroutine(h->Frames());
    Engine::step(0.1f);
    Engine::step(0.1f);
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_EQ(h->marks.size(), 2u);
}

TEST_F(TimeTest, StartingOnAnInactiveObjectIsRefused) {
    LogCapture log;
    Host* h = MakeHost();
    h->gameObject()->SetActive(false);
    EXPECT_EQ(h->StartCoroutine(h->Frames()), 0u);
    EXPECT_TRUE(log.contains("inactive"));
}
