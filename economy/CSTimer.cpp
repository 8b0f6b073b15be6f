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

double CSTimer::DeltaNow() const { return (endDate - CSTime::Now()).TotalSeconds(); }

double CSTimer::Remaining() const { return std::min(DeltaNow(), std::max(_totalSec, 0.0)); }

void CSTimer::Prune() {
    std::erase_if(_tick, [](const Subscriber& s) { return !s.alive(); });
    std::erase_if(_stop, [](const Subscriber& s) { return !s.alive(); });
}

void CSTimer::Tick() {
    if (!_running) return;
    Prune();
    const double remaining = Remaining();
    // A timer of no length is over at once; it never divides by its zero length.
    percent = _totalSec > 0.0 ? std::clamp(static_cast<float>(1.0 - remaining / _totalSec), 0.0f, 1.0f) : 1.0f;
    if (remaining <= 0.0) {
        // Copies: a subscriber may unsubscribe or subscribe from inside its callback.
        const std::vector<Subscriber> stop = _stop;
        for (const Subscriber& s : stop)
            if (s.alive()) s.sender->TimerStop(*this, 0.0);
        UnsubscribeAll();
        return;
    }
    const std::vector<Subscriber> tick = _tick;
    for (const Subscriber& s : tick)
        if (s.alive() && std::any_of(_tick.begin(), _tick.end(), [&](const Subscriber& t) { return t.sender == s.sender; }))
            s.sender->TimerTick(*this, remaining);
}

void CSTimer::Subscribe(ICSTimer* sender) {
    if (!sender) return;
    const auto* life = dynamic_cast<const engine::Lifetime*>(sender);
    const Subscriber s{sender, life ? life->lifeToken() : nullptr};
    _tick.push_back(s);
    _stop.push_back(s);
    set_running(true);
}

void CSTimer::Unsubscribe(ICSTimer* sender) {
    if (!_tick.empty()) {
        auto same = [sender](const Subscriber& s) { return s.sender == sender; };
        std::erase_if(_tick, same);
        std::erase_if(_stop, same);
    }
    Prune();
    if (_tick.empty()) set_running(false);
}

void CSTimer::UnsubscribeAll() {
    _tick.clear();
    set_running(false);
}
