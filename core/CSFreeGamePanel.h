#pragma once
#include <cstdint>

#include "core/CSReelsSteps.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class CSReels;

// The free-game page's panel: the free spins left and the free game's total win.
class CSFreeGamePanel : public engine::Component, public ICSFreeGamePanel {
public:
    engine::Ref<engine::Object> freeSpinGameObject;
    engine::Ref<engine::Text> freeSpinsLabel;
    engine::Ref<engine::Text> winLabel;

    bool freeSpinEnable() const { return _freeSpinEnable; }
    // A change shows or hides `freeSpinGameObject`.
    void set_freeSpinEnable(bool value);
    int freeSpins() const override { return _freeSpins; }
    // A change stores it, shows the count and the count's object.
    void set_freeSpins(int value) override;
    float win() const override { return _win; }
    // Stores and shows the total in general decimal form.
    void set_win(float value) override;
    // Adds one free spin's win.
    void SetWin(float value) override;

protected:
    bool _freeSpinEnable = false;
    std::int32_t _freeSpins = 0;
    float _win = 0.0f;
};

// Zombieland: wins count `multiplier` times (unchanged below 2).
class CSZLFreeGamePanel : public CSFreeGamePanel {
public:
    engine::Ref<engine::Object> multiplierGameObject;
    engine::Ref<engine::Text> multiplierLabel;

    bool muliplierEnable() const { return _muliplierEnable; }
    void set_muliplierEnable(bool value);
    std::int32_t multiplier() const { return _multiplier; }
    // Stores and shows "X" and the number.
    void set_multiplier(std::int32_t value);
    void SetWin(float value) override;

protected:
    bool _muliplierEnable = false;
    std::int32_t _multiplier = 0;
};

// LuckyFarm: also shows the total bet the free game was won at.
class CSLFFreeGamePanel : public CSZLFreeGamePanel {
public:
    engine::Ref<engine::Text> totalBetLabel;

    std::int32_t totalBet() const { return _totalBet; }
    void set_totalBet(std::int32_t value);

protected:
    std::int32_t _totalBet = 0;
};

// SevenSlots: as LuckyFarm.
class CSCSFreeGamePanel : public CSLFFreeGamePanel {};

// Something that follows the start and end of a free game.
class IFreeGame {
public:
    virtual ~IFreeGame() = default;
    virtual void FreeGameValueChanged(bool value) = 0;
};

// SevenSlots: swaps a picture for its free-game version while a free game runs.
class CSCSFreeGameInterface : public engine::Component, public IFreeGame {
public:
    std::string freeGameSprite;
    engine::Ref<CSReels> reels;

    void FreeGameValueChanged(bool value) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _gamePlaySprite;
    engine::Ref<engine::Image> _image;
};

// SevenSlots decoration: a light that glides up and down the block endlessly.
class CSCSBlock : public engine::Component {
public:
    engine::Ref<engine::Object> blick;

    bool animate() const { return _animate; }
    void set_animate(bool value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::RectTransform> _rectTransform;
    bool _animate = false;
};
