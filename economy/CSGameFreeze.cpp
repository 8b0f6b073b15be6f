/*
 * Stops or resumes game time, pausing sounds alongside when a sound manager exists.
 */
#include "economy/CSGameFreeze.h"

#include "economy/CSSoundManager.h"
#include "platform/engine/Time.h"

void CSGameFreeze::Changed(bool frozen) {
    engine::Time::set_timeScale(frozen ? 0.0f : 1.0f);
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->PauseAll(frozen);
}
