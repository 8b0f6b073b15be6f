#pragma once
#include <cstdint>

#include "platform/engine/Event.h"

namespace engine {

// The frame loop. Each step advances time and runs, in order: Start of new components,
// Update, due timed sequences, tweens, LateUpdate, end-of-frame destroys, then a pending
// scene switch. Deterministic: tests and the automation driver drive it with step().
class Engine {
public:
    // One frame of `dt` real seconds (game time advances by dt * timeScale).
    static void step(float dt);
    // Frames of 1/fps seconds until `seconds` have passed (rounded up to whole frames).
    static std::uint64_t run_for(float seconds, float fps = 60.0f);

    // Frame rate the window loop aims at (-1: the platform default of 60).
    static int targetFrameRate() { return targetFrameRate_; }
    static void set_targetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Sends OnApplicationPause / OnApplicationQuit to every live component.
    static void SendPause(bool paused);
    static void SendQuit();

    // Destroys every object and forgets scenes, tweens, sequences and time: a fresh process
    // for the next test. Fires onReset so process-wide statics can start over too.
    static void Reset();
    static Event<>& onReset();

private:
    static inline int targetFrameRate_ = -1;
};

}  // namespace engine
