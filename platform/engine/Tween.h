#pragma once
#include <cstdint>
#include <functional>

#include "platform/engine/Math.h"

namespace engine {

class Object;

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InBack, OutBack,
};

// Standard easing curves over t in [0, 1] (back eases overshoot with 1.70158).
float Evaluate(Ease ease, float t);

using TweenId = std::uint64_t;

// Handle to a running tween, for chaining its settings right after creation:
//   Tweens::scale(obj, {1.1f, 1.1f}, 1.0f).setEase(Ease::InOutSine).setLoopPingPong(-1);
// Settings made on a tween that has already ended are ignored.
class Tween {
public:
    Tween() = default;
    explicit Tween(TweenId id) : id_(id) {}
    TweenId id() const { return id_; }
    bool running() const;

    Tween& setEase(Ease ease);
    Tween& setDelay(float seconds);
    Tween& setOnUpdate(std::function<void(float)> f);
    Tween& setOnUpdateVec2(std::function<void(Vec2)> f);
    Tween& setOnComplete(std::function<void()> f);
    // Plays `count` times from the start (-1: endlessly).
    Tween& setLoopCount(int count);
    // Goes there and back `count` times (-1: endlessly).
    Tween& setLoopPingPong(int count = -1);
    // Runs on real time: keeps going while the time scale is 0.
    Tween& setIgnoreTimeScale(bool ignore = true);

private:
    TweenId id_ = 0;
};

// The tweening facility: values, transforms, fades and delayed calls, updated once per frame.
// Tweens tied to an object end silently when it is destroyed; a fade or colour tween also
// ends when the component it drives is destroyed.
//
// Timing: a tween or delayed call of d seconds ends on the first frame whose summed delta
// reaches d within Time::kClockSlack, as timed sequences do (2.5 s at 60 fps: frame 150).
//
// Re-entrancy: callbacks (update, completion, delayed actions) may start, cancel and clear
// tweens at any time. Structural changes made while the registry is being walked (the frame
// pass, cancel with completion) are queued: a tween started then first steps on the next
// frame and is never cancelled by the walk that was running; cancelled or cleared tweens stop
// at once but are freed only when the walk is over.
class Tweens {
public:
    static Tween value(Object* owner, float from, float to, float seconds);
    static Tween value(Object* owner, Vec2 from, Vec2 to, float seconds);
    static Tween moveLocal(Object* object, Vec2 to, float seconds);
    static Tween move(Object* object, Vec2 worldTo, float seconds);
    static Tween scale(Object* object, Vec2 to, float seconds);
    static Tween rotateZ(Object* object, float degreesTo, float seconds);
    // Drives the alpha / colour of the object's first ColorTarget component.
    static Tween alpha(Object* object, float to, float seconds);
    static Tween color(Object* object, const Color& to, float seconds);
    static Tween delayedCall(Object* owner, float seconds, std::function<void()> action);

    // Stops every tween of the object (optionally finishing them with their completion call).
    static void cancel(Object* object, bool callOnComplete = false);
    static void cancel(TweenId id, bool callOnComplete = false);
    static bool isTweening(Object* object);
    static bool isTweening(TweenId id);
    static std::size_t count();

    // Engine frame hook.
    static void Update(float scaledDelta, float unscaledDelta);
    static void Clear();
};

}  // namespace engine
