#include "economy/CSTimerManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "economy/CSGameSettings.h"
#include "economy/CSTime.h"
#include "platform/engine/Log.h"
#include "platform/storage/Prefs.h"

namespace {

std::string Iso(engine::DateTime t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(),
                  t.Second());
    return buf;
}

// The stored mark in ticks, or -1 when there is none or it is not a date the game can count.
std::int64_t StoredLatest() {
    const std::string text = engine::Prefs::GetString(CSTimerManager::kLatestKey);
    std::int64_t ticks = -1;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return -1;
    if (ticks < 0 || ticks > engine::DateTime::MaxTicks - CSTimerData::kLongest.Ticks()) return -1;
    return ticks;
}

}  // namespace

engine::DateTime CSTimerManager::Now() {
    if (CSTimerManager* manager = instance) return manager->RewardNow();
    return CSTime::Now();
}

bool CSTimerManager::ClockUsable() {
    return CSTime::Now().Ticks() <= engine::DateTime::MaxTicks - CSTimerData::kLongest.Ticks();
}

void CSTimerManager::RefuseForClock(const std::string& reward) {
    engine::Debug::LogWarning(reward + " not paid: the device clock (" + Iso(CSTime::Now()) +
                              ") is past the last date the game can count to");
    if (tellPlayer) tellPlayer("The clock is set too far ahead: set it right to collect this reward.");
}

engine::DateTime CSTimerManager::RewardNow() {
    const engine::DateTime now = CSTime::Now();
    if (ClockUsable() && now.Ticks() > _latest.Ticks()) _latest = engine::DateTime(now.Ticks(), engine::DateTimeKind::Local);
    return _latest;
}

void CSTimerManager::SaveLatest() {
    RewardNow();
    if (_latest.Ticks() == _savedLatest) return;
    engine::Prefs::SetString(kLatestKey, std::to_string(_latest.Ticks()));
    _savedLatest = _latest.Ticks();
}

void CSTimerManager::Awake() {
    if (!instance.Claim(this)) return;
    CSTimer::clock = &CSTimerManager::Now;
    _timers.clear();
    // The mark: the stored one, raised to every saved timer's start (a crash may have saved
    // a timer and not the mark), then to the clock.
    _savedLatest = StoredLatest();
    _latest = engine::DateTime(std::max<std::int64_t>(_savedLatest, 0), engine::DateTimeKind::Local);
    if (CSGameSettings* settings = CSGameSettings::instance)
        for (const auto& [key, saved] : settings->data.timers) {
            _timers[key] = std::make_shared<CSTimer>(saved);
            if (saved.startDate.Ticks() > _latest.Ticks()) _latest = engine::DateTime(saved.startDate.Ticks(), engine::DateTimeKind::Local);
        }
    RewardNow();  // and the clock; written with the next timer saved or removed
    _add.clear();
    _remove.clear();
}

std::shared_ptr<CSTimer> CSTimerManager::Create(engine::TimeSpan span, const std::string& key) {
    if (_timers.contains(key)) return nullptr;
    if (!ClockUsable()) {
        engine::Debug::LogWarning("no \"" + key + "\" timer started: the device clock (" + Iso(CSTime::Now()) +
                                  ") is past the last date the game can count to");
        return nullptr;
    }
    const CSTimerData data(RewardNow(), span, key);
    if (const std::string why = data.Problem(); !why.empty()) {
        engine::Debug::LogWarning("no \"" + key + "\" timer started: " + why);
        return nullptr;
    }
    auto timer = std::make_shared<CSTimer>(data);
    AddTimer(timer);
    return timer;
}

std::shared_ptr<CSTimer> CSTimerManager::CreateTimerHour(int hours, const std::string& key) {
    return Create(engine::TimeSpan(static_cast<std::int64_t>(hours) * engine::TimeSpan::TicksPerHour), key);
}

std::shared_ptr<CSTimer> CSTimerManager::CreateTimerMinutes(double minutes, const std::string& key) {
    // Refused by Create when out of the range a timer may have (a NaN reads as no length).
    const double ticks = minutes * static_cast<double>(engine::TimeSpan::TicksPerMinute);
    const double bound = static_cast<double>(CSTimerData::kLongest.Ticks()) * 2.0;
    const double clamped = ticks > bound ? bound : ticks < -bound ? -bound : ticks == ticks ? ticks : 0.0;
    return Create(engine::TimeSpan(static_cast<std::int64_t>(clamped)), key);
}

void CSTimerManager::AddTimer(std::shared_ptr<CSTimer> timer) {
    if (timer) _add.push_back(std::move(timer));
}

void CSTimerManager::WhenLive(const std::shared_ptr<CSTimer>& timer, std::function<void()> action) {
    if (timer && action) _whenLive.emplace_back(timer, std::move(action));
}

void CSTimerManager::SaveWith(const std::shared_ptr<CSTimer>& timer, const std::function<void()>& pay) {
    if (!timer) return;
    SaveLatest();
    CSGameSettings* settings = CSGameSettings::instance;
    if (settings) settings->AddTimer(CSTimerData(timer->startDate, timer->time, timer->key), pay);
    else if (pay) pay();
}

CSTimer* CSTimerManager::TimerForKey(const std::string& key) const {
    const auto it = _timers.find(key);
    return it == _timers.end() ? nullptr : it->second.get();
}

void CSTimerManager::DestroyTimerForKey(const std::string& key) {
    const auto it = _timers.find(key);
    if (it != _timers.end()) _remove.push_back(it->second);
}

void CSTimerManager::DestroyTimer(CSTimer* timer) {
    if (!timer) return;
    for (const auto& [key, live] : _timers)
        if (live.get() == timer) {
            _remove.push_back(live);
            return;
        }
}

bool CSTimerManager::SubsricbeToTimer(ICSTimer* sender, const std::string& key) {
    CSTimer* timer = TimerForKey(key);
    if (!timer) return false;
    timer->Subscribe(sender);
    return true;
}

void CSTimerManager::UnsubsricbeFromTimer(ICSTimer* sender, const std::string& key) {
    if (CSTimer* timer = TimerForKey(key)) timer->Unsubscribe(sender);
}

void CSTimerManager::Update() {
    CSGameSettings* settings = CSGameSettings::instance;
    // Swapped out first: a callback below may queue more for the next frame.
    const auto add = std::exchange(_add, {});
    // The mark goes to disk before any timer is saved or removed: a removal without it would
    // let the clock set back find the reward ready again.
    if (!add.empty() || !_remove.empty()) SaveLatest();
    for (const auto& timer : add) {
        if (_timers.contains(timer->key)) continue;  // a second creation of a live key is dropped
        _timers[timer->key] = timer;
        // What the timer's creation pays goes into the same write as the timer.
        auto pay = [this, &timer] {
            for (auto it = _whenLive.begin(); it != _whenLive.end();) {
                if (it->first.lock() == timer) {
                    auto action = std::move(it->second);
                    it = _whenLive.erase(it);
                    action();
                } else {
                    ++it;
                }
            }
        };
        const CSTimerData saved(timer->startDate, timer->time, timer->key);
        const auto entry = settings ? settings->data.timers.find(timer->key) : CSGameData::Timers::iterator();
        if (settings && (entry == settings->data.timers.end() || !(entry->second == saved)))
            settings->AddTimer(saved, pay);
        else
            pay();  // already saved with its payment (SaveWith)
        if (TimerCreatedEvent.HasSubscribers()) TimerCreatedEvent.Invoke(*timer, timer->key);
    }
    // Actions of the timers just dropped, or of timers nobody holds any more, go with them.
    std::erase_if(_whenLive, [&add](const auto& entry) {
        const auto timer = entry.first.lock();
        return !timer || std::find(add.begin(), add.end(), timer) != add.end();
    });

    const auto remove = std::exchange(_remove, {});
    for (const auto& timer : remove) {
        const auto it = _timers.find(timer->key);
        if (it == _timers.end() || it->second != timer) continue;
        _timers.erase(it);
        if (settings) settings->RemoveTimer(timer->key);
    }

    if (_timers.empty()) return;
    // A copy: the map must not change under the ticks (it cannot now, but a subscriber's
    // callback holding the only other reference must not free its timer mid-tick either).
    std::vector<std::shared_ptr<CSTimer>> live;
    for (const auto& [key, timer] : _timers) live.push_back(timer);
    for (const auto& timer : live) timer->Tick();
}
