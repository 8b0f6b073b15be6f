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
    // engine::nrbf::Error when `object` is not a CSTimerData, and Unusable (one of those) for
    // a well-formed timer that cannot run (see Problem).
    static CSTimerData FromNrbf(const engine::nrbf::Object* object);

    // The longest timer a record may hold. The game's own last a day at most; a longer one
    // comes from a damaged or edited file, and would keep a reward away for good.
    static constexpr engine::TimeSpan kLongest{3653 * engine::TimeSpan::TicksPerDay};  // ten years
    // Why this timer cannot run, or "" when it can: its length must be 0 to kLongest, and its
    // start and end dates inside the dates the game can count.
    std::string Problem() const;

    // A timer entry that is well formed but cannot run. The reader drops such an entry and
    // keeps the rest of the record.
    class Unusable : public engine::nrbf::Error {
    public:
        using engine::nrbf::Error::Error;
    };

    bool operator==(const CSTimerData& other) const {
        return startDate.Ticks() == other.startDate.Ticks() &&
               startDate.Kind() == other.startDate.Kind() && time == other.time && key == other.key;
    }
};
