#include "economy/CSTimerManager.h"

#include <algorithm>

#include "economy/CSGameSettings.h"
#include "economy/CSTime.h"

void CSTimerManager::Awake() {
    if (!instance.Claim(this)) return;
    _timers.clear();
    if (CSGameSettings* settings = CSGameSettings::instance)
        for (const auto& [key, saved] : settings->data.timers) _timers[key] = std::make_shared<CSTimer>(saved);
    _add.clear();
    _remove.clear();
}

std::shared_ptr<CSTimer> CSTimerManager::CreateTimerHour(int hours, const std::string& key) {
    if (_timers.contains(key)) return nullptr;
    auto timer = std::make_shared<CSTimer>(CSTime::Now(), hours, key);
    AddTimer(timer);
    return timer;
}

std::shared_ptr<CSTimer> CSTimerManager::CreateTimerMinutes(double minutes, const std::string& key) {
    if (_timers.contains(key)) return nullptr;
    auto timer = std::make_shared<CSTimer>(CSTime::Now(), engine::TimeSpan::FromMinutes(minutes), key);
    AddTimer(timer);
    return timer;
}

void CSTimerManager::AddTimer(std::shared_ptr<CSTimer> timer) {
    if (timer) _add.push_back(std::move(timer));
}

void CSTimerManager::WhenLive(const std::shared_ptr<CSTimer>& timer, std::function<void()> action) {
    if (timer && action) _whenLive.emplace_back(timer, std::move(action));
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
    for (const auto& timer : add) {
        if (_timers.contains(timer->key)) continue;  // a second creation of a live key is dropped
        if (settings) settings->AddTimer(CSTimerData(timer->startDate, timer->time, timer->key));
        _timers[timer->key] = timer;
        for (auto it = _whenLive.begin(); it != _whenLive.end();) {
            if (it->first.lock() == timer) {
                auto action = std::move(it->second);
                it = _whenLive.erase(it);
                action();
            } else {
                ++it;
            }
        }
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
