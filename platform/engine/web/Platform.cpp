#include "platform/engine/Platform.h"

#include <emscripten.h>

#include <memory>

#include "platform/engine/Engine.h"

namespace engine {
namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> done;
};

void RunOneFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    if (loop->done) loop->done();
    delete loop;
}

void RunQueued(void* arg) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(arg));
    (*work)();
}

}  // namespace

void RunFrameLoop(std::function<bool()> frame, std::function<float()> /*period*/, std::function<void()> done) {
    // The browser paces the frames (one per animation frame, none while the page is hidden).
    emscripten_set_main_loop_arg(RunOneFrame, new Loop{std::move(frame), std::move(done)}, 0, 1);
}

void RunInBackground(std::function<void()> work) {
    emscripten_async_call(RunQueued, new std::function<void()>(std::move(work)), 0);
}

}  // namespace engine

// The page calls this as it is hidden (another tab, the phone's home screen) and shown again:
// the game hears it as the application pausing, at once, since a hidden page gets no frames.
extern "C" EMSCRIPTEN_KEEPALIVE void slots_page_visibility(int hidden) {
    engine::Engine::SendPause(hidden != 0);
}
