#pragma once
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Material.h"

namespace engine {

// A number, or a random pick between two numbers, or a curve over the effect's normalised time
// (linear between keys, times curveMultiplier).
struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants, Curve };
    Mode mode = Mode::Constant;
    float constant = 0.0f;
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    std::vector<Vec2> curve;  // (time 0..1, value) keys in time order
    float curveMultiplier = 1.0f;

    MinMaxCurve() = default;
    MinMaxCurve(float value) : constant(value) {}  // NOLINT: a constant reads naturally
    MinMaxCurve(float min, float max) : mode(Mode::TwoConstants), constantMin(min), constantMax(max) {}

    // Value at normalised time t with a random fraction r in [0, 1] for TwoConstants.
    float Evaluate(float t, float r) const;
};

// A small sprite effect: particles born at the object's position (or in a circle around it),
// flying outward at startSpeed, shrinking and fading towards the end of their life. Emission
// is a rate per second and/or bursts at given times, over `duration` seconds (again and again
// when looping). Particles keep their world position when the object moves. When the effect
// has stopped and its last particle died, stopAction decides what happens to its object.
class ParticleEffect : public Cloneable<ParticleEffect> {
public:
    enum class StopAction { None, Disable, Destroy };
    struct Burst {
        float time = 0.0f;
        int count = 0;
    };
    struct Particle {
        Vec2 position;   // world
        Vec2 velocity;   // world units per second
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        float rotation = 0.0f;
        Color color;
    };

    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    MinMaxCurve startLifetime{1.0f};
    MinMaxCurve startSpeed{200.0f};
    MinMaxCurve startSize{24.0f};
    MinMaxCurve startRotation{0.0f};
    Color startColor = Color::white();
    // When set, each particle picks a colour between startColor and startColor2.
    bool randomColor = false;
    Color startColor2 = Color::white();
    float emissionRate = 10.0f;
    std::vector<Burst> bursts;
    float shapeRadius = 0.0f;         // birth area around the object
    Vec2 gravity;                     // world units per second squared
    float endSizeFactor = 0.5f;       // size at the end of life relative to the start
    bool fadeOut = true;              // alpha falls to 0 over the life
    int maxParticles = 200;
    bool useUnscaledTime = false;
    StopAction stopAction = StopAction::None;
    // Picture of one particle; empty draws a soft round dot. The material's "_MainTex" wins.
    std::string sprite;
    MaterialPtr material;
    // Order among canvases for effects outside canvases (drawn after canvases of equal order).
    int sortingOrder = 0;

    // Restarts a stopped effect (a playing one goes on). isPlaying stays true until emission is
    // over and the last particle has died.
    void Play();
    // Stops emitting; living particles finish unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    // Playing or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    bool isEmitting() const { return playing_ && emitting_; }
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    const std::string& activeSprite() const;

    // Advances by dt seconds (Update does this with the frame time).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Emit(int count);
    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emitAccumulator_ = 0.0f;
    std::size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool finished_ = false;  // the stop action ran for this play
};

}  // namespace engine
