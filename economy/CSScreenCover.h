#pragma once
#include "economy/CSWindowCount.h"

// The windows that cover a machine's reels while they are up (the alerts, the store) and
// anything that holds the game still (the freezing windows, a full-screen ad): auto-spin and
// the free-game chain wait while the reels are covered, so that no spin runs unseen. Each
// window takes its share through its own CSScreenCover::Hold member.
class CSScreenCover : public CSWindowCount<CSScreenCover> {
public:
    // A window covers the reels, or the game stands still (time scale 0).
    static bool covered();

private:
    friend class CSWindowCount<CSScreenCover>;
    static void Changed(bool) {}
};
