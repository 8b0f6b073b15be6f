#pragma once
#include <string>

#include "economy/CSIAPProduct.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// The coin balance of one screen: holds it, shows it, counts the label up when coins arrive,
// flies a coin effect to the coin icon and writes every change into the saved record at once.
// Only the label lags behind during a count-up.
class CSBankCoinPanel : public engine::Component {
public:
    // Raised after every change of the balance, with this panel.
    engine::Event<CSBankCoinPanel*> bankValueChanged;
    engine::Ref<engine::Text> text;
    // The coin effect spawned by AddParticle; it removes itself when it ends.
    engine::Prefab particle;
    engine::Ref<engine::RectTransform> coinIcon;
    // Short number format ("$2.50K") instead of two plain decimals ("2500.00").
    bool formatText = false;
    // The exact balance (the saved record's float drops whole coins above 2^24).
    double _bank = 0.0;

    double bank() const { return _bank; }
    // Shows the value at once, stores and saves it.
    void set_bank(double value);

    // With `animate`: sound and a one-second count-up; without: at once and silent.
    void Add(double coins, bool animate = true);
    // Flies the coin effect from `from`; the count-up lasts as long as the effect.
    void Add(float coins, engine::RectTransform* from);
    // Plays "slot_coins", counts the label up over `duration` and credits the balance at once.
    void AddWithAnimation(double value, float duration);
    // Spawns the coin effect at `from` and moves it to the coin icon over 0.9 of its duration;
    // returns that duration (0 without an effect template).
    float AddParticle(engine::RectTransform* from);
    engine::Tween LabelAction(engine::Text* label, float from, float to, float time);
    std::string Format(float value) const;
    // Saves the balance and tells the subscribers.
    void ValueChanged();

    // A reward won now and shown later (an alert's Collect): the coins are credited and saved
    // at once, so that no quit or kill can lose them, while the label leaves them out until
    // Release. Without `save` the record is changed in memory only, for a caller that saves
    // it in the same write as what the reward is for (the level it pays).
    void Hold(double coins, bool save = true);
    // Shows held coins on the label: plays "slot_coins" and counts up over `duration` (at once
    // when 0). The balance does not change.
    void Release(double coins, float duration);
    // Coins credited and not shown yet.
    double held() const { return _held; }

    // A completed purchase, already credited to the saved record by the purchase manager:
    // shows the saved balance at once (no count-up, no sound) and tells the subscribers. The
    // panel never adds the pack itself, so a panel that lags the record cannot overwrite it.
    void HandleSuccessPurchase(const purchases::Product* product, const CSIAPProduct* data);

    void Awake() override;
    // Follows completed purchases while enabled.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Shows the balance on the label: at once when no count-up runs, otherwise the running
    // count-up is aimed at it and ends there.
    void ShowBank();
    // Counts the label from what it shows now to the balance over `duration` (replacing a
    // count-up still running, which would otherwise end on an older balance).
    void CountToBank(float duration);
    void ShowOnLabel(float value);
    // The balance less the held coins: what the label comes to rest on.
    float shownBank() const { return static_cast<float>(_bank - _held); }

    // The count-up on the label: a tween of its progress from 0 to 1; a change of the balance
    // while it runs moves its target and keeps its end time.
    struct LabelCount {
        engine::TweenId id = 0;
        float from = 0.0f;
        float to = 0.0f;
        // Progress at the last retarget, and now.
        float start = 0.0f;
        float progress = 0.0f;
    };
    LabelCount _count;
    // Credited coins the label leaves out until they are released.
    double _held = 0.0;
    // What the label shows now.
    float _shown = 0.0f;
};
