#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/ColorTarget.h"
#include "platform/engine/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct Tinted : Component, ColorTarget {
    Color c = Color::white();
    Color tweenColor() const override { return c; }
    void set_tweenColor(const Color& v) override { c = v; }
};

}  // namespace

using TweenTest = EngineTest;

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::OutBack, 0.0f, 0.0f},      {Ease::OutBack, 0.25f, 0.8174097f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBack, 1.0f, 1.0f},      {Ease::InOutSine, 0.0f, 0.0f},      {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InOutSine, 0.5f, 0.5f},    {Ease::InOutSine, 1.0f, 1.0f},      {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InSine, 0.5f, 0.2928932f}, {Ease::OutSine, 0.5f, 0.7071068f},  {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::Linear, 0.3f, 0.3f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST_F(TweenTest, ValueTweenReportsUpdatesAndCompletesOnce) {
    std::vector<float> seen;
    int completed = 0;
    Tweens::value(nullptr, 0.0f, 10.0f, 1.0f).setOnUpdate([&](float v) { seen.push_back(v); }).setOnComplete([&] {
        ++completed;
    });
    Engine::run_for(0.5f, 4.0f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[1], 5.0f);
    Engine::run_for(2.0f, 4.0f);
    EXPECT_FLOAT_EQ(seen.back(), 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::count(), 0u);
}

TEST_F(TweenTest, TransformTweensStartFromTheCurrentValueAfterTheDelay) {
    Object* o = Object::Create("O");
    Tweens::moveLocal(o, {100, 0}, 1.0f).setDelay(0.5f);
    o->set_localPosition({50, 0});  // moved before the tween starts
    Engine::run_for(1.0f, 4.0f);     // 0.5 s delay, then half way
    EXPECT_NEAR(o->localPosition().x, 75.0f, 1e-4);
    Tweens::scale(o, {2, 2}, 0.5f).setEase(Ease::OutBack);
    Tweens::rotateZ(o, 90, 0.5f);
    Engine::run_for(1.0f, 4.0f);
    EXPECT_EQ(o->localScale(), (Vec2{2, 2}));
    EXPECT_FLOAT_EQ(o->localRotation(), 90.0f);
}

TEST_F(TweenTest, FadeAndColourDriveTheColorTarget) {
    Object* o = Object::Create("O");
    auto* tint = o->AddComponent<Tinted>();
    Tweens::alpha(o, 0.0f, 1.0f);
    Engine::run_for(0.5f, 4.0f);
    EXPECT_NEAR(tint->c.a, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(tint->c.r, 1.0f);
    Engine::run_for(1.0f, 4.0f);
    Tweens::color(o, Color{0, 0, 1, 1}, 1.0f);
    Engine::run_for(1.0f, 4.0f);
    EXPECT_EQ(tint->c, (Color{0, 0, 1, 1}));
}

TEST_F(TweenTest, EndlessPingPongGoesThereAndBack) {
    std::vector<float> seen;
    Tweens::value(nullptr, 0.0f, 1.0f, 1.0f).setLoopPingPong(-1).setOnUpdate([&](float v) { seen.push_back(v); });
    Engine::run_for(4.0f, 2.0f);  // 8 half-second frames
    const std::vector<float> expected{0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5) << i;
    EXPECT_EQ(Tweens::count(), 1u);
}

TEST_F(TweenTest, RepeatCountRestartsFromTheBeginning) {
    int completed = 0;
    std::vector<float> seen;
    Tweens::value(nullptr, 0.0f, 1.0f, 1.0f).setLoopCount(2).setOnUpdate([&](float v) { seen.push_back(v); })
        .setOnComplete([&] { ++completed; });
    Engine::run_for(3.0f, 2.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.5f, 1.0f}));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CancelByIdAndByObject) {
    Object* a = Object::Create("A");
    Object* b = Object::Create("B");
    int done = 0;
    Tween ta = Tweens::moveLocal(a, {10, 0}, 1.0f).setOnComplete([&] { ++done; });
    Tweens::scale(a, {3, 3}, 1.0f);
    Tween tb = Tweens::moveLocal(b, {10, 0}, 1.0f);
    Tweens::cancel(tb.id());
    EXPECT_FALSE(tb.running());
    EXPECT_TRUE(Tweens::isTweening(a));
    Tweens::cancel(a);
    EXPECT_FALSE(Tweens::isTweening(a));
    EXPECT_FALSE(ta.running());
    Engine::run_for(2.0f);
    EXPECT_EQ(a->localPosition(), Vec2::zero());
    EXPECT_EQ(b->localPosition(), Vec2::zero());
    EXPECT_EQ(done, 0) << "cancel does not complete unless asked";
    Tweens::delayedCall(a, 1.0f, [&] { ++done; });
    Tweens::cancel(a, /*callOnComplete=*/true);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensButNotUnscaledOnes) {
    float scaled = 0, unscaled = 0;
    int calls = 0;
    Tweens::value(nullptr, 0.0f, 1.0f, 1.0f).setOnUpdate([&](float v) { scaled = v; });
    Tweens::value(nullptr, 0.0f, 1.0f, 1.0f).setIgnoreTimeScale().setOnUpdate([&](float v) { unscaled = v; });
    Tweens::delayedCall(nullptr, 0.5f, [&] { ++calls; });
    Time::set_timeScale(0.0f);
    Engine::run_for(0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4);
    EXPECT_EQ(calls, 0);
    Time::set_timeScale(1.0f);
    Engine::run_for(0.5f);
    EXPECT_NEAR(scaled, 0.5f, 1e-4);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, TweensOfADestroyedObjectEndSilently) {
    Object* o = Object::Create("O");
    int done = 0;
    Tweens::moveLocal(o, {10, 0}, 1.0f).setOnComplete([&] { ++done; });
    Destroy(o);
    Engine::run_for(2.0f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tweens::count(), 0u);
}
