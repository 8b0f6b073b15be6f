#pragma once
#include "economy/CSWindowCount.h"

// The game stands still while any freezing window is open (info pages, the full settings):
// the time scale 0 and the reel sound held while one of them holds its CSGameFreeze::Hold.
class CSGameFreeze : public CSWindowCount<CSGameFreeze> {
public:
    static bool frozen() { return count() > 0; }

private:
    friend class CSWindowCount<CSGameFreeze>;
    static void Changed(bool frozen);
};
