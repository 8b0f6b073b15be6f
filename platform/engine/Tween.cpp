/*
 * Runs timed animations of values, object transforms and colours, plus delayed calls. The Tweens
 * functions add a State to one registry and hand back a Tween that holds only its id; the chained
 * setters look the state up again by that id. Each Update steps the live tweens: wait out the
 * delay, capture the start value, ease, apply, then loop or finish. Ended tweens are only marked
 * dead and are freed once no walk over the registry is running, so callbacks may add or cancel
 * tweens freely.
 */
#include "platform/engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/ColorTarget.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace engine {

// Maps progress 0..1 to eased progress. The Back curves leave that range on purpose of their
// formula: OutBack at t = 0.5 gives about 1.088, which is why Apply interpolates unclamped.
float Evaluate(Ease ease, float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    constexpr float pi = Mathf::PI;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * pi / 2.0f);
        case Ease::OutSine: return std::sin(t * pi / 2.0f);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    }
    return t;
}

namespace {

enum class Kind { Value1, Value2, MoveLocal, MoveWorld, Scale, RotateZ, Alpha, Colour, Delayed };
enum class Loop { Once, Restart, PingPong };

// One tween's whole state. Positions and scales travel in the r and g channels, a rotation or
// single value in r, so one interpolation serves every kind.
struct State {
    TweenId id = 0;
    Kind kind = Kind::Value1;
    // Tells a tween that never had an owner from one whose owner was destroyed; `owner` reads as
    // null in both cases.
    bool hasOwner = false;
    Ref<Object> owner;
    Ref<Component> colorComponent;       // the component behind colorTarget
    ColorTarget* colorTarget = nullptr;  // valid while colorComponent lives
    Color from, to;                      // up to four channels; unused ones stay 0
    bool fromCaptured = false;
    float duration = 0.0f;
    double elapsed = 0.0;  // summed in double, like the clocks, so long tweens do not drift
    double delay = 0.0;
    Ease ease = Ease::Linear;
    Loop loop = Loop::Once;
    int legsLeft = 1;  // -1: endless
    bool reverse = false;
    bool ignoreTimeScale = false;
    bool dead = false;
    std::function<void(float)> onUpdate;
    std::function<void(Vec2)> onUpdateVec2;
    std::function<void()> onComplete;
};

struct Registry {
    // Held by pointer so that a State keeps its address when a callback adds tweens and the vector
    // grows; byId and the State references in Step depend on that.
    std::vector<std::unique_ptr<State>> tweens;
    std::unordered_map<TweenId, State*> byId;
    TweenId lastId = 0;
    int walks = 0;  // registry walks in progress (frame pass, cancel); tweens are freed after the last
};

Registry& R() {
    static Registry r;
    return r;
}

// Frees the dead tweens once no walk is in progress.
void Sweep() {
    auto& r = R();
    if (r.walks > 0) return;
    std::erase_if(r.tweens, [&r](const std::unique_ptr<State>& s) {
        if (!s->dead) return false;
        // The index entry goes before the state is freed, as it holds a raw pointer to it.
        r.byId.erase(s->id);
        return true;
    });
}

// Marks a walk over the registry: while one lasts, nothing is freed and new tweens wait
// beyond the walk's end.
struct Walk {
    Walk() { ++R().walks; }
    ~Walk() {
        // Walks nest: a cancel inside an Update callback drops the count from 2 to 1, so the sweep
        // is left to the outer walk.
        --R().walks;
        Sweep();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
};

// A dead tween counts as missing even before it is freed, so setters called on an ended tween do
// nothing.
State* Find(TweenId id) {
    auto& r = R();
    auto it = r.byId.find(id);
    return it == r.byId.end() || it->second->dead ? nullptr : it->second;
}

Tween Add(Kind kind, Object* owner, float seconds) {
    auto& r = R();
    auto s = std::make_unique<State>();
    // Ids start at 1 and are not reused, even after Clear, so an old handle cannot reach a newer
    // tween.
    s->id = ++r.lastId;
    s->kind = kind;
    s->hasOwner = owner != nullptr;
    s->owner = owner;
    s->duration = std::max(0.0f, seconds);
    State* raw = s.get();
    r.byId[raw->id] = raw;
    r.tweens.push_back(std::move(s));
    return Tween(raw->id);
}

// Binds the first component that is a ColorTarget. Without one the tween still runs its time and
// its callbacks but changes no colour.
void BindColorTarget(State& s, Object* o) {
    if (!o) return;
    for (const auto& c : o->components())
        if (auto* t = dynamic_cast<ColorTarget*>(c.get())) {
            s.colorComponent = c.get();
            s.colorTarget = t;
            return;
        }
}

// The colour target, or null when it was destroyed (or never found).
ColorTarget* LiveColorTarget(const State& s) { return s.colorComponent ? s.colorTarget : nullptr; }

// Reads the animated property's current value when the tween actually starts.
void CaptureFrom(State& s, Object* o) {
    s.fromCaptured = true;
    switch (s.kind) {
        case Kind::MoveLocal: s.from = {o->localPosition().x, o->localPosition().y, 0, 0}; break;
        case Kind::MoveWorld: s.from = {o->position().x, o->position().y, 0, 0}; break;
        case Kind::Scale: s.from = {o->localScale().x, o->localScale().y, 0, 0}; break;
        case Kind::RotateZ: s.from = {o->localRotation(), 0, 0, 0}; break;
        case Kind::Alpha:
        case Kind::Colour:
            if (ColorTarget* target = LiveColorTarget(s)) {
                s.from = target->tweenColor();
                // An alpha tween was given only `a`; the end colour takes its other channels from
                // the current one, so they hold still while alpha moves.
                if (s.kind == Kind::Alpha) s.to = s.from.WithAlpha(s.to.a);
            }
            break;
        default: break;
    }
}

// Writes the value at eased progress `k`. onUpdate receives the interpolated number for Value1 but
// `k` itself for the transform and colour kinds; Value2 reports only through onUpdateVec2.
void Apply(State& s, float k) {
    const Color v{Mathf::LerpUnclamped(s.from.r, s.to.r, k), Mathf::LerpUnclamped(s.from.g, s.to.g, k),
                  Mathf::LerpUnclamped(s.from.b, s.to.b, k), Mathf::LerpUnclamped(s.from.a, s.to.a, k)};
    Object* o = s.owner.get();
    switch (s.kind) {
        case Kind::Value1:
            if (s.onUpdate) Guarded("a tween's update", [&] { s.onUpdate(v.r); });
            return;
        case Kind::Value2:
            if (s.onUpdateVec2) Guarded("a tween's update", [&] { s.onUpdateVec2({v.r, v.g}); });
            return;
        case Kind::MoveLocal: o->set_localPosition({v.r, v.g}); break;
        case Kind::MoveWorld: o->set_position({v.r, v.g}); break;
        case Kind::Scale: o->set_localScale({v.r, v.g}); break;
        case Kind::RotateZ: o->set_localRotation(v.r); break;
        case Kind::Alpha:
        case Kind::Colour:
            if (ColorTarget* target = LiveColorTarget(s)) target->set_tweenColor(v);
            break;
        case Kind::Delayed: return;
    }
    if (s.onUpdate) Guarded("a tween's update", [&] { s.onUpdate(k); });
}

void Finish(State& s, bool callOnComplete) {
    // Marked dead before the callback runs, so a cancel from inside it cannot complete the tween a
    // second time. Callers hold a Walk, which keeps `s` allocated meanwhile.
    s.dead = true;
    if (callOnComplete && s.onComplete) {
        auto done = std::move(s.onComplete);
        Guarded("a tween's completion", done);
    }
}

// Advances one tween; returns false when it ended.
void Step(State& s, float dt) {
    // Such a tween ends without calling onComplete.
    if ((s.hasOwner && !s.owner) || (s.colorTarget && !s.colorComponent)) {
        s.dead = true;  // its object or the component it drives was destroyed
        return;
    }
    double step = dt;
    if (s.delay > 0.0) {
        s.delay -= step;
        if (s.delay > Time::kClockSlack) return;
        // Time beyond the delay counts towards the animation: 0.5 s of delay at 0.2 s a step
        // leaves 0.1 s on the third step. The max covers a delay that ended within the slack,
        // still slightly positive.
        step = std::max(0.0, -s.delay);
        s.delay = 0.0;
    }
    if (s.kind == Kind::Delayed) {
        // A delayed call has no legs to run, so loop settings have no effect on it.
        Finish(s, true);
        return;
    }
    // Captured after the delay, so the tween starts from wherever the object is by then.
    if (!s.fromCaptured) CaptureFrom(s, s.owner.get());
    s.elapsed += step;
    // One step may cross several legs. With a duration of 1 s, three restarts and a 2.3 s step,
    // the end value is applied twice, then 0.3 of the third leg.
    while (true) {
        const float ratio = s.duration <= 0.0f || s.elapsed + Time::kClockSlack >= s.duration
                                ? 1.0f
                                : static_cast<float>(s.elapsed / s.duration);
        // A reverse leg runs the same curve backwards, so a ping-pong ends on its start value.
        const float t = s.reverse ? 1.0f - ratio : ratio;
        Apply(s, Evaluate(s.ease, t));
        // The update callback may have cancelled the tween; it must then not go on to complete.
        if (s.dead || ratio < 1.0f) return;
        // An endless tween keeps -1 and passes both tests.
        if (s.legsLeft > 0) --s.legsLeft;
        if (s.legsLeft == 0) {
            Finish(s, true);
            return;
        }
        // The slack can end a leg slightly early, which would make the remainder negative.
        s.elapsed = s.duration <= 0.0f ? 0.0 : std::max(0.0, s.elapsed - s.duration);
        if (s.loop == Loop::PingPong) s.reverse = !s.reverse;
        // With no time left over, the end value stands for this frame and the next leg begins on
        // the next one. A zero duration also stops here, otherwise an endless loop would never
        // leave this function.
        if (s.elapsed <= Time::kClockSlack || s.duration <= 0.0f) return;
    }
}

}  // namespace

bool Tween::running() const { return Find(id_) != nullptr; }

Tween& Tween::setEase(Ease ease) {
    if (State* s = Find(id_)) s->ease = ease;
    return *this;
}
// Replaces whatever delay remains. For a delayed call this is the wait itself; on a tween already
// under way it pauses the animation for that long.
Tween& Tween::setDelay(float seconds) {
    if (State* s = Find(id_)) s->delay = seconds;
    return *this;
}
Tween& Tween::setOnUpdate(std::function<void(float)> f) {
    if (State* s = Find(id_)) s->onUpdate = std::move(f);
    return *this;
}
Tween& Tween::setOnUpdateVec2(std::function<void(Vec2)> f) {
    if (State* s = Find(id_)) s->onUpdateVec2 = std::move(f);
    return *this;
}
Tween& Tween::setOnComplete(std::function<void()> f) {
    if (State* s = Find(id_)) s->onComplete = std::move(f);
    return *this;
}
Tween& Tween::setLoopCount(int count) {
    if (State* s = Find(id_)) {
        s->loop = Loop::Restart;
        // Negative means endless, and 0 is raised to 1.
        s->legsLeft = count < 0 ? -1 : std::max(1, count);
    }
    return *this;
}
Tween& Tween::setLoopPingPong(int count) {
    if (State* s = Find(id_)) {
        s->loop = Loop::PingPong;
        // Each count is a trip there and back: 2 gives 4 legs.
        s->legsLeft = count < 0 ? -1 : std::max(1, count) * 2;
    }
    return *this;
}
// Chooses which delta Update passes, so it governs the delay as well as the animation.
Tween& Tween::setIgnoreTimeScale(bool ignore) {
    if (State* s = Find(id_)) s->ignoreTimeScale = ignore;
    return *this;
}

Tween Tweens::value(Object* owner, float from, float to, float seconds) {
    Tween t = Add(Kind::Value1, owner, seconds);
    State* s = Find(t.id());
    s->from = {from, 0, 0, 0};
    s->to = {to, 0, 0, 0};
    // The start was given by the caller, so Step must not capture one.
    s->fromCaptured = true;
    return t;
}

Tween Tweens::value(Object* owner, Vec2 from, Vec2 to, float seconds) {
    Tween t = Add(Kind::Value2, owner, seconds);
    State* s = Find(t.id());
    s->from = {from.x, from.y, 0, 0};
    s->to = {to.x, to.y, 0, 0};
    s->fromCaptured = true;
    return t;
}

namespace {
// Sets only the end value; Step captures the start. A null object is refused because these kinds
// read and write its properties.
Tween ObjectTween(Kind kind, Object* object, Color to, float seconds, const char* what) {
    if (!object) {
        Debug::LogError(std::string("Tween ") + what + " without an object");
        return Tween();
    }
    Tween t = Add(kind, object, seconds);
    Find(t.id())->to = to;
    return t;
}
}  // namespace

Tween Tweens::moveLocal(Object* o, Vec2 to, float seconds) {
    return ObjectTween(Kind::MoveLocal, o, {to.x, to.y, 0, 0}, seconds, "moveLocal");
}
Tween Tweens::move(Object* o, Vec2 to, float seconds) {
    return ObjectTween(Kind::MoveWorld, o, {to.x, to.y, 0, 0}, seconds, "move");
}
Tween Tweens::scale(Object* o, Vec2 to, float seconds) {
    return ObjectTween(Kind::Scale, o, {to.x, to.y, 0, 0}, seconds, "scale");
}
Tween Tweens::rotateZ(Object* o, float degrees, float seconds) {
    return ObjectTween(Kind::RotateZ, o, {degrees, 0, 0, 0}, seconds, "rotateZ");
}
Tween Tweens::alpha(Object* o, float to, float seconds) {
    Tween t = ObjectTween(Kind::Alpha, o, {0, 0, 0, to}, seconds, "alpha");
    if (State* s = Find(t.id())) BindColorTarget(*s, o);
    return t;
}
Tween Tweens::color(Object* o, const Color& to, float seconds) {
    Tween t = ObjectTween(Kind::Colour, o, to, seconds, "color");
    if (State* s = Find(t.id())) BindColorTarget(*s, o);
    return t;
}
Tween Tweens::delayedCall(Object* owner, float seconds, std::function<void()> action) {
    Tween t = Add(Kind::Delayed, owner, 0.0f);
    State* s = Find(t.id());
    s->delay = seconds;
    // The action is stored as onComplete, so calling setOnComplete on the returned tween replaces
    // it.
    s->onComplete = std::move(action);
    return t;
}

void Tweens::cancel(Object* object, bool callOnComplete) {
    // Without this, null would match the tweens whose owner has been destroyed.
    if (!object) return;
    Walk walk;
    // Only the tweens that exist now: those a completion starts keep running.
    auto& tweens = R().tweens;
    // Indexed up to a fixed count because a completion may add tweens and reallocate the vector.
    // Cancelling leaves the animated property where it is, even when onComplete is called.
    const std::size_t n = tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        State& s = *tweens[i];
        if (!s.dead && s.hasOwner && s.owner.get() == object) Finish(s, callOnComplete);
    }
}

void Tweens::cancel(TweenId id, bool callOnComplete) {
    // Keeps the state allocated while its completion runs; it is freed when the walk ends.
    Walk walk;
    if (State* s = Find(id)) Finish(*s, callOnComplete);
}

bool Tweens::isTweening(Object* object) {
    for (auto& s : R().tweens)
        if (!s->dead && s->hasOwner && s->owner.get() == object) return true;
    return false;
}

bool Tweens::isTweening(TweenId id) { return Find(id) != nullptr; }

std::size_t Tweens::count() {
    std::size_t n = 0;
    // Dead tweens can still be in the list during a walk, so they are left out.
    for (auto& s : R().tweens) n += s->dead ? 0 : 1;
    return n;
}

void Tweens::Update(float scaledDelta, float unscaledDelta) {
    auto& r = R();
    Walk walk;
    const std::size_t n = r.tweens.size();  // tweens added by callbacks start next frame
    for (std::size_t i = 0; i < n; ++i) {
        State& s = *r.tweens[i];
        // Checked at each turn, since an earlier tween's callback may have cancelled this one.
        if (!s.dead) Step(s, s.ignoreTimeScale ? unscaledDelta : scaledDelta);
    }
}

void Tweens::Clear() {
    auto& r = R();
    // No onComplete is called for the tweens dropped here.
    for (auto& s : r.tweens) s->dead = true;
    Sweep();  // frees them now, or after the walk a callback called this from
}

}  // namespace engine
