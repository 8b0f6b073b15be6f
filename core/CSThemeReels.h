#pragma once
#include <cstdint>

#include "core/CSBonusGameSettings.h"
#include "core/CSReels.h"
#include "core/CSReelsSteps.h"

// Zombieland: three or more scatters open the grave game's start alert with 3, 4 or 5 picks;
// the free game runs at the grave game's multiplier + 1 with its free spins.
class CSZLReel : public CSReels {
public:
    CSPart<ICSZLStartAlert> alert;

    // Picks for a scatter count: 4 for four, 5 for five or more, 3 otherwise.
    static std::int32_t SettingsForScatter(int count);
    void BonusGame(int scatterCount) override;
    void UpdateFreeGamePanel(bool value) override;
};

// LuckyFarm: the mill game's start alert with mill spins and free spins by the scatter count;
// the free game runs at the mill game's multiplier with its free spins.
class CSLFReels : public CSReels {
public:
    CSPart<ICSLFStartAlert> alert;

    static CSLFBonusGameSettings SettingsForScatter(int count);
    void BonusGame(int scatterCount) override;
    void UpdateFreeGamePanel(bool value) override;
};

// SevenSlots: no mini-game; an alert grants free spins, coins and a multiplier at once.
class CSCSReels : public CSReels {
public:
    CSPart<ICSCSWinAlert> alert;

    static CSCSBonusGameSettings SettingsForScatter(int count);
    void BonusGame(int scatterCount) override;
    void UpdateFreeGamePanel(bool value) override;

    const CSCSBonusGameSettings& settings() const { return _settings; }

private:
    CSCSBonusGameSettings _settings;
};
