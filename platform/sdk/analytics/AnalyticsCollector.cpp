/*
 * Works through a queue whose head is the event being sent: Send appends and starts Next when
 * idle, Next posts the head, and Completed removes it or schedules a retry before Next runs again.
 * The head stays queued while its request is out or its pause runs, so a busy collector has a
 * non-empty queue. Clearing the queue changes the generation, which makes callbacks from earlier
 * requests and pauses do nothing.
 */
#include "platform/sdk/analytics/AnalyticsCollector.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "platform/net/Http.h"

namespace analytics_sdk {
namespace {

void Log(const std::string& line) { engine::Debug::Log("Analytics collector: " + line); }

}  // namespace

AnalyticsCollector::AnalyticsCollector() {
    // A fresh world has no frames for an older request or pause to finish in.
    engine::Engine::onReset().Subscribe(this, [this] { Clear(); });
}

AnalyticsCollector::~AnalyticsCollector() { engine::Engine::onReset().Unsubscribe(this); }

// The new generation matters as much as the empty queue: without it, a late answer would be
// applied to whichever event is at the head by then.
void AnalyticsCollector::Clear() {
    queue_.clear();
    busy_ = false;
    ++generation_;
}

void AnalyticsCollector::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // With an empty queue no request or pause is outstanding, so there is nothing to cancel.
    if (enabled || queue_.empty()) return;
    Log(std::to_string(queue_.size()) + " waiting events dropped: collection is off");
    dropped_ += static_cast<int>(queue_.size());
    Clear();
}

void AnalyticsCollector::Send(std::string body) {
    if (url.empty() || !enabled_) return;
    if (queue_.size() >= maxQueue) {
        ++dropped_;
        // The head may be on its way: the oldest event behind it goes, or this one if none is.
        if (busy_ && queue_.size() == 1) {
            Log("queue full: the new event is dropped");
            return;
        }
        Log("queue full: the oldest waiting event is dropped");
        // While busy the head must stay in place, because Completed treats the front item as the
        // one just sent.
        queue_.erase(busy_ ? queue_.begin() + 1 : queue_.begin());
    }
    queue_.push_back({std::move(body)});
    if (!busy_) Next();
}

void AnalyticsCollector::Next() {
    if (queue_.empty() || !enabled_) return;
    busy_ = true;
    net::RequestOptions o;
    o.timeoutSeconds = timeoutSeconds;
    const std::uint64_t generation = generation_;
    net::Http::Post(url, queue_.front().body, "application/json", [this, generation](const net::Response& r) {
        if (generation == generation_) Completed(r.ok, r.error);
    }, o);
}

void AnalyticsCollector::Completed(bool ok, const std::string& error) {
    busy_ = false;
    if (queue_.empty()) return;
    if (ok) {
        ++sent_;
        queue_.pop_front();
        Next();
        return;
    }
    Item& head = queue_.front();
    // With the default of 4, failures one to three lead to a retry and the fourth drops the event.
    if (++head.attempts >= maxAttempts) {
        Log("an event is dropped after " + std::to_string(head.attempts) + " failed sends (" + error + ")");
        ++dropped_;
        queue_.pop_front();
        Next();
        return;
    }
    // With the default of 5 seconds, the pauses are 5, 10 and 20.
    const float pause = firstRetrySeconds * std::pow(2.0f, static_cast<float>(head.attempts - 1));
    engine::Debug::LogWarning("Analytics collector: send failed (" + error + "); trying again in " +
                              std::to_string(static_cast<int>(pause)) + " s");
    // Staying busy through the pause makes Send only queue new events, instead of posting the head
    // early.
    busy_ = true;
    const std::uint64_t generation = generation_;
    engine::Tweens::delayedCall(nullptr, pause, [this, generation] {
        if (generation != generation_) return;
        busy_ = false;
        Next();
    }).setIgnoreTimeScale();
}

}  // namespace analytics_sdk
