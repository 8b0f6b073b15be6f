#pragma once
#include <functional>

#include "core/CSBottomPanel.h"
#include "core/CSReelsSteps.h"
#include "minigames/CSGambleContent.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

// The card gamble window: stakes the win held on the bet panel on one deal after another. A won
// deal doubles the stake and deals again; a lost one drops it and closes the window. Collect,
// usable after a winning card, closes the window and pays the stake through the reward alert.
// The component sits on the window itself (the part that scales); `background` dims the machine
// behind it and `canvas` locks the window's input.
class CSZLGamble : public engine::Component, public ICSGamble {
public:
    enum class Phase { Closed, Opening, Open, Closing };

    // Where a deal is placed, and the template of one deal.
    engine::Ref<engine::Object> cardParent;
    engine::Prefab contentPrefab;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::CanvasGroup> canvas;
    engine::Ref<engine::Text> bankText;
    engine::Ref<engine::Text> betText;
    engine::Ref<engine::Button> collectButton;
    // Shown from a losing pick until the window has closed: the player is told the stake is gone.
    engine::Ref<engine::Object> lostMessage;
    // The alert that pays the stake on Collect.
    CSPart<ICSRewardAlert> alert;
    engine::Ref<CSBottomPanel> bottomPanel;

    float bet() const { return _bet; }
    // Stores the stake and shows it ("800").
    void set_bet(float value);
    float bank() const { return _bank; }
    void set_bank(float value);
    bool interactable() const { return _interactable; }
    // Collect usable or not.
    void set_interactable(bool value);
    bool enable() const { return _enable; }
    // Locks or frees the window's input; the same value does nothing.
    void set_enable(bool value);

    // Opens with the stake; `callback` runs once the window is up, then the first deal starts.
    void Appear(float bet, std::function<void()> callback) override;
    // Drops the panel's held win and closes; `callback` (may be empty) runs once closed.
    void Disappear(std::function<void()> callback);
    void CreateContent();
    void DestroyContent();
    // Fades the dimming behind the window to `alpha` in 0.3 s.
    void BackgroundAlpha(float alpha);
    void CardSelected(bool isWin, CSCard* dealer, CSCard* picked);
    void ContentResult(bool isWin, CSZLGambleContent* sender);
    void OnCollect();
    // The game quits with the window open: a stake Collect could take now is paid as Collect
    // pays it (doubled while a winning card is still shown); a stake still riding on a deal
    // is lost with it. Either way the panel's held win is the gamble's and is cleared.
    void SettleOnQuit();

    // The deal on the table, or null.
    CSZLGambleContent* content() const { return _content.get(); }
    Phase phase() const { return _phase; }
    // From Appear until the closing has ended.
    bool isOpen() const { return _phase != Phase::Closed; }

    void Awake() override;

    float _bet = 0.0f;
    float _bank = 0.0f;
    bool _interactable = false;
    bool _enable = false;

private:
    engine::Ref<CSZLGambleContent> _content;
    Phase _phase = Phase::Closed;
    // The current deal's pick won and its result (the doubling) is still to come.
    bool _wonPending = false;
};

// SevenSlots' gamble: the same window.
class CSCSGamble : public CSZLGamble {};

// Laid over the machine behind the gamble window: while the window is open it takes every key,
// so no shortcut reaches the machine (a spin would bank the very win that is at stake).
class CSGambleBackdrop : public engine::Component, public engine::KeyHandler {
public:
    engine::Ref<CSZLGamble> gamble;
    bool OnKey(const std::string& key) override;
};
