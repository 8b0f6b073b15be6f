#pragma once
#include <functional>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

// Runs actions after a delay, or whole sequences, on the persistent HelperMono host, so they
// survive scene changes.
class Coroutines {
public:
    // Runs `action` after `delay` seconds of game time (scaled); a delay of exactly 0 means
    // after one frame.
    static engine::CoroutineId ActionDelayed(std::function<void()> action, float delay);
    static engine::CoroutineId ActionDelayed(std::function<void()> action) { return ActionDelayed(std::move(action), 0.0f); }
    static engine::CoroutineId StartCoroutine(engine::Sequence sequence);

    static void CheckHelperMono();
    // The host's scene object.
    static engine::Object* Helper();
};
