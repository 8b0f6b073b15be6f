#pragma once
#include <array>
#include <deque>
#include <optional>

#include "minigames/CSCardValue.h"

// The cards of one deal: the dealer card and the four face-down cards, left to right.
struct CSGambleDeal {
    CSCardValue dealer;
    std::array<CSCardValue, 4> cards;
};

// Queued deals for QA tools only: while a rig is installed, each deal that is laid out takes the
// next queued deal instead of drawing. Deals beyond the queue draw normally. Nothing is installed
// in normal play.
class CSGambleRig {
public:
    static void Install(CSGambleRig* rig) { installed_ = rig; }
    static CSGambleRig* installed() { return installed_; }

    void Push(const CSGambleDeal& deal) { _deals.push_back(deal); }
    void Clear() { _deals.clear(); }
    std::size_t pending() const { return _deals.size(); }

    // What the deal laid out now should show: the installed rig's next deal, or none.
    static std::optional<CSGambleDeal> TakeForDeal() {
        if (!installed_ || installed_->_deals.empty()) return std::nullopt;
        CSGambleDeal deal = installed_->_deals.front();
        installed_->_deals.pop_front();
        return deal;
    }

private:
    static inline CSGambleRig* installed_ = nullptr;
    std::deque<CSGambleDeal> _deals;
};
