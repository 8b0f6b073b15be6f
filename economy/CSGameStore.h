#pragma once
#include <functional>
#include <string>
#include <vector>

#include "economy/CSBankCoinPanel.h"
#include "economy/CSScreenCover.h"
#include "economy/CSStoreCoinPack.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tween.h"
#include "platform/ui/UI.h"

// The store window: the coin packs, the balance ("You already have ..."), a close control
// and a line for what went wrong with a purchase. Authored hidden (input off); Appear and
// OnClose scale and fade it in and out on real time.
class CSGameStore : public engine::Component {
public:
    engine::Ref<engine::PageView> _shopItemsScroll;
    engine::Ref<engine::Text> coinsLabel;
    engine::Ref<CSBankCoinPanel> coinPanel;
    float duration = 0.35f;
    engine::Ref<engine::RectTransform> board;
    engine::Ref<engine::Image> _background;
    engine::Ref<engine::CanvasGroup> _canvas;
    engine::TweenId _scaleId = 0;
    engine::TweenId _alphaId = 0;
    engine::TweenId _alphaBoardId = 0;
    bool _active = false;
    float _coins = 0.0f;

    // The tiles, and the line that tells the player why a purchase did not go through.
    std::vector<engine::Ref<CSStoreCoinPack>> packs;
    engine::Ref<engine::Text> message;
    // Seconds a message stays.
    float messageSeconds = 3.0f;
    // How the gift pack (isRewarded) is paid: the scene asks for a rewarded video that pays the
    // pack's coins when watched to its end. Without it the gift pack does nothing.
    std::function<void(CSStoreCoinPack*)> watchRewarded;

    bool active() const { return _active; }
    void set_active(bool value);
    float coins() const { return _coins; }
    void set_coins(float value);

    void Appear();
    void Disappear(std::function<void()> callback);
    void OnClose();
    // A tile's tap: buys its pack, or asks for the gift pack's video.
    void OnPack(CSStoreCoinPack* pack);
    CSStoreCoinPack* PackFor(const std::string& productId) const;
    void CoinPanelValueChanged(CSBankCoinPanel* sender);
    void CanvasStatus(bool value);
    // Replaces the message on screen, for messageSeconds; an empty text clears it.
    void ShowMessage(const std::string& text);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Scale(engine::Ease ease);
    void FadeBackground(float to, std::function<void()> done = nullptr);
    void FadeBoard(float to);
    // Purchases answered: the tiles go back to unselected, so the next tap buys again.
    void ReleaseTiles();
    // What a completed purchase paid, shown on its tile.
    void ShowPaid(const CSIAPProduct& record);

    // Held while the window is up: a machine's auto-spin waits under it.
    CSScreenCover::Hold _cover;
};
