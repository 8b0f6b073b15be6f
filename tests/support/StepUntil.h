#pragma once
// Steps the engine frame by frame until `done` holds, for work that completes on another
// thread (a web request, the services' start-up check); gives up after `realSeconds` of wall
// time (a hung worker fails the test). Wait for the state the test checks, never for a fixed
// number of frames: on a loaded machine a worker may take any number of them.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace test_support {

inline bool StepUntil(const std::function<bool()>& done, double realSeconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::Engine::step(1.0f / 60.0f);
        std::this_thread::yield();
    }
    return true;
}

// The same, failing the test with `what` (what was waited for) when the time runs out.
inline bool StepUntil(const std::function<bool()>& done, const std::string& what, double realSeconds = 10.0) {
    if (StepUntil(done, realSeconds)) return true;
    ADD_FAILURE() << "waited " << realSeconds << " s of real time for " << what;
    return false;
}

}  // namespace test_support
