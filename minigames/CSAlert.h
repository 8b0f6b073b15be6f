#pragma once
#include <functional>

#include "core/CSGlowAnimation.h"
#include "core/CSReelsSteps.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSScreenCover.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Input.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// A celebration window: a ribbon unfolds (0.5 s), then the title and the board move in from
// out of view (1.0 s); fireworks play and a shine runs over the title while it is up. It hides
// by fading out (0.4 s). Every showing reports the player's level to the stats server.
class CSAlert : public engine::Component, public engine::KeyHandler {
public:
    engine::Prefab fireworks;
    engine::Ref<engine::RectTransform> ribbon;
    // The title area; its child "Title" moves.
    engine::Ref<engine::RectTransform> title;
    // The board area; its first child moves.
    engine::Ref<engine::RectTransform> board;
    engine::Ref<engine::CanvasGroup> canvas;
    engine::Ref<engine::CanvasGroup> innerCanvas;

    void Awake() override;

    // While open the alert takes every key, so Space cannot spin the machine under it.
    bool OnKey(const std::string& key) override;

    virtual void Appear(std::function<void()> callback);
    virtual void ScaleActionCompleted();
    virtual void Disappear(std::function<void()> callback);
    virtual void Init();
    virtual void OnCollect();
    virtual void OnShare();
    // The game quits while the alert waits for its Collect: pays at once what Collect would
    // pay, unless it is already in the bank. Alerts without a reward, and those whose Collect
    // starts more play (a bonus's free game, whose coins were banked as it was won), pay
    // nothing here.
    virtual void SettleOnQuit() {}

    // Puts the title below and the board above their shown places.
    void HideBoards();

    bool active() const { return _active; }
    // A change opens or closes the alert to input, shows or hides it and runs the shine.
    void set_active(bool value);

    engine::Object* titleObject() const { return _title.get(); }
    engine::Object* boardObject() const { return _board.get(); }
    engine::Object* particle() const { return _particle.get(); }

    // Alerts on screen now (0 or 1) and showings waiting for their turn.
    static std::size_t upCount();
    static std::size_t waitingCount();

protected:
    // One alert on screen at a time: while an alert (this one or another) is up, `show` waits
    // and runs once the last alert up has gone, in the order the showings were asked for.
    // Returns true when `show` was queued. Every public way of showing an alert starts with it,
    // before it changes anything the alert shows.
    bool WaitForTurn(std::function<void()> show);

    engine::Ref<engine::Object> _title;
    engine::Ref<engine::Object> _board;
    float _ribbonWidth = 0.0f;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Object> _particle;
    engine::Ref<CSGlowAnimation> _glowScript;
    engine::Vec2 _titleShowPosition;
    engine::Vec2 _boardShowPosition;
    bool _active = false;
    // Set from the start of a disappearance until the next appearance: the buttons are dead,
    // so a second tap during the fade cannot pay twice.
    bool _closing = false;
    // Held while the alert is up: a machine's auto-spin waits under it.
    CSScreenCover::Hold _cover;

private:
    // Shows the next queued alert when none is up.
    static void ShowNextWaiting();
};

// An alert with a coin reward that counts up on the board, a Collect button that pays it into
// the coin bank and a Double button that doubles it after a rewarded video (once per showing).
class CSAlertRewardAnim : public CSAlert, public ICSRewardAlert {
public:
    engine::Ref<CSBankCoinPanel> coinPanel;
    engine::Ref<engine::Text> rewardLabel;

    void Appear(std::function<void()> callback) override;
    // Shows `reward`, paid into the coin panel by Collect.
    void AppearWithReward(float reward, std::function<void()> callback);
    // Shows `reward` already credited to the coin panel (held off its label): Collect only
    // counts the label up. Nothing a quit or a kill does can lose it or pay it again.
    void AppearCredited(float reward, std::function<void()> callback);
    void ShowReward(float reward) override { AppearWithReward(reward, nullptr); }
    void ShowCreditedReward(float reward) override { AppearCredited(reward, nullptr); }
    void ScaleActionCompleted() override;
    // Counts the reward label from `from` to `to` over 1 s, after the inline coin.
    void AnimateRewardCoins(float from, float to);
    void AddCoins();
    void OnCollect() override;
    void SettleOnQuit() override;
    virtual void OnDouble();
    // Hides the share button; shows Double while `value` is false.
    void EnableShareButton(bool value);

    float reward() const { return _reward; }
    // Whether the reward on show is already in the bank.
    bool credited() const { return _credited; }

protected:
    // Credits `coins` to the coin panel at once, held off its label until Collect; false
    // (nothing credited) without a coin panel or a positive amount.
    bool Credit(float coins);

    float _reward = 0.0f;
    bool _credited = false;
};
