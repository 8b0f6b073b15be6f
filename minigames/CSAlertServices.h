#pragma once
#include <cstdint>
#include <functional>
#include <string>

// What the alerts report to the stats server: the player's level. The local default sends nothing.
class ICSAlertStats {
public:
    virtual ~ICSAlertStats() = default;
    virtual void SubmitScore(std::int32_t score, bool newRecord) = 0;
};

// The services the alerts use; the stats sender installs itself here.
class CSAlertServices {
public:
    static ICSAlertStats& stats();
    // Null restores the local default. The caller keeps the service alive while installed.
    static void SetStats(ICSAlertStats* stats);
};
