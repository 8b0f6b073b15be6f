#pragma once
// The two things the desktop and the browser run differently: the frame loop and work that
// must not hold up a frame. Everything above this layer is the same on both.
#include <functional>

namespace engine {

// Calls `frame` once per display frame until it returns false, then calls `done`. The desktop
// loops here, waiting out `period()` seconds from each frame's start; the browser's main loop
// calls `frame` once per animation frame, and this call never returns to its caller there
// (the page keeps running), so whatever the loop needs lives in the functions.
void RunFrameLoop(std::function<bool()> frame, std::function<float()> period, std::function<void()> done);

// Runs `work` away from the caller: on a thread of its own on the desktop; in the browser,
// which has one thread, on the main loop as soon as the current frame has returned.
void RunInBackground(std::function<void()> work);

}  // namespace engine
