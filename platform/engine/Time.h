#pragma once
#include <cstdint>

namespace engine {

// Game time (scaled by timeScale) and real time, advanced once per frame by the engine loop.
// A time scale of 0 freezes game time; real ("unscaled") time always runs.
class Time {
public:
    // Float deltas summed over many frames fall short by rounding (150 frames of 1/60 s sum to
    // 2.4999983 in float): timed waits, tweens and delayed calls end once the clock is within
    // this much of their end, so 2.5 s at 60 fps ends on frame 150, not 151.
    static constexpr double kClockSlack = 1e-6;

    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float deltaTime() { return deltaTime_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
    static float timeScale() { return timeScale_; }
    static void set_timeScale(float value) { timeScale_ = value < 0.0f ? 0.0f : value; }
    // Frames run so far; the first frame is frame 1.
    static std::uint64_t frameCount() { return frameCount_; }

private:
    friend class Engine;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float timeScale_ = 1.0f;
    static inline std::uint64_t frameCount_ = 0;
};

}  // namespace engine
