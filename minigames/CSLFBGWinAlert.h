#pragma once
#include <functional>

#include "core/CSReels.h"
#include "minigames/CSAlert.h"
#include "minigames/CSLFBGAlertBoard.h"

class CSLFBonusGame;

// The mill game's win alert: shows the coins, free spins, multiplier and expanding wilds won.
// Collecting banks the win still held on the bet panel, pays the coins, starts the free game
// and, once closed, clears the game's and the board's totals.
class CSLFBSWinAlert : public CSAlertRewardAnim {
public:
    engine::Ref<CSLFBonusGame> bonusGame;
    engine::Ref<CSLFBGAlertBoard> boardScript;
    engine::Ref<CSReels> reels;

    // The bonus's coins are banked now (its result is final), then the alert shows them
    // when its turn comes.
    void Appear(std::function<void()> callback) override;
    void OnCollect() override;
    // Its coins are banked already; the free game it would start is not played after a quit.
    void SettleOnQuit() override {}
    void Reset();

private:
    void Show(float coins, bool credited, std::function<void()> callback);
};
