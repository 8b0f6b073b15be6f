/*
 * Keeps a movable local clock in one of two forms: an offset added to the system clock while
 * running, or a fixed reading while frozen. The public methods lock one shared state, and Freeze
 * converts between the forms so the reading carries over. Only the form in use is kept current;
 * the other goes stale until the next switch.
 */
#include "platform/engine/DeviceClock.h"

#include <mutex>

namespace engine {
namespace {

struct ClockState {
    std::mutex mutex;
    TimeSpan offset;        // added to the system's local time while running
    bool frozen = false;
    DateTime frozenAt;      // the reading while frozen
};

ClockState& state() {
    static ClockState s;
    return s;
}

DateTime runningNow(const ClockState& s) {
    return DateTime::SpecifyKind(DateTime::SystemLocalNow() + s.offset, DateTimeKind::Local);
}

}  // namespace

DateTime DeviceClock::Now() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.frozen ? s.frozenAt : runningNow(s);
}

void DeviceClock::Set(DateTime local) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    local = DateTime::SpecifyKind(local, DateTimeKind::Local);
    if (s.frozen)
        s.frozenAt = local;
    else
        s.offset = local - DateTime::SystemLocalNow();
}

void DeviceClock::Advance(TimeSpan span) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.frozen) {
        s.frozenAt = s.frozenAt + span;
    } else {
        const TimeSpan offset = s.offset + span;
        (void)(DateTime::SystemLocalNow() + offset);  // throws before anything changes
        s.offset = offset;
    }
}

void DeviceClock::Freeze(bool frozen) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A repeated call must change nothing: freezing again would rebuild frozenAt from the old
    // offset and lose any Set or Advance made while frozen.
    if (frozen == s.frozen) return;
    // With a one-hour offset, freezing at 10:00 system time holds 11:00; unfreezing at 10:30
    // leaves an offset of 30 minutes.
    if (frozen)
        s.frozenAt = runningNow(s);
    else
        s.offset = s.frozenAt - DateTime::SystemLocalNow();
    s.frozen = frozen;
}

bool DeviceClock::IsFrozen() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.frozen;
}

void DeviceClock::Reset() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.offset = TimeSpan::Zero;
    s.frozen = false;
    s.frozenAt = DateTime();
}

}  // namespace engine
