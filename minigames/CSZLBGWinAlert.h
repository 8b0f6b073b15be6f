#pragma once
#include <functional>

#include "core/CSReels.h"
#include "minigames/CSAlert.h"
#include "minigames/CSLFBGAlertBoard.h"

class CSZLBonusGame;

// The grave game's win alert: shows the coins, multiplier and free spins collected. Collecting
// banks the trigger spin's held win, starts the free game and pays the coins.
class CSZLBGWinAlert : public CSAlertRewardAnim {
public:
    engine::Ref<CSZLBonusGame> bonusGame;
    engine::Ref<CSLFBGAlertBoard> boardScript;
    engine::Ref<CSReels> reels;

    // The bonus's coins are banked now (its result is final), then the alert shows them
    // when its turn comes.
    void Appear(std::function<void()> callback) override;
    void OnCollect() override;
    // Its coins are banked already; the free game it would start is not played after a quit.
    void SettleOnQuit() override {}
    // Clears the totals board.
    void Reset();

private:
    void Show(float coins, bool credited, std::function<void()> callback);
};
