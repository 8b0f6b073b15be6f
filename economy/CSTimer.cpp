/*
 * Counts down from a start date to an end date and reports to subscribers. Tick works out the time
 * left from the clock instead of adding up frame times, so skipped ticks lose nothing. Subscribe
 * fills two lists in step and switches the ticks on; the tick that finds no time left calls the
 * stop list and switches them off.
 */
#include "economy/CSTimer.h"

#include <algorithm>

#include "economy/CSTime.h"

CSTimer::CSTimer(engine::DateTime startDate_, engine::TimeSpan ts, std::string key_)
    : startDate(startDate_), endDate(startDate_ + ts), time(ts), key(std::move(key_)) {
    _totalSec = (endDate - startDate).TotalSeconds();
}

CSTimer::CSTimer(const CSTimerData& data) : CSTimer(data.startDate, data.time, data.key) {}

CSTimer::CSTimer(engine::DateTime startDate_, int hours, std::string key_)
    : CSTimer(startDate_, engine::TimeSpan(hours, 0, 0), std::move(key_)) {}

double CSTimer::TotalSeconds() const { return (endDate - startDate).TotalSeconds(); }

double CSTimer::DeltaNow() const { return (endDate - (clock ? clock() : CSTime::Now())).TotalSeconds(); }

// Only the upper side is capped: for a 60 s timer a DeltaNow of 90 gives 60, while -5 stays -5,
// which Tick takes as the end.
double CSTimer::Remaining() const { return std::min(DeltaNow(), std::max(_totalSec, 0.0)); }

void CSTimer::Prune() {
    std::erase_if(timerTickEvent, [](const Subscriber& s) { return !s.alive(); });
    std::erase_if(timerStopEvent, [](const Subscriber& s) { return !s.alive(); });
}

void CSTimer::Tick() {
    if (!_running) return;
    Prune();
    // Read once, so that percent, the end test and the callbacks agree. With 15 of 60 s left,
    // percent is 1 - 15/60 = 0.75.
    const double remaining = Remaining();
    // A timer of no length is over at once; it never divides by its zero length.
    percent = _totalSec > 0.0 ? std::clamp(static_cast<float>(1.0 - remaining / _totalSec), 0.0f, 1.0f) : 1.0f;
    if (remaining <= 0.0) {
        // Copies: a subscriber may unsubscribe or subscribe from inside its callback.
        const std::vector<Subscriber> stop = timerStopEvent;
        for (const Subscriber& s : stop)
            if (s.alive()) s.call(*this, 0.0);
        UnsubscribeAll();
        return;
    }
    // The copy may still hold a sender that an earlier callback of this loop unsubscribed, so the
    // live list is searched again before each call.
    const std::vector<Subscriber> tick = timerTickEvent;
    auto stillSubscribed = [this](const Subscriber& s) {
        return std::any_of(timerTickEvent.begin(), timerTickEvent.end(),
                           [&s](const Subscriber& t) { return t.sender == s.sender; });
    };
    for (const Subscriber& s : tick)
        if (s.alive() && stillSubscribed(s)) s.call(*this, remaining);
}

void CSTimer::Subscribe(ICSTimer* sender) {
    if (!sender) return;
    const auto* life = dynamic_cast<const engine::Lifetime*>(sender);
    // A sender that is not an engine::Lifetime gets a null token and counts as alive forever, so
    // it must unsubscribe before it is destroyed.
    const auto token = life ? life->lifeToken() : nullptr;
    timerTickEvent.push_back({sender, token, [sender](CSTimer& t, double s) { sender->TimerTick(t, s); }});
    timerStopEvent.push_back({sender, token, [sender](CSTimer& t, double s) { sender->TimerStop(t, s); }});
    set_running(true);
}

void CSTimer::Unsubscribe(ICSTimer* sender) {
    if (!timerTickEvent.empty()) {
        auto same = [sender](const Subscriber& s) { return s.sender == sender; };
        std::erase_if(timerTickEvent, same);
        std::erase_if(timerStopEvent, same);
    }
    // Destroyed subscribers go first, or they would keep the timer running with nobody to call.
    Prune();
    if (timerTickEvent.empty()) set_running(false);
}

void CSTimer::UnsubscribeAll() {
    timerTickEvent.clear();
    set_running(false);
}
