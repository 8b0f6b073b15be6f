#pragma once
#include <array>
#include <deque>
#include <optional>

#include "core/CSSymbolType.h"

// A window of kinds: three rows of five, row 0 (the bottom row) first.
using CSWindow = std::array<std::array<CSSymbolType, 5>, 3>;

// Queued outcomes for the coming spins, for QA tools only: while a rig is installed, each spin
// that starts takes the next window and its reels' weighted draws yield exactly those kinds.
// Spins beyond the queue draw normally. Nothing is installed in normal play.
class CSSpinRig {
public:
    static void Install(CSSpinRig* rig) { installed_ = rig; }
    static CSSpinRig* installed() { return installed_; }

    void Push(const CSWindow& window) { _windows.push_back(window); }
    void Clear() { _windows.clear(); }
    std::size_t pending() const { return _windows.size(); }

    // The next queued window, if any (removed from the queue).
    std::optional<CSWindow> Take() {
        if (_windows.empty()) return std::nullopt;
        CSWindow w = _windows.front();
        _windows.pop_front();
        return w;
    }

    // What the spin that starts now should show: the installed rig's next window, or none.
    static std::optional<CSWindow> TakeForSpin() {
        return installed_ ? installed_->Take() : std::nullopt;
    }

private:
    static inline CSSpinRig* installed_ = nullptr;
    std::deque<CSWindow> _windows;
};
