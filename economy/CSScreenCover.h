#pragma once
#include <cstddef>

// The windows that cover a machine's reels while they are up (the alerts, the store) and
// anything that holds the game still (the freezing windows, a full-screen ad): auto-spin and
// the free-game chain wait while the reels are covered, so that no spin runs unseen. Each
// window takes its share through its own CSScreenCover::Hold member; a window destroyed while
// up lets go.
class CSScreenCover {
public:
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

    // Windows covering the reels now.
    static std::size_t count();
    // A window covers the reels, or the game stands still (time scale 0).
    static bool covered();
};
