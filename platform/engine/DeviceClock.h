#pragma once
#include "platform/engine/DateTime.h"

namespace engine {

// The device's local wall clock as the game reads it (install days, timers, ad pacing).
// By default it follows the system clock. Tests and the automation driver move it: Set()
// and Advance() shift it against the system clock, and Freeze(true) stops it following real
// time at all, so only Set() and Advance() move it and every reading is deterministic.
// Safe to read from any thread.
class DeviceClock {
public:
    // Local date and time, kind Local.
    static DateTime Now();
    // From now on Now() reads `local` and runs on from there (or stays there when frozen).
    // The value is taken as local wall time whatever its kind.
    static void Set(DateTime local);
    // Moves the clock by `span` (negative goes back). Throws std::out_of_range when the
    // clock would leave the DateTime range.
    static void Advance(TimeSpan span);
    // Frozen: Now() stands still at the moment of freezing. Unfreezing lets it run on from
    // where it stands.
    static void Freeze(bool frozen);
    static bool IsFrozen();
    // Back to the system clock, not frozen.
    static void Reset();
};

}  // namespace engine
