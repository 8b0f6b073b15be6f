/*
 * Runs sequences from a list of entries, each holding a stack of coroutine handles with the
 * innermost on top. An await stores a Wait in the promise and suspends; Run resumes the top handle
 * once Ready accepts that wait, pushes awaited children and pops finished ones. Start runs an
 * entry to its first wait, and ResumeDue carries it on frame by frame. Stopping a running entry
 * just marks it, and Run destroys its frames once it has control back.
 */
#include "platform/engine/Coroutine.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {

constexpr double kTimeSlack = Time::kClockSlack;  // see Time.h

struct Entry {
    CoroutineId id = 0;
    Component* host = nullptr;
    Ref<Component> hostRef;
    std::vector<Sequence::Handle> stack;  // the running sequence and the nested ones it awaits
    bool stopped = false;
    bool running = false;

    // Innermost first, so a nested sequence's locals go before those of the parent awaiting it.
    void DestroyFrames() {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
        stack.clear();
    }
};

struct Scheduler {
    // Held by pointer so an Entry keeps its address when a running sequence starts another and the
    // vector grows.
    std::vector<std::unique_ptr<Entry>> entries;
    CoroutineId lastId = 0;
};

Scheduler& S() {
    static Scheduler s;
    return s;
}

// The frame test makes each timed or conditional wait last at least one frame, even
// WaitForSeconds(0).
bool Ready(const Wait& w) {
    const auto frame = Time::frameCount();
    switch (w.kind) {
        case Wait::Kind::None: return true;
        case Wait::Kind::NextFrame: return frame > w.frame;
        case Wait::Kind::GameTime: return frame > w.frame && Time::timeAsDouble() + kTimeSlack >= w.until;
        case Wait::Kind::RealTime:
            return frame > w.frame && Time::unscaledTimeAsDouble() + kTimeSlack >= w.until;
        case Wait::Kind::Until: return frame > w.frame && w.condition && w.condition();
        case Wait::Kind::Child: return false;
    }
    return false;
}

void Run(Entry& e) {
    e.running = true;
    while (!e.stopped && !e.stack.empty()) {
        Sequence::Handle h = e.stack.back();
        auto& p = h.promise();
        if (!Ready(p.wait)) break;
        // Cleared before resuming, so that afterwards p.wait shows just what the resumed code
        // asked for.
        p.wait = Wait{};
        h.resume();
        // The resumed code may have stopped its own entry.
        if (e.stopped) break;
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& ex) {
                Debug::LogError(std::string("Sequence stopped by an exception: ") + ex.what());
            } catch (...) {
                Debug::LogError("Sequence stopped by an unknown exception");
            }
            // An error in a nested sequence ends the whole entry; the parent cannot catch it.
            e.stopped = true;
            break;
        }
        if (h.done()) {
            // The promise p lives in this frame and must not be touched after this.
            h.destroy();
            e.stack.pop_back();
            if (!e.stack.empty()) e.stack.back().promise().wait = Wait{};  // the parent goes on now
            continue;
        }
        if (p.wait.kind == Wait::Kind::Child) {
            e.stack.push_back(std::exchange(p.child, {}));
            continue;
        }
        break;
    }
    e.running = false;
    // Now that no code of this entry is on the call stack, its frames can be destroyed.
    if (e.stopped || e.stack.empty()) {
        e.stopped = true;
        e.DestroyFrames();
    }
}

void Suspend(Sequence::Handle h, Wait w) {
    w.frame = Time::frameCount();
    h.promise().wait = std::move(w);
}

}  // namespace

void NextFrame::await_suspend(Sequence::Handle h) const { Suspend(h, Wait{Wait::Kind::NextFrame, 0.0, 0, {}}); }
void WaitForSeconds::await_suspend(Sequence::Handle h) const {
    Suspend(h, Wait{Wait::Kind::GameTime, Time::timeAsDouble() + seconds, 0, {}});
}
void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) const {
    Suspend(h, Wait{Wait::Kind::RealTime, Time::unscaledTimeAsDouble() + seconds, 0, {}});
}
void WaitUntil::await_suspend(Sequence::Handle h) const { Suspend(h, Wait{Wait::Kind::Until, 0.0, 0, condition}); }
void WaitWhile::await_suspend(Sequence::Handle h) const {
    auto c = condition;
    Suspend(h, Wait{Wait::Kind::Until, 0.0, 0, [c] { return !c(); }});
}

CoroutineId SequenceScheduler::Start(Component* host, Sequence sequence) {
    if (!sequence) return 0;
    auto& s = S();
    auto entry = std::make_unique<Entry>();
    entry->id = ++s.lastId;
    entry->host = host;
    entry->hostRef = host;
    entry->stack.push_back(sequence.release());
    Entry* raw = entry.get();
    s.entries.push_back(std::move(entry));
    Run(*raw);  // runs at once up to the first wait
    // Ids start at 1, so 0 can stand for a sequence that ended before its first wait.
    return raw->stopped ? 0 : raw->id;
}

void SequenceScheduler::Stop(Component* host, CoroutineId id) {
    for (auto& e : S().entries)
        if (e->id == id && e->host == host && !e->stopped) {
            e->stopped = true;
            // Destroying the frames of a running entry would pull them from under the code making
            // this call.
            if (!e->running) e->DestroyFrames();
        }
}

void SequenceScheduler::StopAllFor(Component* host) {
    for (auto& e : S().entries)
        if (e->host == host && !e->stopped) {
            e->stopped = true;
            if (!e->running) e->DestroyFrames();
        }
}

bool SequenceScheduler::IsRunning(CoroutineId id) {
    for (auto& e : S().entries)
        if (e->id == id) return !e->stopped;
    return false;
}

std::size_t SequenceScheduler::Count() {
    std::size_t n = 0;
    for (auto& e : S().entries) n += e->stopped ? 0 : 1;
    return n;
}

void SequenceScheduler::ResumeDue() {
    auto& entries = S().entries;
    // Indexed because resumed sequences may append entries. Those are reached in this pass too,
    // but their waits began in this frame and are not yet over.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = *entries[i];
        if (e.stopped) continue;
        if (!e.hostRef) {
            e.stopped = true;
            e.DestroyFrames();
            continue;
        }
        Run(e);
    }
    // A running entry stays, since a Run further up the call stack still uses it.
    std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->running; });
}

void SequenceScheduler::Clear() {
    auto& entries = S().entries;
    for (auto& e : entries) {
        e->stopped = true;
        if (!e->running) e->DestroyFrames();
    }
    std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return !e->running; });
}

}  // namespace engine
