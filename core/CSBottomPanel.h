#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/CSReelsSteps.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSExperiencePanel.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class CSReels;

// The strip under the reels: the total bet and its step, the held win of the last spin, the
// spin and bet buttons, and the links to the coin bank and the experience bar. The win is held
// here, not banked: the next paid spin banks it before charging the bet.
class CSBottomPanel : public engine::Component {
public:
    // Name of the objects whose buttons SetEnable leaves alone (the gamble buttons).
    static constexpr const char* kGambleButtonTag = "GambleButton";

    engine::Ref<CSBankCoinPanel> coins;
    engine::Ref<engine::Button> spinButton;
    engine::Ref<engine::Text> betLabel;
    engine::Ref<engine::Text> winLabel;
    // Total bet of step 1 and the highest step (authored per machine).
    std::int32_t minBet = 0;
    std::int32_t maxStep = 1;
    engine::Ref<CSExperiencePanel> xp;
    // The bet buttons (optional): shown unusable where they cannot change the bet.
    engine::Ref<engine::Button> betDownButton;
    engine::Ref<engine::Button> betUpButton;
    engine::Ref<engine::Button> betMaxButton;

    std::int32_t totalBet() const { return _totalBet; }
    // A different value counts the bet label to it, then is stored.
    void set_totalBet(std::int32_t value);
    float win() const { return _win; }
    // Stores, runs WinAmount and shows the value in general decimal form ("150", "12.5").
    void set_win(float value);
    // Banks the held win at once (no count-up) and clears it, so it is paid once and can no
    // longer be gambled. Bonus alerts use it before their free spins start.
    void BankHeldWin();
    // The spin button's usable state.
    bool enableSpin() const;
    void set_enableSpin(bool value);
    // The bank holds at least the total bet.
    bool CanSpin() const;
    std::int32_t step() const { return _step; }

    // Restores the machine's saved step, then sets the total bet from the step.
    virtual void Loaded();
    // One step up or down (bet buttons), kept within 1 ... maxStep, and saved.
    virtual void OnChangeMultipiler(int val);
    // Straight to the highest step, and saved.
    virtual void OnBetMax();
    // Runs on every write of `win`.
    virtual void WinAmount(float value);

    // Experience worth the total bet, flying from the bet label (every paid spin).
    void AddXP();
    // Makes every button of the panel except the gamble buttons usable or not; the bet buttons
    // stay unusable while the bet is locked or at the limit they move towards.
    void SetEnable(bool value);
    // A free game plays at the bet that triggered it: the bet is locked from a bonus's start to
    // its free game's end, and the bet buttons with it.
    bool betLocked() const { return _betLocked; }
    void set_betLocked(bool value);
    // Counts the bet label from `from` to `to` over 0.2 s.
    void BetLabelAnimate(float from, float to);

    void Awake() override;
    void Start() override;

    // "150", "12.5": the shortest text that reads back as the same float, no separators; from
    // 10 million on a whole number ("12345678"), never exponent form.
    static std::string FormatGeneral(float value);

protected:
    // The machine whose bet step is saved in the settings; None keeps the step unsaved.
    enum class Machine { None, Zombieland, LuckyFarm, SevenSlots };
    CSBottomPanel() = default;
    explicit CSBottomPanel(Machine machine) : _machine(machine) {}

    std::int32_t _totalBet = 0;
    float _win = 0.0f;
    std::int32_t _step = 1;
    std::vector<engine::Ref<engine::Button>> _buttons;
    bool _enable = false;
    bool _betLocked = false;

    // Bet buttons usable when the panel is, the bet is not locked and the step can still move.
    void RefreshBetButtons();
    bool IsBetButton(const engine::Button* button) const;
    // The machine's saved step (1 when never saved), cut to 1 ... maxStep.
    std::int32_t ClampStep(std::int32_t saved) const;

private:
    Machine _machine = Machine::None;
    void RestoreStep();
    void SaveStep();
};

// Zombieland: a gamble button that is usable while a win is held.
class CSZLBottomPanel : public CSBottomPanel {
public:
    CSPart<ICSGamble> gamble;
    engine::Ref<engine::Button> gambleButton;
    // The machine's reel set, whose auto-spin the gamble ends.
    engine::Ref<CSReels> reels;

    CSZLBottomPanel() : CSBottomPanel(Machine::Zombieland) {}

    bool gamebleInteractable() const { return _gamebleInteractable; }
    void set_gamebleInteractable(bool value);

    void WinAmount(float value) override;
    // Stakes the held win on the card gamble.
    void OnGameble();

private:
    bool _gamebleInteractable = false;
};

// LuckyFarm: no gamble.
class CSLFBottomPanel : public CSBottomPanel {
public:
    CSLFBottomPanel() : CSBottomPanel(Machine::LuckyFarm) {}
};

// SevenSlots: a gamble button that slides up while a win is held and away when there is none.
class CSCSBottomPanel : public CSBottomPanel {
public:
    engine::Ref<engine::Button> gamble;
    CSPart<ICSGamble> gambleGame;
    engine::Ref<CSReels> reels;

    CSCSBottomPanel() : CSBottomPanel(Machine::SevenSlots) {}

    bool showGamble() const { return _showGamble; }
    void set_showGamble(bool value) { SetShowGamble(value, true); }
    // Shows (slides up) or hides the gamble button, animated or at once.
    void SetShowGamble(bool value, bool animate);
    // Moves the gamble button's local height to y over 0.3 s.
    engine::Tween Move(float y);

    void Loaded() override;
    void WinAmount(float value) override;
    // Stakes the held win on the card gamble.
    void OnGamble();

private:
    engine::Vec2 _startPosition;
    bool _showGamble = true;
};
