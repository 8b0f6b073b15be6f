#include "economy/CSScreenCover.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace {

struct CoverState {
    std::size_t count = 0;
    // Bumped by an engine reset: holds taken before it no longer count.
    unsigned generation = 1;
    bool hooked = false;
};

CoverState& S() {
    static CoverState s;
    if (!s.hooked) {
        s.hooked = true;
        engine::Engine::onReset().Subscribe(&s, [] {
            S().count = 0;
            ++S().generation;
        });
    }
    return s;
}

}  // namespace

void CSScreenCover::Hold::Set(bool value) {
    CoverState& s = S();
    if (held_ && generation_ != s.generation) held_ = false;  // taken before a reset
    if (value == held_) return;
    held_ = value;
    if (value) {
        generation_ = s.generation;
        ++s.count;
    } else if (s.count > 0) {
        --s.count;
    }
}

std::size_t CSScreenCover::count() { return S().count; }

bool CSScreenCover::covered() { return count() > 0 || engine::Time::timeScale() == 0.0f; }
