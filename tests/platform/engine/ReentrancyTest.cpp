// Callbacks that change the engine's structures while the engine walks them: tween passes,
// cancels, destroys. Each case used to reach freed memory or lose track of a component.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/ColorTarget.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

using ReentrancyTest = EngineTest;

struct Tinted : Component, ColorTarget {
    Color c = Color::white();
    Color tweenColor() const override { return c; }
    void set_tweenColor(const Color& v) override { c = v; }
};

// Counts its hooks in a shared tally.
struct Tally {
    int awake = 0, updates = 0, destroyed = 0;
};
struct Counted : Component {
    explicit Counted(Tally* t) : tally(t) {}
    Tally* tally;
    void Awake() override { ++tally->awake; }
    void Update() override { ++tally->updates; }
    void OnDestroy() override { ++tally->destroyed; }
};

}  // namespace

TEST_F(ReentrancyTest, CancelWithCompletionKeepsTheTweensItsCompletionsStart) {
    Object* o = Object::Create("O");
    int completions = 0;
    for (int i = 0; i < 4; ++i)
        Tweens::value(o, 0.0f, 1.0f, 1.0f).setOnComplete([&completions, o] {
            ++completions;
            for (int k = 0; k < 8; ++k) Tweens::value(o, 0.0f, 1.0f, 1.0f);  // grows the list
        });
    Tweens::cancel(o, /*callOnComplete=*/true);
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(Tweens::count(), 32u) << "tweens started by the completions keep running";
    Engine::run_for(1.0f, 10.0f);
    EXPECT_EQ(Tweens::count(), 0u);
}

TEST_F(ReentrancyTest, ColourTweenEndsWhenItsComponentIsDestroyed) {
    Object* o = Object::Create("O");
    auto* tint = o->AddComponent<Tinted>();
    const TweenId id = Tweens::color(o, Color(1, 0, 0, 1), 1.0f).id();
    Tweens::alpha(o, 0.0f, 1.0f);
    Engine::step(0.1f);
    Destroy(tint);
    Engine::step(0.1f);  // the component goes at the end of this frame
    Engine::step(0.1f);
    EXPECT_FALSE(Tweens::isTweening(id));
    EXPECT_EQ(Tweens::count(), 0u);
    EXPECT_TRUE(o->alive());
}

TEST_F(ReentrancyTest, ClearFromACallbackStopsEveryTweenButThoseStartedAfterIt) {
    Object* o = Object::Create("O");
    int laterUpdates = 0;
    Tween restarted;
    Tweens::value(o, 0.0f, 1.0f, 1.0f).setOnUpdate([&](float) {
        if (restarted.id() != 0) return;
        Tweens::Clear();
        restarted = Tweens::value(o, 0.0f, 1.0f, 1.0f);
    });
    for (int i = 0; i < 4; ++i) Tweens::value(o, 0.0f, 1.0f, 1.0f).setOnUpdate([&](float) { ++laterUpdates; });
    Engine::step(0.1f);
    EXPECT_EQ(laterUpdates, 0);
    EXPECT_EQ(Tweens::count(), 1u);
    EXPECT_TRUE(restarted.running());
    // The same from a completion reached through cancel.
    Tweens::delayedCall(o, 5.0f, [] { Tweens::Clear(); });
    Tweens::cancel(o, true);
    EXPECT_EQ(Tweens::count(), 0u);
}

// Components and objects a destroy hook adds inside the dying subtree go with it: they never
// wake or update, and nothing is left registered once they are freed.
TEST_F(ReentrancyTest, DestroyHooksCannotGrowOrEscapeTheDyingSubtree) {
    struct AddsOnDisable : Component {
        Tally* tally = nullptr;
        void OnDisable() override {
            for (int i = 0; i < 8; ++i) gameObject()->AddComponent<Counted>(tally);
        }
    };
    struct MakesChildOnDestroy : Component {
        Tally* tally = nullptr;
        Object* outsider = nullptr;
        void OnDestroy() override {
            Object::Create("Late", gameObject())->AddComponent<Counted>(tally);
            outsider->SetParent(gameObject());  // refused: it would be freed unannounced
        }
    };
    Tally born, outside;
    Object* dying = Object::Create("Dying");
    Object* child = Object::Create("Child", dying);
    child->AddComponent<AddsOnDisable>()->tally = &born;
    Object* outsider = Object::Create("Outsider");
    outsider->AddComponent<Counted>(&outside);
    auto* maker = dying->AddComponent<MakesChildOnDestroy>();
    maker->tally = &born;
    maker->outsider = outsider;
    Engine::step(0.1f);

    Destroy(dying);
    Engine::step(0.1f);
    const int updatesBefore = outside.updates;
    Engine::step(0.1f);
    Engine::step(0.1f);
    EXPECT_EQ(born.awake, 0);
    EXPECT_EQ(born.updates, 0);
    EXPECT_EQ(born.destroyed, 0);
    EXPECT_EQ(FindObject("Late"), nullptr);
    ASSERT_TRUE(outsider->alive());
    EXPECT_EQ(outsider->parent(), nullptr);
    EXPECT_EQ(outside.updates, updatesBefore + 2);
    Engine::Reset();  // while the tallies on this stack still exist
}

// 150 frames of 1/60 s sum to 2.4999983 in float: timed things of 2.5 s end on frame 150.
TEST_F(ReentrancyTest, TweensAndDelayedCallsEndOnTheFrameTheirTimeIsReached) {
    Object* o = Object::Create("O");
    struct Case {
        const char* what;
        std::uint64_t frame = 0;
    } cases[4] = {{"delayed call"}, {"move"}, {"delay then value"}, {"ping-pong twice"}};
    auto at = [](Case& c) { return [&c] { c.frame = Time::frameCount(); }; };
    Tweens::delayedCall(o, 2.5f, at(cases[0]));
    Tweens::moveLocal(o, {10, 0}, 2.5f).setOnComplete(at(cases[1]));
    Tweens::value(nullptr, 0.0f, 1.0f, 1.5f).setDelay(1.0f).setOnComplete(at(cases[2]));
    Tweens::value(nullptr, 0.0f, 1.0f, 0.625f).setLoopPingPong(2).setOnComplete(at(cases[3]));
    Engine::run_for(3.0f, 60.0f);
    for (const Case& c : cases) EXPECT_EQ(c.frame, 150u) << c.what;
    EXPECT_FLOAT_EQ(o->localPosition().x, 10.0f);
}
