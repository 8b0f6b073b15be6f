#pragma once
#include "platform/engine/DateTime.h"

// The game's clock: the device's local date and time (kind Local). Every saved date and
// every timer reads it, so moving the device clock moves install days and timers with it.
class CSTime {
public:
    static engine::DateTime Now();
};
