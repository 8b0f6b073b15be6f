#include "economy/CSGameFreeze.h"

#include "economy/CSSoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace {

struct FreezeState {
    std::size_t count = 0;
    // Bumped by an engine reset: holds taken before it no longer count.
    unsigned generation = 1;
    bool hooked = false;
};

FreezeState& S() {
    static FreezeState s;
    if (!s.hooked) {
        s.hooked = true;
        engine::Engine::onReset().Subscribe(&s, [] {
            S().count = 0;
            ++S().generation;
        });
    }
    return s;
}

void Apply(bool frozen) {
    engine::Time::set_timeScale(frozen ? 0.0f : 1.0f);
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->PauseAll(frozen);
}

}  // namespace

void CSGameFreeze::Hold::Set(bool value) {
    FreezeState& s = S();
    if (held_ && generation_ != s.generation) held_ = false;  // taken before a reset
    if (value == held_) return;
    held_ = value;
    if (value) {
        generation_ = s.generation;
        if (++s.count == 1) Apply(true);
    } else if (s.count > 0 && --s.count == 0) {
        Apply(false);
    }
}

std::size_t CSGameFreeze::count() { return S().count; }
