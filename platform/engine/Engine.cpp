/*
 * Drives a frame by advancing the shared Time values first, then calling the world, scene loader,
 * sequences and tweens in a fixed order, so their code reads a clock that has already moved.
 * run_for repeats step, the two Send functions walk the world's update list, and Reset empties the
 * same shared state. Nothing here waits for real time; the caller supplies it.
 */
#include "platform/engine/Engine.h"

#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"

namespace engine {

void Engine::step(float dt) {
    // Written as a negated test so that NaN, which fails the comparison, becomes 0 just as a
    // negative value does.
    if (!(dt >= 0.0f)) dt = 0.0f;
    Time::unscaledDeltaTime_ = dt;
    Time::deltaTime_ = dt * Time::timeScale_;
    Time::time_ += static_cast<double>(Time::deltaTime_);
    Time::unscaledTime_ += static_cast<double>(dt);
    ++Time::frameCount_;

    World& w = World::Get();
    SceneManager::AdvanceLoads(dt);
    w.RunStarts();
    w.RunUpdates();
    SequenceScheduler::ResumeDue();
    Tweens::Update(Time::deltaTime_, dt);
    w.RunLateUpdates();
    w.ProcessDestroys();
    SceneManager::ApplyPendingLoad();
    w.ProcessDestroys();  // copies that removed themselves while the new scene woke up
}

std::uint64_t Engine::run_for(float seconds, float fps) {
    if (fps <= 0.0f) fps = 60.0f;
    // The small subtraction absorbs float error: 0.1f seconds at 60 fps gives about 6.00000009,
    // which would otherwise round up to 7 frames instead of 6.
    const auto frames = static_cast<std::uint64_t>(std::ceil(static_cast<double>(seconds) * fps - 1e-6));
    for (std::uint64_t i = 0; i < frames; ++i) step(1.0f / fps);
    return frames;
}

void Engine::SendPause(bool paused) {
    World& w = World::Get();
    // Indexing with a fresh size check keeps the loop valid if a handler makes the list grow; null
    // slots are skipped.
    for (std::size_t i = 0; i < w.updateList.size(); ++i)
        if (Component* c = w.updateList[i]; c && c->isActiveAndEnabled())
            Guarded("OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Engine::SendQuit() {
    World& w = World::Get();
    for (std::size_t i = 0; i < w.updateList.size(); ++i)
        if (Component* c = w.updateList[i]; c && c->isActiveAndEnabled())
            Guarded("OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

Event<>& Engine::onReset() {
    static Event<> e;
    return e;
}

void Engine::Reset() {
    World& w = World::Get();
    w.ProcessDestroys();
    w.DestroyRoots(/*keepPersistent=*/false);
    w.pendingStart.clear();
    w.batchQueue.clear();
    w.batchDepth = 0;
    SequenceScheduler::Clear();
    Tweens::Clear();
    SceneManager::Clear();
    Time::time_ = 0.0;
    Time::unscaledTime_ = 0.0;
    Time::deltaTime_ = 0.0f;
    Time::unscaledDeltaTime_ = 0.0f;
    Time::timeScale_ = 1.0f;
    Time::frameCount_ = 0;
    targetFrameRate_ = -1;
    Screen::SetReserved(0.0f, 0.0f);
    // Comes last so that handlers find the world and time already cleared. Their subscriptions
    // survive the reset.
    onReset().Invoke();
}

}  // namespace engine
