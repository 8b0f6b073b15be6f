/*
 * Paces the main loop on the calling thread, sleeping out what is left of each period, and gives
 * background work a detached thread that nothing joins.
 */
#include "platform/engine/Platform.h"

#include <chrono>
#include <thread>

namespace engine {

void RunFrameLoop(std::function<bool()> frame, std::function<float()> period, std::function<void()> done) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        const auto start = Clock::now();
        if (!frame()) break;
        // A frame that overran its period is followed by the next at once.
        std::this_thread::sleep_until(start + std::chrono::duration<float>(period()));
    }
    if (done) done();
}

void RunInBackground(std::function<void()> work) { std::thread(std::move(work)).detach(); }

}  // namespace engine
