/*
 * Keeps one shared stats receiver behind a pointer that starts at, and on null returns to, a
 * do-nothing object, so stats() needs no null check.
 */
#include "minigames/CSAlertServices.h"

#include <utility>

namespace {

class NoStats final : public ICSAlertStats {
public:
    void SubmitScore(std::int32_t /*score*/, bool /*newRecord*/) override {}
};

NoStats noStats;
ICSAlertStats* currentStats = &noStats;

}  // namespace

ICSAlertStats& CSAlertServices::stats() { return *currentStats; }
void CSAlertServices::SetStats(ICSAlertStats* stats) { currentStats = stats ? stats : &noStats; }
