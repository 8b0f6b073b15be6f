#pragma once
#include <cstddef>

#include "platform/engine/Object.h"

// The game stands still while any freezing window is open (info pages, the full settings):
// one count of open windows, the time scale 0 and the reel sound held while it is above 0.
// Each window holds the freeze through its own CSGameFreeze::Hold member, so one window
// closing never unfreezes the game under another, and a window destroyed while open lets go.
class CSGameFreeze {
public:
    // One window's share of the freeze. Destroying it while held releases it.
    class Hold {
    public:
        Hold() = default;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { Set(false); }
        bool held() const { return held_; }
        // Takes (true) or gives back (false) this window's share; repeats change nothing.
        void Set(bool value);

    private:
        bool held_ = false;
        unsigned generation_ = 0;
    };

    // Windows holding the freeze now.
    static std::size_t count();
    static bool frozen() { return count() > 0; }
};
