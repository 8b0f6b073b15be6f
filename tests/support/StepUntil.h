#pragma once
// Steps the engine frame by frame until `done` holds, for work that completes on another
// thread; gives up after `realSeconds` of wall time (a hung worker fails the test).
#include <chrono>
#include <functional>
#include <thread>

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

}  // namespace test_support
