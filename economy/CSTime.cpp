/*
 * Reads the device clock anew on each call and keeps nothing.
 */
#include "economy/CSTime.h"

#include "platform/engine/DeviceClock.h"

engine::DateTime CSTime::Now() {
    return engine::DeviceClock::Now();
}
