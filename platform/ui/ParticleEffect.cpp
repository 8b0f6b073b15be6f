/*
 * Runs a particle effect on the CPU. Play resets the clock and sorts the bursts, and each Update
 * passes its time step to Simulate, which ages and moves the live particles, drops the expired
 * ones and then emits new ones. An effect ends in two stages: emission stops first, and once the
 * last particle is gone the stop action is applied.
 */
#include "platform/ui/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/engine/Time.h"

namespace engine {

namespace {

// Particles draw from their own generator: the look of an effect must not shift the game's
// random sequence (seeded sessions and scripted draws stay as they are).
float Rand01() {
    static std::minstd_rand gen(0x5eed);
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen);
}

}  // namespace

// t is the progress through the effect and picks the point on a curve; r is a random number that
// matters for TwoConstants alone. Curve keys must be in ascending x, and t outside them takes the
// nearest end value.
float MinMaxCurve::Evaluate(float t, float r) const {
    switch (mode) {
        case Mode::Constant:
            return constant;
        case Mode::TwoConstants:
            return Mathf::Lerp(constantMin, constantMax, r);
        case Mode::Curve: {
            if (curve.empty()) return 0.0f;
            if (t <= curve.front().x) return curve.front().y * curveMultiplier;
            for (std::size_t i = 1; i < curve.size(); ++i)
                if (t <= curve[i].x) {
                    const Vec2 a = curve[i - 1], b = curve[i];
                    const float span = b.x - a.x;
                    const float f = span > 0.0f ? (t - a.x) / span : 1.0f;
                    // With keys (0, 0) and (0.5, 2) and a multiplier of 3, t = 0.25 lies halfway,
                    // giving 1 * 3 = 3.
                    return Mathf::Lerp(a.y, b.y, f) * curveMultiplier;
                }
            return curve.back().y * curveMultiplier;
        }
    }
    return 0.0f;
}

const std::string& ParticleEffect::activeSprite() const {
    if (material) {
        const std::string& tex = material->GetTexture("_MainTex");
        if (!tex.empty()) return tex;
    }
    return sprite;
}

void ParticleEffect::Play() {
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitAccumulator_ = 0.0f;
    nextBurst_ = 0;
    finished_ = false;
    // The burst loops in Simulate stop at the first burst that is not yet due, so they rely on
    // this order.
    std::stable_sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

// Without clear, live particles keep moving and fade out of the list as their lifetimes end.
void ParticleEffect::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleEffect::Awake() {}

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEffect::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleEffect::Emit(int count) {
    const Vec2 origin = gameObject() ? gameObject()->position() : Vec2{};
    const float t = duration > 0.0f ? Mathf::Clamp01(time_ / duration) : 0.0f;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        const float angle = Rand01() * 2.0f * Mathf::PI;
        const Vec2 dir{std::cos(angle), std::sin(angle)};
        // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
        // radius, which encloses a quarter of the area.
        const float radius = shapeRadius * std::sqrt(Rand01());
        p.position = origin + dir * radius;
        p.velocity = dir * startSpeed.Evaluate(t, Rand01());
        p.lifetime = std::max(startLifetime.Evaluate(t, Rand01()), 1e-3f);
        p.size = startSize.Evaluate(t, Rand01());
        p.rotation = startRotation.Evaluate(t, Rand01());
        p.color = randomColor ? Mathf::Lerp(startColor, startColor2, Rand01()) : startColor;
        particles_.push_back(p);
    }
}

void ParticleEffect::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles leave before emission, which frees their places under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_ && emitting_) {
        time_ += dt;
        emitAccumulator_ += emissionRate * dt;
        // Whole particles are emitted and the fraction is carried over: a rate of 10 with a step
        // of 0.25 adds 2.5, so 2 appear and 0.5 waits.
        const int n = static_cast<int>(emitAccumulator_);
        emitAccumulator_ -= static_cast<float>(n);
        Emit(n);
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) Emit(bursts[nextBurst_++].count);
        if (time_ >= duration) {
            if (loop && duration > 0.0f) {
                // Keeps the overshoot: with a duration of 2, a time of 2.5 becomes 0.5, and bursts
                // due by then fire in this same step.
                time_ = std::fmod(time_, duration);
                nextBurst_ = 0;
                while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) Emit(bursts[nextBurst_++].count);
            } else {
                emitting_ = false;
            }
        }
    }
    // Emission over and the last particle gone: the effect has played out.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    // finished_ limits the stop action to once per Play, and time_ > 0 excludes an effect that has
    // not run yet.
    if (!playing_ && particles_.empty() && !finished_ && time_ > 0.0f) {
        finished_ = true;
        if (Object* o = gameObject()) {
            if (stopAction == StopAction::Destroy) Destroy(o);
            if (stopAction == StopAction::Disable) o->SetActive(false);
        }
    }
}

}  // namespace engine
