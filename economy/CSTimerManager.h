#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/CSTimer.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/SingleInstance.h"

// The registry of live timers by name, one per process (it survives scene changes). It
// starts from the saved timers, keeps the saved map equal to its live map, and ticks every
// running timer once per frame. Creation and removal wait for the next frame, so subscribers
// may create or destroy timers from inside their callbacks.
class CSTimerManager : public engine::Component {
public:
    static inline engine::SingleInstance<CSTimerManager> instance;

    // Raised when a queued timer becomes live, with the timer and its key.
    engine::Event<CSTimer&, const std::string&> TimerCreatedEvent;

    // A timer starting now, queued for the next frame; null when a live timer has this key.
    std::shared_ptr<CSTimer> CreateTimerHour(int hours, const std::string& key);
    std::shared_ptr<CSTimer> CreateTimerMinutes(double minutes, const std::string& key);
    void AddTimer(std::shared_ptr<CSTimer> timer);
    // Runs `action` once, in the frame `timer` becomes live, before TimerCreatedEvent; never
    // when the timer is dropped (its key was live already). What a timer's creation pays is
    // paid here, whether or not the screen that asked for it is still there.
    void WhenLive(const std::shared_ptr<CSTimer>& timer, std::function<void()> action);

    // The live timer with this key, or null (a timer queued this frame is not live yet).
    CSTimer* TimerForKey(const std::string& key) const;
    void DestroyTimerForKey(const std::string& key);
    void DestroyTimer(CSTimer* timer);
    bool SubsricbeToTimer(ICSTimer* sender, const std::string& key);
    void UnsubsricbeFromTimer(ICSTimer* sender, const std::string& key);

    std::shared_ptr<CSTimer> CreatePresentTimer(double minutes) { return CreateTimerMinutes(minutes, "present"); }
    std::shared_ptr<CSTimer> CreateWheelTimer(int hours) { return CreateTimerHour(hours, "wheel"); }
    void DestroyPresentTimer() { DestroyTimerForKey("present"); }
    void DestroyWheelTimer() { DestroyTimerForKey("wheel"); }
    CSTimer* GetPresentTimer() const { return TimerForKey("present"); }
    CSTimer* GetWheelTimer() const { return TimerForKey("wheel"); }
    bool SubsricbeToPresentTimer(ICSTimer* sender) { return SubsricbeToTimer(sender, "present"); }
    bool SubsricbeToWheelTimer(ICSTimer* sender) { return SubsricbeToTimer(sender, "wheel"); }
    void UnsubsricbeFromPresentTimer(ICSTimer* sender) { UnsubsricbeFromTimer(sender, "present"); }
    void UnsubsricbeFromWheelTimer(ICSTimer* sender) { UnsubsricbeFromTimer(sender, "wheel"); }

    // Becomes the instance and loads the saved timers (the saved record must be loaded).
    void Awake() override;
    // Pending additions, then removals, then a tick of every live timer.
    void Update() override;

private:
    std::map<std::string, std::shared_ptr<CSTimer>> _timers;
    std::vector<std::shared_ptr<CSTimer>> _add;
    std::vector<std::shared_ptr<CSTimer>> _remove;
    std::vector<std::pair<std::weak_ptr<CSTimer>, std::function<void()>>> _whenLive;
};
