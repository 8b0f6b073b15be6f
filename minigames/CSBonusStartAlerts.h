#pragma once
#include <cstdint>
#include <functional>

#include "core/CSBonusGameSettings.h"
#include "core/CSReels.h"
#include "core/CSReelsSteps.h"
#include "minigames/CSAlert.h"

// The grave-picking game as its start alert opens it.
class ICSZLBonusGame : public ICSBonusGame {
public:
    virtual void Appear(std::int32_t count) = 0;
};

// The mill game as its start alert opens it.
class ICSLFBonusGame : public ICSBonusGame {
public:
    virtual void Appear(const CSLFBonusGameSettings& settings) = 0;
};

// Zombieland: announces the grave game; collecting closes it, opens the game with `graveCount`
// picks and stops the win presentation.
class CSZLBGStartAlert : public CSAlert, public ICSZLStartAlert {
public:
    CSPart<ICSZLBonusGame> bonusGame_;
    engine::Ref<CSReels> reels;
    std::int32_t graveCount = 0;

    void set_graveCount(std::int32_t value) override { graveCount = value; }
    void Appear(std::function<void()> callback) override { CSAlert::Appear(std::move(callback)); }
    ICSBonusGame* bonusGame() const override { return bonusGame_.get(); }
    void OnCollect() override;
};

// LuckyFarm: announces the mill game; its start button closes it and opens the game.
class CSLFBGStartAlert : public CSAlert, public ICSLFStartAlert {
public:
    CSPart<ICSLFBonusGame> bonusGame_;
    CSLFBonusGameSettings settings;

    void set_settings(const CSLFBonusGameSettings& value) override { settings = value; }
    void Appear(std::function<void()> callback) override { CSAlert::Appear(std::move(callback)); }
    ICSBonusGame* bonusGame() const override { return bonusGame_.get(); }
    // Bound to the start button.
    void OnStart();
    void BonusGame();
};
