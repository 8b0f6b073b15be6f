#pragma once
#include <cstdint>
#include <functional>

#include "core/CSBonusGameSettings.h"
#include "core/CSPayline.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

class CSBottomPanel;

// What the spin cycle asks of the parts of a machine that may or may not be in a scene: the
// components that share the reel set's object (auto-spin control, expanding-wild step, win
// presentation) and the panels and windows the reel set refers to. A scene without one of
// them plays on: the cycle skips what is missing, as it skips an empty field.

// The spin button's hold-to-auto-spin control on the reel set's object.
class ICSReelAutoSpin {
public:
    virtual ~ICSReelAutoSpin() = default;
    // Swaps the spin button between its normal and its auto-spin look.
    virtual void SwapSpinSprite(CSBottomPanel* basePanel) = 0;
};

// The expanding-wild step that runs between the reels' stop and the evaluation.
class ICSExpandWild {
public:
    virtual ~ICSExpandWild() = default;
    // Runs `callback` once any wild has grown over its reel (at once when none does).
    virtual void CheckExpandWild(std::function<void()> callback) = 0;
};

// The win presentation: shows the winning lines one after the other.
class ICSReelsAnimation {
public:
    virtual ~ICSReelsAnimation() = default;
    // With no callback the lines cycle until the next spin; with one, each is shown once and
    // then the callback runs.
    virtual void StartAnimatePlayLines(const CSPaylineList& paylines, std::function<void()> callback) = 0;
    virtual void StopAnimatePlayLines() = 0;
};

// The free-spin panel: remaining free spins and the free game's total.
class ICSFreeGamePanel {
public:
    virtual ~ICSFreeGamePanel() = default;
    virtual int freeSpins() const = 0;
    virtual void set_freeSpins(int value) = 0;
    virtual float win() const = 0;
    virtual void set_win(float value) = 0;
    // Adds one free spin's win (the themes apply the free game's multiplier).
    virtual void SetWin(float value) = 0;
};

// The alert that shows a reward and pays it when collected.
class ICSRewardAlert {
public:
    virtual ~ICSRewardAlert() = default;
    virtual void ShowReward(float reward) = 0;
    // Shows a reward that is already in the bank (a free game's total, banked spin by spin).
    virtual void ShowCreditedReward(float reward) = 0;
};

// The card gamble window that stakes the held win.
class ICSGamble {
public:
    virtual ~ICSGamble() = default;
    // Opens the window with the stake; `opened` runs once it is up.
    virtual void Appear(float win, std::function<void()> opened) = 0;
};

// A bonus mini-game's totals, read when the free game it awarded starts.
class ICSBonusGame {
public:
    virtual ~ICSBonusGame() = default;
    virtual std::int32_t multiplier() const = 0;
    virtual std::int32_t freeSpins() const = 0;
};

// The Zombieland bonus's start alert: opens the grave game with a number of picks.
class ICSZLStartAlert {
public:
    virtual ~ICSZLStartAlert() = default;
    virtual void set_graveCount(std::int32_t value) = 0;
    virtual void Appear(std::function<void()> callback) = 0;
    // The grave game the alert opens, or null while none is placed.
    virtual ICSBonusGame* bonusGame() const = 0;
};

// The LuckyFarm bonus's start alert: opens the mill game with the scatter count's settings.
class ICSLFStartAlert {
public:
    virtual ~ICSLFStartAlert() = default;
    virtual void set_settings(const CSLFBonusGameSettings& value) = 0;
    virtual void Appear(std::function<void()> callback) = 0;
    virtual ICSBonusGame* bonusGame() const = 0;
};

// The SevenSlots bonus alert: grants free spins, coins and a multiplier; collecting it pays the
// coins and starts the free game.
class ICSCSWinAlert {
public:
    virtual ~ICSCSWinAlert() = default;
    virtual void Appear(const CSCSBonusGameSettings& settings, std::function<void()> callback) = 0;
};

// A weak link to a component seen through one of the interfaces above: reads as null once the
// component is destroyed.
template <typename I>
class CSPart {
public:
    CSPart() = default;
    CSPart(std::nullptr_t) {}

    // Links to `component` when it implements I; otherwise stays empty.
    void reset(engine::Component* component) {
        _as = dynamic_cast<I*>(component);
        _component = _as ? component : nullptr;
    }
    template <typename C>
    CSPart& operator=(C* component) {
        reset(component);
        return *this;
    }

    I* get() const { return _component ? _as : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The first component on `object` that implements I.
    static CSPart Find(const engine::Object* object) {
        CSPart part;
        if (!object) return part;
        for (const auto& c : object->components()) {
            if (dynamic_cast<I*>(c.get())) {
                part.reset(c.get());
                break;
            }
        }
        return part;
    }

private:
    engine::Ref<engine::Component> _component;
    I* _as = nullptr;
};
