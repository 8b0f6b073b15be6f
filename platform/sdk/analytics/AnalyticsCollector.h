#pragma once
// Sends analytics events to an HTTPS collector: one POST per event with the event's JSON as
// its body, one request at a time and in order. A failed send keeps the event and tries it
// again after a pause that doubles each time; after `maxAttempts` sends it is dropped with a
// log line. Switched off, it drops everything waiting at once and sends nothing more.
#include <cstdint>
#include <deque>
#include <string>

namespace analytics_sdk {

class AnalyticsCollector {
public:
    AnalyticsCollector();
    ~AnalyticsCollector();
    AnalyticsCollector(const AnalyticsCollector&) = delete;
    AnalyticsCollector& operator=(const AnalyticsCollector&) = delete;

    std::string url;                 // empty: no collector, events are not queued
    float timeoutSeconds = 10.0f;
    std::size_t maxQueue = 100;      // events waiting; past it the oldest is dropped
    int maxAttempts = 4;             // sends of one event before it is given up
    float firstRetrySeconds = 5.0f;  // real-time pause after the first failure

    // Queues one event (a JSON text) to be sent when its turn comes.
    void Send(std::string body);
    void SetEnabled(bool enabled);
    bool enabled() const { return enabled_; }

    std::size_t queued() const { return queue_.size(); }
    int sent() const { return sent_; }
    int dropped() const { return dropped_; }

private:
    struct Item {
        std::string body;
        int attempts = 0;
    };
    void Next();
    void Completed(bool ok, const std::string& error);
    void Clear();

    std::deque<Item> queue_;
    bool enabled_ = true;
    bool busy_ = false;  // a request is out, or a retry pause runs
    std::uint64_t generation_ = 0;  // bumped when the queue is dropped: late answers are ignored
    int sent_ = 0;
    int dropped_ = 0;
};

}  // namespace analytics_sdk
