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

    void Appear(std::function<void()> callback) override;
    void OnCollect() override;
    // Its coins come with the free game it starts: nothing is paid without it.
    void SettleOnQuit() override {}
    // Clears the totals board.
    void Reset();
};
