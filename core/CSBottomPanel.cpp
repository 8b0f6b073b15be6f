/*
 * Holds the bet, the unbanked win and the button states of the panel, and lets the machine panels
 * hook in their gamble. The bet is derived: Loaded and the bet buttons change the step, and minBet
 * times the step goes through set_totalBet. The win is written through set_win, whose call to the
 * virtual WinAmount shows or hides a gamble button. Button usability follows from _enable and
 * _betLocked together with the step, so a change to one of these is followed by RefreshBetButtons.
 */
#include "core/CSBottomPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/CSReels.h"
#include "economy/CSGameSettings.h"
#include "platform/ui/RectTransform.h"
#include "economy/CSUtilities.h"

void CSBottomPanel::Awake() {
    _buttons.clear();
    for (engine::Button* button : gameObject()->GetComponentsInChildren<engine::Button>(true))
        _buttons.emplace_back(button);
}

void CSBottomPanel::Start() { Loaded(); }

void CSBottomPanel::set_totalBet(std::int32_t value) {
    if (value == _totalBet) return;
    // Must come before the store, as the count starts from the old bet. The first bet after
    // construction counts up from 0.
    if (betLabel) BetLabelAnimate(static_cast<float>(_totalBet), static_cast<float>(value));
    _totalBet = value;
}

// An unchanged value is not skipped, unlike in set_totalBet: the hook and the label run again.
void CSBottomPanel::set_win(float value) {
    _win = value;
    WinAmount(value);
    if (winLabel) winLabel->set_text(CSUtilities::FormatNumber(value));
}

void CSBottomPanel::BankHeldWin() {
    // Without a bank the win stays held instead of being lost.
    if (_win <= 0.0f || !coins) return;
    coins->set_bank(coins->bank() + _win);
    // Going through set_win also tells WinAmount that nothing is left to gamble.
    set_win(0.0f);
}

bool CSBottomPanel::enableSpin() const { return spinButton && spinButton->interactable(); }

void CSBottomPanel::set_enableSpin(bool value) {
    if (spinButton) spinButton->set_interactable(value);
}

// An exact match is enough: a bank of 50 can pay a bet of 50.
bool CSBottomPanel::CanSpin() const { return coins && coins->bank() >= static_cast<float>(_totalBet); }

// The lower bound is applied last and so wins over a maxStep below 1: a saved 5 with maxStep 0
// becomes 0, then 1.
std::int32_t CSBottomPanel::ClampStep(std::int32_t saved) const {
    // A save from a build with a higher maxStep opens at the top step; a step below 1 would
    // make spins free, so it opens at step 1.
    return std::max<std::int32_t>(1, std::min(maxStep, saved));
}

namespace {

CSGameSettings* Settings() { return CSGameSettings::instance; }

}  // namespace

void CSBottomPanel::RestoreStep() {
    CSGameSettings* settings = Settings();
    switch (_machine) {
        case Machine::None: return;
        case Machine::Zombieland: _step = ClampStep(settings ? settings->zombielandBetStep() : 1); return;
        case Machine::LuckyFarm: _step = ClampStep(settings ? settings->luckyFarmBetStep() : 1); return;
        case Machine::SevenSlots: _step = ClampStep(settings ? settings->classicSevenBetStep() : 1); return;
    }
}

void CSBottomPanel::SaveStep() {
    CSGameSettings* settings = Settings();
    if (!settings) return;
    switch (_machine) {
        case Machine::None: return;
        case Machine::Zombieland: settings->set_zombielandBetStep(_step); return;
        case Machine::LuckyFarm: settings->set_luckyFarmBetStep(_step); return;
        case Machine::SevenSlots: settings->set_classicSevenBetStep(_step); return;
    }
}

void CSBottomPanel::Loaded() {
    // The step comes first, because both the bet and the button limits are computed from it.
    RestoreStep();
    set_totalBet(minBet * _step);
    RefreshBetButtons();
}

// A locked bet still saves its (unchanged) step, as a press of a bet button always has.
void CSBottomPanel::OnChangeMultipiler(int val) {
    if (!_betLocked) {
        // The inner max keeps the upper bound from dropping below 1, since std::clamp is undefined
        // when its bounds cross. At step 5 of 5, a press of +1 stays at 5 and the bet does not
        // change.
        _step = std::clamp<std::int32_t>(_step + val, 1, std::max<std::int32_t>(1, maxStep));
        set_totalBet(minBet * _step);
        RefreshBetButtons();
    }
    SaveStep();
}

void CSBottomPanel::OnBetMax() {
    if (!_betLocked) {
        _step = std::max<std::int32_t>(1, maxStep);
        set_totalBet(minBet * _step);
        RefreshBetButtons();
    }
    SaveStep();
}

void CSBottomPanel::WinAmount(float /*value*/) {}

void CSBottomPanel::AddXP() {
    if (_totalBet > 0 && xp)
        xp->AddValue(static_cast<float>(_totalBet), betLabel ? betLabel->rectTransform() : nullptr);
}

void CSBottomPanel::SetEnable(bool value) {
    // _enable starts false, so a first call with false leaves the buttons as they were authored.
    if (value == _enable) return;
    _enable = value;
    for (const auto& button : _buttons)
        if (button && button->gameObject()->name() != kGambleButtonTag) button->set_interactable(value);
    // Has to follow the loop, which has just enabled the bet buttons regardless of lock and
    // limits.
    RefreshBetButtons();
}

void CSBottomPanel::set_betLocked(bool value) {
    if (value == _betLocked) return;
    _betLocked = value;
    // Unlocking a disabled panel changes no button here; they stay unusable until SetEnable(true).
    RefreshBetButtons();
}

// Decides by exclusion: a button added to the panel counts as a bet button, and is locked with the
// bet, unless it is the spin button or bears the gamble name.
bool CSBottomPanel::IsBetButton(const engine::Button* button) const {
    return button && button != spinButton.get() && button->gameObject()->name() != kGambleButtonTag;
}

void CSBottomPanel::RefreshBetButtons() {
    // Unlocked and disabled (before the reel set's first frame, during a spin): SetEnable's say.
    if (!_enable && !_betLocked) return;
    const bool usable = _enable && !_betLocked;
    for (const auto& button : _buttons)
        if (IsBetButton(button.get())) button->set_interactable(usable);
    if (!usable) return;
    // The limits narrow the general pass above. At step 1 of 5 only the down button goes off; with
    // a single step all three do.
    const std::int32_t top = std::max<std::int32_t>(1, maxStep);
    if (betDownButton) betDownButton->set_interactable(_step > 1);
    if (betUpButton) betUpButton->set_interactable(_step < top);
    if (betMaxButton) betMaxButton->set_interactable(_step < top);
}

void CSBottomPanel::BetLabelAnimate(float from, float to) {
    engine::Object* label = betLabel->gameObject();
    // Ends a count still running from an earlier press, so that two counts do not write the label
    // in turn. betLabel must be set by the time this is called.
    engine::Tweens::cancel(label);
    const engine::Ref<engine::Text> target = betLabel;
    engine::Tweens::value(label, from, to, 0.2f).setEase(engine::Ease::Linear).setOnUpdate([target](float v) {
        if (target) target->set_text(CSUtilities::FormatNumber(std::round(v)));
    });
}

std::string CSBottomPanel::FormatGeneral(float value) {
    // The shortest digits that read back as the same float, laid out as the platform's general
    // format does for single precision: plain notation for exponents -5 < e < 7, "d.dddE-XX"
    // below ("1.5E-05"); large values stay plain whole numbers.
    char buffer[32];
    // With no precision given, to_chars writes the fewest digits that restore the float: 12.5
    // becomes "1.25e+01".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string sci(buffer, result.ptr);
    const std::size_t ePos = sci.find('e');
    if (ePos == std::string::npos) return sci;  // inf, nan
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string mantissa = sci.substr(0, ePos);
    const bool negative = !mantissa.empty() && mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    std::string text;
    if (exponent < -4) {
        text = digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        text += "E-";
        if (-exponent < 10) text += '0';
        text += std::to_string(-exponent);
    } else if (exponent < 0) {
        // 0.05 has the digit 5 and exponent -2, so one zero goes in between: "0.05".
        text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        // From 10 million on a float holds whole numbers only: the digits, then zeros.
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        // 1500 has digits "15" and four whole places, so two zeros are appended. 12.5 has digits
        // "125" and two whole places, so the point goes after the second digit.
        if (digits.size() <= whole) {
            text = digits + std::string(whole - digits.size(), '0');
        } else {
            text = digits.substr(0, whole) + "." + digits.substr(whole);
        }
    }
    return negative ? "-" + text : text;
}

// Zombieland

void CSZLBottomPanel::WinAmount(float value) { set_gamebleInteractable(value > 0.0f); }

void CSZLBottomPanel::set_gamebleInteractable(bool value) {
    if (value == _gamebleInteractable) return;
    _gamebleInteractable = value;
    if (gambleButton) gambleButton->set_interactable(value);
}

void CSZLBottomPanel::OnGameble() {
    if (reels) reels->SetAutoSpin(false);
    if (!gamble) return;
    // The callback may run after the panel is gone, so it tests this reference before touching
    // `this`.
    const engine::Ref<engine::Component> self(this);
    gamble->Appear(_win, [self, this] {
        if (self) set_gamebleInteractable(false);
    });
}

// SevenSlots

void CSCSBottomPanel::Loaded() {
    if (gamble) {
        // Records the shown place before the hide below moves the button, so Loaded must run while
        // the button is still there. _showGamble starts true, which lets that first hide past the
        // early return.
        _startPosition = gamble->gameObject()->localPosition();
        SetShowGamble(false, false);
    }
    CSBottomPanel::Loaded();
}

void CSCSBottomPanel::WinAmount(float value) { SetShowGamble(value > 0.0f, true); }

void CSCSBottomPanel::SetShowGamble(bool value, bool animate) {
    if (value == _showGamble) return;
    _showGamble = value;
    if (!gamble) return;
    gamble->set_interactable(value);
    const float height = engine::RectTransform::Of(gamble->gameObject())->height();
    // Hidden means lower by the button's own height: a start y of 40 and a height of 100 give -60.
    const float y = value ? _startPosition.y : _startPosition.y - height;
    if (animate) {
        Move(y);
    } else {
        // A slide still running would otherwise overwrite the position set next.
        engine::Tweens::cancel(gamble->gameObject());
        gamble->gameObject()->set_localPosition({_startPosition.x, y});
    }
}

engine::Tween CSCSBottomPanel::Move(float y) {
    engine::Object* button = gamble->gameObject();
    // After the cancel the new slide starts from wherever the button stands, so a reversal halfway
    // does not jump.
    engine::Tweens::cancel(button);
    return engine::Tweens::moveLocal(button, {button->localPosition().x, y}, 0.3f).setEase(engine::Ease::InOutSine);
}

void CSCSBottomPanel::OnGamble() {
    if (reels) reels->SetAutoSpin(false);
    if (!gambleGame) return;
    const engine::Ref<engine::Component> self(this);
    gambleGame->Appear(_win, [self, this] {
        if (self) set_showGamble(false);
    });
}
