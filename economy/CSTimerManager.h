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
//
// Timers count by the reward clock (Now): the device clock, but never earlier than the latest
// device time the game has seen. That mark is kept in the stored settings ("prefs.json") and
// is never below a saved timer's start, so setting the clock back neither lengthens nor
// restarts a reward, and setting it forward pays once until real time catches up. A device
// clock too close to the last date the game can count is not taken: rewards then wait, and
// nothing that would start a timer pays.
class CSTimerManager : public engine::Component {
public:
    static inline engine::SingleInstance<CSTimerManager> instance;

    // The stored setting holding the latest device time seen, in ticks.
    static constexpr const char* kLatestKey = "latest_device_time";

    // The reward clock of the live manager; the device clock when there is none.
    static engine::DateTime Now();
    // Whether the device clock is one the timed rewards can count from: the longest timer a
    // record may hold must still end inside the dates the game can count.
    static bool ClockUsable();
    // What the player is told when a reward is refused for the clock (the app shows it as a
    // notice); the refusal is logged either way.
    static inline std::function<void(const std::string&)> tellPlayer;
    // Logs and tells the player that `reward` is not paid because of the device clock.
    static void RefuseForClock(const std::string& reward);

    // Raised when a queued timer becomes live, with the timer and its key.
    engine::Event<CSTimer&, const std::string&> TimerCreatedEvent;

    // A timer starting now (by the reward clock), queued for the next frame; null when a live
    // timer has this key, or when the device clock is not usable (logged).
    std::shared_ptr<CSTimer> CreateTimerHour(int hours, const std::string& key);
    std::shared_ptr<CSTimer> CreateTimerMinutes(double minutes, const std::string& key);
    void AddTimer(std::shared_ptr<CSTimer> timer);
    // Runs `action` once, in the frame `timer` becomes live, before TimerCreatedEvent; never
    // when the timer is dropped (its key was live already). What a timer's creation pays is
    // paid here, whether or not the screen that asked for it is still there: the record is
    // written once for the timer and what `action` saves together, so a crash keeps both or
    // neither.
    void WhenLive(const std::shared_ptr<CSTimer>& timer, std::function<void()> action);

    // Pays now, with `timer` (just created, not yet live) written into the saved record by the
    // same save, so that a crash keeps both or neither; the timer becomes live on the next
    // frame like any queued timer. For a reward paid at the tap.
    void SaveWith(const std::shared_ptr<CSTimer>& timer, const std::function<void()>& pay);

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

    // The reward clock: the device clock when usable and later than the mark (which it then
    // raises), else the mark.
    engine::DateTime RewardNow();

private:
    std::shared_ptr<CSTimer> Create(engine::TimeSpan span, const std::string& key);
    // Writes the mark to the stored settings when it moved since the last write.
    void SaveLatest();

    engine::DateTime _latest;
    std::int64_t _savedLatest = -1;
    std::map<std::string, std::shared_ptr<CSTimer>> _timers;
    std::vector<std::shared_ptr<CSTimer>> _add;
    std::vector<std::shared_ptr<CSTimer>> _remove;
    std::vector<std::pair<std::weak_ptr<CSTimer>, std::function<void()>>> _whenLive;
};
