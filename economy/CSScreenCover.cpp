/*
 * Counts the reels as covered while a hold is taken or time stands still.
 */
#include "economy/CSScreenCover.h"

#include "platform/engine/Time.h"

bool CSScreenCover::covered() { return count() > 0 || engine::Time::timeScale() == 0.0f; }
