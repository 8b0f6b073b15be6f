#pragma once
#include <string>

#include "platform/engine/DateTime.h"
#include "platform/storage/NrbfValue.h"

// A persisted countdown timer: when it started, its full length and its name ("present",
// "wheel", ...).
class CSTimerData {
public:
    CSTimerData(engine::DateTime startDate_, engine::TimeSpan time_, std::string key_)
        : startDate(startDate_), time(time_), key(std::move(key_)) {}

    engine::DateTime startDate;
    engine::TimeSpan time;
    std::string key;

    // The timer as the save stream holds it: a CSTimerData class whose time span is a
    // "System.TimeSpan" value with one Int64 member "_ticks".
    engine::nrbf::Object& ToNrbf(engine::nrbf::Graph& graph, const engine::nrbf::Object* keyString) const;
    // Accepts the time span as that class or as the format's TimeSpan primitive. Throws
    // engine::nrbf::Error when `object` is not a CSTimerData.
    static CSTimerData FromNrbf(const engine::nrbf::Object* object);

    bool operator==(const CSTimerData& other) const {
        return startDate.Ticks() == other.startDate.Ticks() &&
               startDate.Kind() == other.startDate.Kind() && time == other.time && key == other.key;
    }
};
