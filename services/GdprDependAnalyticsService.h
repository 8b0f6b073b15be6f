#pragma once
// The base of analytics services that must not send anything before the player's analytics
// consent is known. Events are accepted at any time; they go out when consent allows and the
// service's own conditions hold, otherwise they wait in a bounded queue, drained once the
// answer has come. A refusal, now or later, drops the queue and stops sending at once.
// Sends are paced: at most one per frame and one per `minSendInterval` seconds (real time).
#include <deque>
#include <string>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "services/ConsentHub.h"
#include "services/SingletonMono.h"

template <typename T, typename T_params>
class GdprDependAnalyticsService : public SingletonMono<T> {
public:
    struct EventType {
        std::string name;
        T_params parameters;
    };

    bool _isLog = true;
    // True would send without waiting for consent: never the default.
    bool isIgnoreConsent = false;
    std::size_t maxQueue = 200;
    float minSendInterval = 0.2f;

    void LogEvent(const T_params& parameters) { LogEvent("", parameters); }
    void LogEvent(const std::string& name, const T_params& parameters) {
        Log("LogEvent: " + name);
        _LogEvent(EventType{name, parameters});
    }

    virtual void onConsentAnalytics(bool isAnalytics) {
        Log(std::string("onConsentAnalytics ") + (isAnalytics ? "True" : "False"));
        _isConsentSet = true;
        _isConsentAnalytics = isAnalytics;
        if (!_isConsentAllowed()) {
            // A refusal drops what waits, even mid-drain.
            if (!queue.empty()) Log("Consent refused: " + std::to_string(queue.size()) + " queued events dropped");
            queue.clear();
            return;
        }
        if (!isIgnoreConsent) {
            Log("Initialization...");
            OnInitialization();
        }
    }

    bool _isConsentAllowed() const { return isIgnoreConsent || (_isConsentSet && _isConsentAnalytics); }
    bool isConsentSet() const { return _isConsentSet; }
    std::size_t queued() const { return queue.size(); }

    void Start() override {
        if (isIgnoreConsent) {
            Log("Initialization...");
            OnInitialization();
        } else {
            ConsentHub::SubscribeAnalytics(this, [this](bool v) { onConsentAnalytics(v); });
        }
    }
    void OnDestroy() override {
        ConsentHub::Unsubscribe(this);
        SingletonMono<T>::OnDestroy();
    }

protected:
    virtual void OnInitialization() {}
    virtual bool CheckConditions() = 0;
    virtual void SendEvent(const std::string& name, const T_params& parameters) = 0;

    std::string _name;

    void Log(const std::string& msg) const {
        if (_isLog) engine::Debug::Log("Analytics [" + _name + "]: " + msg);
    }

private:
    bool MaySendNow() const {
        return _isConsentAllowed() && CheckConditionsConst() &&
               engine::Time::unscaledTimeAsDouble() - _lastSend >= static_cast<double>(minSendInterval);
    }
    bool CheckConditionsConst() const { return const_cast<GdprDependAnalyticsService*>(this)->CheckConditions(); }

    void Send(const EventType& ev) {
        Log("Send event: " + ev.name);
        _lastSend = engine::Time::unscaledTimeAsDouble();
        _sentFrame = engine::Time::frameCount();
        SendEvent(ev.name, ev.parameters);
    }

    void _LogEvent(EventType ev) {
        if (_isConsentSet && !_isConsentAllowed()) {
            Log("No consent: event dropped");
            return;
        }
        // Older events keep their place: a new one goes out at once only when none waits.
        if (queue.empty() && MaySendNow() && _sentFrame != engine::Time::frameCount()) {
            Send(ev);
            return;
        }
        Log("No consent or conditions not met! Add to queue.");
        if (queue.size() >= maxQueue) {
            Log("Queue full: the oldest event \"" + queue.front().name + "\" is dropped");
            queue.pop_front();
        }
        queue.push_back(std::move(ev));
        if (!_isQueueChecking) {
            Log("Waiting to send queue not started. Start waiting...");
            this->StartCoroutine(_SendingQueue());
        }
    }

    engine::Sequence _SendingQueue() {
        Log("Start waiting for send queue!");
        _isQueueChecking = true;
        while (!queue.empty()) {
            co_await engine::NextFrame();
            if (!_isConsentAllowed()) {
                if (_isConsentSet) {  // refused: nothing waits any more
                    queue.clear();
                    break;
                }
                continue;  // no answer yet
            }
            if (!MaySendNow() || _sentFrame == engine::Time::frameCount()) continue;
            EventType ev = std::move(queue.front());
            queue.pop_front();
            Send(ev);
        }
        _isQueueChecking = false;
        Log("Events queue sended OK!");
    }

    bool _isConsentSet = false;
    bool _isConsentAnalytics = false;
    bool _isQueueChecking = false;
    double _lastSend = -1e9;
    std::uint64_t _sentFrame = ~std::uint64_t{0};
    std::deque<EventType> queue;
};
