#pragma once
#include <functional>

#include "core/CSBonusGameSettings.h"
#include "core/CSReels.h"
#include "core/CSReelsSteps.h"
#include "minigames/CSAlert.h"
#include "minigames/CSLFBGAlertBoard.h"

// The SevenSlots bonus: shows the free spins and multiplier granted and offers the bonus coins.
// Collecting banks the win still held on the bet panel, starts the free game and pays the coins.
class CSCSWinAlert : public CSAlertRewardAnim, public ICSCSWinAlert {
public:
    engine::Ref<CSLFBGAlertBoard> boardScript;
    engine::Ref<CSReels> reels;

    void Appear(const CSCSBonusGameSettings& settings, std::function<void()> callback) override;
    using CSAlertRewardAnim::Appear;
    void OnCollect() override;
    // Its coins were banked as it was asked for; the free game it would start is not played
    // after a quit.
    void SettleOnQuit() override {}
    // Clears the totals board.
    void Reset();

    const CSCSBonusGameSettings& settings() const { return _settings; }

private:
    void Show(const CSCSBonusGameSettings& settings, bool credited, std::function<void()> callback);
    CSCSBonusGameSettings _settings;
};
