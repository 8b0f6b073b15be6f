#pragma once
// The browser build's library has coroutines under std::experimental only.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine { namespace coro = std; }
#else
#include <experimental/coroutine>
namespace engine { namespace coro = std::experimental; }
#endif
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

// What a suspended sequence waits for before it goes on.
struct Wait {
    enum class Kind { None, NextFrame, GameTime, RealTime, Until, Child };
    Kind kind = Kind::None;
    double until = 0.0;               // GameTime / RealTime: the clock value to reach
    std::uint64_t frame = 0;          // frame in which the sequence suspended
    std::function<bool()> condition;  // Until
};

// A timed step sequence, written as a C++20 coroutine and hosted by a component:
//
//   engine::Sequence CSFoo::Show() {
//       co_await engine::WaitForSeconds(1.5f);   // game time (stops while the time scale is 0)
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([this] { return ready; });
//       co_await Other();                          // runs another sequence to its end
//   }
//   StartCoroutine(Show());
//
// It runs synchronously up to its first wait, then resumes once per frame when the wait
// is over, after the frame's updates. It stops when its host is destroyed or deactivated.
class Sequence {
public:
    struct promise_type {
        Wait wait;
        coro::coroutine_handle<promise_type> child;  // a nested sequence to run first
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a sequence from another runs it as a nested step.
    bool await_ready() const noexcept { return !handle_; }
    template <typename P>
    void await_suspend(coro::coroutine_handle<P> parent) {
        parent.promise().child = release();
        parent.promise().wait = Wait{Wait::Kind::Child, 0.0, 0, {}};
    }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// Awaitables. Each one records its wait in the sequence and suspends.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
struct NextFrame : WaitBase {
    void await_suspend(Sequence::Handle h) const;
};
struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Sequence::Handle h) const;
};
struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Sequence::Handle h) const;
};
struct WaitUntil : WaitBase {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    void await_suspend(Sequence::Handle h) const;
};
struct WaitWhile : WaitBase {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    void await_suspend(Sequence::Handle h) const;
};

using CoroutineId = std::uint64_t;

// The scheduler behind Component::StartCoroutine.
class SequenceScheduler {
public:
    static CoroutineId Start(Component* host, Sequence sequence);
    static void Stop(Component* host, CoroutineId id);
    static void StopAllFor(Component* host);
    static bool IsRunning(CoroutineId id);
    static std::size_t Count();

    // Engine frame hook: resumes every sequence whose wait is over.
    static void ResumeDue();
    static void Clear();
};

}  // namespace engine
