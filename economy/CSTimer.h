#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/CSTimerData.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Ref.h"

class CSTimer;

// A timer callback: the timer and the seconds left (0 for a stop).
using TimerDelegate = std::function<void(CSTimer& timer, double seconds)>;

// A timer subscriber (the lobby's present spot and wheel button).
class ICSTimer {
public:
    virtual ~ICSTimer() = default;
    // Every tick while time remains, with the seconds left.
    virtual void TimerTick(CSTimer& timer, double seconds) = 0;
    // Once when the time is up, with 0.
    virtual void TimerStop(CSTimer& timer, double seconds) = 0;
};

class ICSUpdateable {
public:
    virtual ~ICSUpdateable() = default;
    virtual void Tick() = 0;
};

// A named countdown against the device clock (CSTime::Now): it keeps counting while nobody
// listens and while the game is closed. Ticks reach its subscribers only while `running`.
class CSTimer : public ICSUpdateable {
public:
    CSTimer(engine::DateTime startDate, engine::TimeSpan ts, std::string key);
    explicit CSTimer(const CSTimerData& data);
    CSTimer(engine::DateTime startDate, int hours, std::string key);

    engine::DateTime startDate;
    engine::DateTime endDate;
    engine::TimeSpan time;
    std::string key;
    // Elapsed fraction 0..1, updated on every tick.
    float percent = 0.0f;

    // Reports the time left to the tick subscribers, or the stop (once) when it is up.
    void Tick() override;

    // Adds the sender's TimerTick and TimerStop and starts the ticks; ignores null.
    void Subscribe(ICSTimer* sender);
    // Removes the sender; the ticks stop when no tick subscriber is left.
    void Unsubscribe(ICSTimer* sender);
    // Removes every tick subscriber and stops the ticks; stop subscribers stay.
    void UnsubscribeAll();

    // The clock timers count by; the device clock when unset. The timer manager sets its
    // reward clock here, so that setting the device clock back does not lengthen a timer.
    static inline engine::DateTime (*clock)() = nullptr;

    double TotalSeconds() const;
    // endDate - now, in seconds (negative once the end has passed).
    double DeltaNow() const;
    // Seconds left for the subscribers: DeltaNow, never more than the timer's length (the
    // clock set back before startDate would otherwise report more).
    double Remaining() const;

    bool running() const { return _running; }
    void set_running(bool value) {
        if (_running != value) _running = value;
    }

private:
    // One subscriber's callback. A subscriber that is a scene component is held weakly: once
    // it is destroyed its callback is never called.
    struct Subscriber {
        ICSTimer* sender;
        std::shared_ptr<engine::LifeToken> life;
        TimerDelegate call;
        bool alive() const { return !life || life->alive; }
    };
    void Prune();

    // The tick and the stop subscribers, in subscription order.
    std::vector<Subscriber> timerTickEvent;
    std::vector<Subscriber> timerStopEvent;
    double _totalSec = 0.0;
    bool _running = false;
};
