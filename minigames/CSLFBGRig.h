#pragma once
#include <deque>
#include <optional>

// Queued stops of the mill for QA tools only: while a rig is installed, each turn of the mill
// stops on the next queued reward slot instead of drawing one. Turns beyond the queue draw
// normally. Nothing is installed in normal play.
class CSLFBGRig {
public:
    static void Install(CSLFBGRig* rig) { installed_ = rig; }
    static CSLFBGRig* installed() { return installed_; }

    void Push(int slot) { _slots.push_back(slot); }
    void Clear() { _slots.clear(); }
    std::size_t pending() const { return _slots.size(); }

    // The slot the turn starting now must stop on, or none.
    static std::optional<int> TakeForTurn() {
        if (!installed_ || installed_->_slots.empty()) return std::nullopt;
        const int slot = installed_->_slots.front();
        installed_->_slots.pop_front();
        return slot;
    }

private:
    static inline CSLFBGRig* installed_ = nullptr;
    std::deque<int> _slots;
};
