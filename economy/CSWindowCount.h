#pragma once
#include <cstddef>

#include "platform/engine/Engine.h"

// A count of open windows, each holding its share through its own Hold member, so one window
// closing never gives back another's share and a window destroyed while holding lets go. An
// engine reset forgets every share taken before it. `Owner::Changed(bool any)` runs when the
// count rises from 0 or falls back to 0.
template <class Owner>
class CSWindowCount {
public:
    class Hold {
    public:
        Hold() = default;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { Set(false); }
        bool held() const { return held_; }
        // Takes (true) or gives back (false) this window's share; repeats change nothing.
        void Set(bool value) {
            State& s = S();
            if (held_ && generation_ != s.generation) held_ = false;  // taken before a reset
            if (value == held_) return;
            held_ = value;
            if (value) {
                generation_ = s.generation;
                if (++s.count == 1) Owner::Changed(true);
            } else if (s.count > 0 && --s.count == 0) {
                Owner::Changed(false);
            }
        }

    private:
        bool held_ = false;
        unsigned generation_ = 0;
    };

    // Windows holding a share now.
    static std::size_t count() { return S().count; }

private:
    struct State {
        std::size_t count = 0;
        unsigned generation = 1;  // bumped by an engine reset
        bool hooked = false;
    };

    static State& S() {
        static State s;
        if (!s.hooked) {
            s.hooked = true;
            engine::Engine::onReset().Subscribe(&s, [] {
                S().count = 0;
                ++S().generation;
            });
        }
        return s;
    }
};
