#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/CSBonusGameSettings.h"
#include "minigames/CSBonusStartAlerts.h"
#include "minigames/CSLFBGMill.h"
#include "minigames/CSLFBGReward.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

class CSLFBSWinAlert;

// LuckyFarm's mill game: the start alert opens it with mill spins, extra arrows and base free
// spins. Each spin turns the mill and adds what the arrows point at to the totals (coins, free
// spins, multiplier, mill spins, arrows, expanding wilds). After the last spin the window fades
// out and the win alert shows the totals; its collect pays the coins and starts the free game.
class CSLFBonusGame : public engine::Component, public ICSLFBonusGame {
public:
    static constexpr int kMostExtraArrows = 3;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kEndDelay = 1.0f;

    engine::Ref<CSLFBGMill> mill;
    engine::Ref<engine::Object> tutorial;
    engine::Ref<engine::Text> coinLabel;
    engine::Ref<engine::Object> coinEnable;
    engine::Ref<CSLFBSWinAlert> alert;
    engine::Ref<engine::Text> multiplierLabel;
    engine::Ref<engine::Object> multilierEnable;
    engine::Ref<engine::Text> freeSpinsLabel;
    engine::Ref<engine::Object> freeSpinsEnable;
    engine::Ref<engine::Text> millSpinLabel;
    engine::Ref<engine::Text> millArrowsLabel;
    engine::Ref<engine::Object> expandWildGameObject;

    void Appear(const CSLFBonusGameSettings& settings) override;
    void Disappear(std::function<void()> callback);
    // Bound to the game's spin button.
    void OnSpin() { RotationStart(); }
    void RotationStart();
    void RotationEnded(const std::vector<engine::Ref<CSLFBGReward>>& list);
    void RewardForType(CSLFBGRewardTypes type);
    void IsGameOver();
    // Opens or closes the window to input.
    void CanvasStatus(bool on);
    void AnimateTutorial(bool on);

    std::int32_t coins() const { return _coins; }
    void set_coins(std::int32_t value);
    std::int32_t mulitplier() const { return _mulitplier; }
    void set_mulitplier(std::int32_t value);
    std::int32_t freeSpins() const override { return _freeSpins; }
    void set_freeSpins(std::int32_t value);
    std::int32_t millSpins() const { return _millSpins; }
    void set_millSpins(std::int32_t value);
    // Extra arrows in play (0 to 3); the label shows the arrows in play.
    std::int32_t millArrows() const { return _millArrows; }
    void set_millArrows(std::int32_t value);
    bool expandWild() const { return _expandWild; }
    void set_expandWild(bool value);
    bool active() const { return _active; }
    void set_active(bool value);

    // The free game's multiplier as the reels read it.
    std::int32_t multiplier() const override { return _mulitplier; }
    bool running() const { return _running; }
    // The last spin has been scored and the window is about to close.
    bool ending() const { return _ending; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Listen();

    bool _listening = false;
    bool _running = false;
    engine::Ref<engine::CanvasGroup> _canvas;
    std::int32_t _coins = 0;
    std::int32_t _mulitplier = 0;
    std::int32_t _freeSpins = 0;
    std::int32_t _millSpins = 0;
    std::int32_t _millArrows = 0;
    bool _expandWild = false;
    bool _active = false;
    bool _ending = false;
};
