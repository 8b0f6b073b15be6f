#pragma once
#include <cstdint>
#include <vector>

#include "minigames/CSBonusStartAlerts.h"
#include "minigames/CSZLBGGrave.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class CSZLBGWinAlert;

// Zombieland's grave-picking bonus: the graves panel slides in, the player opens a number of
// graves, each raising a hand with coins, free spins or a multiplier; when no picks are left the
// win alert shows the totals and the panel slides out. Sits on the graves panel, whose canvas
// group is authored closed to input.
class CSZLBonusGame : public engine::Component, public ICSZLBonusGame {
public:
    std::vector<engine::Ref<CSZLBGGrave>> graves;
    engine::Ref<engine::Text> selectCount;
    // The machine's heads-up panel, which sinks by half its height while the graves are up.
    engine::Ref<engine::RectTransform> hud;
    // The graves panel: authored just above its parent's top edge, it comes down by its height.
    engine::Ref<engine::RectTransform> game;
    engine::Ref<CSZLBGWinAlert> alert;
    // A full-screen picture under the panel that takes the pointer from the start of a game to
    // the end of its slide-out, so the machine below cannot be played meanwhile (optional).
    engine::Ref<engine::Image> blocker;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Appear(std::int32_t count) override;
    void GameOver();
    void ShowAlarm();
    void Disappear();
    // Slides the panels in (true) or out; returns the heads-up panel's tween (the graves
    // panel's when there is no heads-up panel).
    engine::Tween Move(bool show);
    void ValueChanged(CSZLBGRewardTypes rewardType);

    std::int32_t select() const { return _select; }
    void set_select(std::int32_t value);
    bool enable() const { return _enable; }
    void set_enable(bool value);

    std::int32_t multiplier() const override { return _multiplier; }
    std::int32_t freeSpins() const override { return _freeSpins; }
    std::int32_t coins() const { return _coins; }
    // From Appear until the panels have slid out again.
    bool isOpen() const { return _open; }

private:
    void set_open(bool value);

    engine::Ref<engine::CanvasGroup> _canvas;
    std::int32_t _multiplier = 0;
    std::int32_t _freeSpins = 0;
    std::int32_t _coins = 0;
    std::int32_t _select = 0;
    bool _enable = false;
    bool _open = false;
    // The heads-up panel's resting height, taken before its first slide.
    bool _hudRestKnown = false;
    float _hudRestY = 0.0f;
    engine::TweenId _gameMove = 0;
    engine::TweenId _hudMove = 0;
};

// While the grave game is open its window takes the keys too: space cannot spin the machine.
class CSZLBGBackdrop : public engine::Component, public engine::KeyHandler {
public:
    engine::Ref<CSZLBonusGame> bonusGame;
    bool OnKey(const std::string& key) override;
};
