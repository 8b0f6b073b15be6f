#pragma once
#include <deque>
#include <optional>

#include "minigames/CSZLBGRewardTypes.h"

// Queued grave rewards for QA tools only: while a rig is installed, each grave that opens yields
// the next queued reward (through a hand and a reward template that hold it) instead of drawing.
// Picks beyond the queue draw normally. Nothing is installed in normal play.
class CSZLBGRig {
public:
    static void Install(CSZLBGRig* rig) { installed_ = rig; }
    static CSZLBGRig* installed() { return installed_; }

    void Push(CSZLBGRewardTypes type) { _rewards.push_back(type); }
    void Clear() { _rewards.clear(); }
    std::size_t pending() const { return _rewards.size(); }

    // The reward the grave opening now must yield, or none.
    static std::optional<CSZLBGRewardTypes> TakeForPick() {
        if (!installed_ || installed_->_rewards.empty()) return std::nullopt;
        const CSZLBGRewardTypes type = installed_->_rewards.front();
        installed_->_rewards.pop_front();
        return type;
    }

private:
    static inline CSZLBGRig* installed_ = nullptr;
    std::deque<CSZLBGRewardTypes> _rewards;
};
