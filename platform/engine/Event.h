#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A multicast event. Handlers are kept in subscription order; a handler may subscribe or
// unsubscribe (itself or others) while the event is being invoked: removed handlers are not
// called any more, added ones are called from the next invocation on.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    // Subscribes a handler; `owner` identifies the subscriber for Unsubscribe(owner).
    Id Subscribe(const void* owner, Handler handler) {
        const Id id = ++lastId_;
        entries_.push_back({id, owner, std::move(handler)});
        return id;
    }
    Id Subscribe(Handler handler) { return Subscribe(nullptr, std::move(handler)); }

    // Removes every handler of this subscriber.
    void Unsubscribe(const void* owner) {
        for (auto& e : entries_)
            if (e.owner == owner && owner != nullptr) e.handler = nullptr;
        Compact();
    }
    void UnsubscribeId(Id id) {
        for (auto& e : entries_)
            if (e.id == id) e.handler = nullptr;
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) e.handler = nullptr;
        Compact();
    }

    bool HasSubscribers() const {
        for (const auto& e : entries_)
            if (e.handler) return true;
        return false;
    }

    void Invoke(Args... args) {
        ++invoking_;
        const Id last = lastId_;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id > last || !entries_[i].handler) continue;
            Handler h = entries_[i].handler;  // the handler may unsubscribe itself
            h(args...);
        }
        --invoking_;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        Id id;
        const void* owner;
        Handler handler;
    };
    void Compact() {
        if (invoking_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
    }

    std::vector<Entry> entries_;
    Id lastId_ = 0;
    int invoking_ = 0;
};

}  // namespace engine
