/*
 * Runs the bonus wheel from opening to prize alert, and the lobby button that leads to it. Appear
 * settles the multiplier, OnSpin draws and stores the prize, Rotate turns the face and Reward
 * opens the alert. The stored prize outlives the screen and is dropped once the saved record holds
 * a "wheel" timer. _spinning covers the turn itself, while _spun blocks a second spin or a plain
 * close until the next Appear. The lobby button follows the timer rather than the wheel, so the
 * two need no reference to each other.
 */
#include "economy/CSBonusWheel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "economy/CSGameSettings.h"
#include "economy/CSSoundManager.h"
#include "economy/CSTimerManager.h"
#include "economy/CSUtilities.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/storage/Prefs.h"

namespace {

void PlaySound(const char* name) {
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->Play(name);
}
void StopSound(const char* name) {
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->Stop(name);
}

// fmod keeps the sign of its input, so negative results are shifted up by one turn: -30 becomes
// 330, and 725 becomes 5.
float Normalized(float degrees) {
    float z = std::fmod(degrees, 360.0f);
    if (z < 0.0f) z += 360.0f;
    return z;
}

}  // namespace

void CSBonusWheelDay::SetDay(int d) {
    // An empty row must leave first, since clamp needs an upper bound not below the lower one.
    if (days.empty()) return;
    const int at = std::clamp(d, 0, DayCount() - 1);
    for (int i = 0; i < DayCount(); ++i)
        if (days[i]) days[i]->set_isOn(i == at);
}

// ---- CSBonusWheelAnimation ----

void CSBonusWheelAnimation::Awake() { _background = GetComponent<engine::Image>(); }

void CSBonusWheelAnimation::set_active(bool value) {
    // Repeated calls with the same state do nothing, so input and particles change only on a real
    // switch.
    if (_active == value) return;
    _active = value;
    CanvasStatus(value);
}

void CSBonusWheelAnimation::CanvasStatus(bool value) {
    if (canvas) {
        canvas->blocksRaycasts = value;
        canvas->interactable = value;
    }
    // The _particle check keeps repeated calls from stacking effects.
    if (value && wheelParticle && !_particle) _particle = engine::Instantiate(wheelParticle, gameObject());
    if (!value && _particle) {
        engine::Destroy(_particle.get());
        _particle = nullptr;
    }
}

void CSBonusWheelAnimation::Appear() {
    if (!_active) set_active(true);
    AlphaBackground(0.75f, nullptr);
    AlphaBoard(1.0f);
    Scale(engine::Ease::OutBack);
}

void CSBonusWheelAnimation::Disappear() {
    Scale(engine::Ease::InBack);
    AlphaBoard(0.0f);
    const engine::Ref<CSBonusWheelAnimation> self(this);
    // The screen stays active until the backdrop has faded; only then are input and particles
    // turned off. With no backdrop image this happens at once.
    AlphaBackground(0.0f, [self] {
        if (self) self->set_active(false);
    });
}

void CSBonusWheelAnimation::Scale(engine::Ease ease) {
    engine::Tweens::cancel(_scaleId);
    if (!content) return;
    // The ease doubles as the direction: OutBack grows the board from nothing, and any other ease
    // shrinks it from full size.
    const bool in = ease == engine::Ease::OutBack;
    content->set_localScale(in ? engine::Vec2{0.0f, 0.0f} : engine::Vec2{1.0f, 1.0f});
    const engine::Vec2 to = in ? engine::Vec2{1.0f, 1.0f} : engine::Vec2{0.0f, 0.0f};
    _scaleId = engine::Tweens::scale(content.get(), to, duration).setEase(ease).setIgnoreTimeScale().id();
}

void CSBonusWheelAnimation::AlphaBackground(float value, std::function<void()> done) {
    engine::Tweens::cancel(_alphaId);
    if (!_background) {
        if (done) done();
        return;
    }
    // A target above 0.5 counts as a fade-in and starts from clear. A fade-out starts from the
    // current alpha, so closing halfway through a fade-in causes no jump.
    const float from = value > 0.5f ? 0.0f : _background->color().a;
    _background->set_color(_background->color().WithAlpha(from));
    const engine::Ref<engine::Image> image(_background);
    auto tween = engine::Tweens::value(gameObject(), from, value, 0.4f).setIgnoreTimeScale().setOnUpdate([image](float a) {
        if (image) image->set_color(image->color().WithAlpha(a));
    });
    if (done) tween.setOnComplete(std::move(done));
    _alphaId = tween.id();
}

void CSBonusWheelAnimation::AlphaBoard(float value) {
    engine::Tweens::cancel(_alphaBoardId);
    auto* group = content ? content->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group) return;
    // Starts at the opposite end of the fade: a target of 1 begins at 0, a target of 0 begins at
    // 1.
    group->set_alpha(value > 0.5f ? 0.0f : 1.0f);
    _alphaBoardId = engine::Tweens::alpha(content.get(), value, 0.3f).setIgnoreTimeScale().id();
}

// ---- CSBonusWheel ----

const std::array<float, CSBonusWheel::kSectors>& CSBonusWheel::Rewards() {
    static const std::array<float, kSectors> values{100000.0f, 300000.0f, 75000.0f, 10000.0f, 1500.0f,
                                                    1500.0f,   2500.0f,   12000.0f, 3000.0f,  10000.0f,
                                                    25000.0f,  5000.0f,   1000.0f,  7500.0f,  50000.0f};
    return values;
}

// The sector must be a valid index; PendingPrize checks this for stored prizes. Sector 2 with
// multiplier 3 gives 75000 * 3 = 225000 coins.
float CSBonusWheel::Prize::coins() const { return Rewards()[static_cast<std::size_t>(sector)] * static_cast<float>(multiplier); }

std::optional<CSBonusWheel::Prize> CSBonusWheel::PendingPrize() {
    if (!engine::Prefs::HasKey(kPrizeKey)) return std::nullopt;
    CSGameSettings* settings = CSGameSettings::instance;
    // A spin starts only while no "wheel" timer exists; one there now was started by
    // collecting this prize.
    if (settings && settings->data.timers.contains("wheel")) {
        ForgetPrize();
        return std::nullopt;
    }
    Prize prize;
    char tail = 0;
    const std::string text = engine::Prefs::GetString(kPrizeKey);
    // The trailing %c detects leftover text: "4:2" converts two fields and passes, "4:2x" converts
    // three and is refused. The range checks then protect the lookup in Rewards.
    if (std::sscanf(text.c_str(), "%d:%d%c", &prize.sector, &prize.multiplier, &tail) != 2 || prize.sector < 0 ||
        prize.sector >= kSectors || prize.multiplier < 1 || prize.multiplier > 1000) {
        engine::Debug::LogWarning("forgot a stored wheel prize that is not one: \"" + text + "\"");
        ForgetPrize();
        return std::nullopt;
    }
    return prize;
}

void CSBonusWheel::ForgetPrize() {
    if (engine::Prefs::HasKey(kPrizeKey)) engine::Prefs::DeleteKey(kPrizeKey);
}

void CSBonusWheel::Awake() {
    _animation = GetComponent<CSBonusWheelAnimation>();
    PendingPrize();  // forgets one already paid, before the lobby may remove the paid timer
}

bool CSBonusWheel::open() const { return _animation && _animation->active(); }

float CSBonusWheel::faceAngle() const { return wheel ? Normalized(wheel->localRotation()) : 0.0f; }

void CSBonusWheel::Appear() {
    // Reopening during a turn would clear _spun and change the multiplier under a running spin.
    if (_spinning) return;
    _spun = false;
    if (_animation) {
        _animation->Appear();
        // Rotate switches interactable off, and set_active is skipped when the screen is already
        // active, so it is switched on here explicitly.
        if (_animation->canvas) _animation->canvas->interactable = true;
    }
    int d = 0;
    if (CSGameSettings* settings = CSGameSettings::instance)
        if (day && day->DayCount() > 0) d = settings->RewardDay(day->DayCount());
    // Before the install moment the day count is negative: the first marker, multiplier 1.
    d = std::max(d, 0);
    // A prize still owed keeps the multiplier of the day it was drawn on.
    if (const auto owed = PendingPrize()) d = owed->multiplier - 1;
    // Markers count from 0 and multipliers from 1: marker 2 pays threefold.
    _multiplier = d + 1;
    if (day) day->SetDay(d);
    if (spinButton) {
        spinButton->gameObject()->SetActive(true);
        spinButton->set_interactable(true);
    }
    if (closeButton) closeButton->set_interactable(true);
}

void CSBonusWheel::OnSpin() {
    if (_spinning || _spun || !open()) return;
    int index = engine::Random::Range(0, kSectors);
    if (rig) {
        index = std::clamp(*rig, 0, kSectors - 1);
        // Used up even when an owed prize replaces the index just below.
        rig.reset();
    }
    if (const auto owed = PendingPrize()) {
        // The stored multiplier is restored along with the sector, so the payout equals the one
        // first drawn.
        index = owed->sector;
        _multiplier = owed->multiplier;
    } else {
        // Stored before the wheel turns: from here on a crash leaves this prize owed.
        engine::Prefs::SetString(kPrizeKey, std::to_string(index) + ":" + std::to_string(_multiplier));
    }
    _reward = Rewards()[index];
    const float z = faceAngle();
    // Relative to the current angle, so the face ends on the sector's own angle. For index 2, a
    // face at 30 and five turns, 48 - 30 - 1800 = -1782; from 30 that leads to -1752, which is 48
    // within one turn.
    const float angle = static_cast<float>(index) * kSectorDegrees - z - 360.0f * static_cast<float>(rotate);
    Rotate(angle, duration);
}

void CSBonusWheel::Rotate(float angle, float dur) {
    PlaySound("bicycle_wheel");
    _spinning = true;
    // Unlike _spinning, this stays set after the turn, so the wheel cannot be closed by OnClose
    // with its prize unpaid.
    _spun = true;
    if (_animation && _animation->canvas) _animation->canvas->interactable = false;
    if (closeButton) closeButton->set_interactable(false);
    // Without a face to turn there is no tween to wait for, so the reward follows directly.
    if (!wheel) {
        Reward();
        return;
    }
    const engine::Ref<CSBonusWheel> self(this);
    engine::Tweens::rotateZ(wheel.get(), wheel->localRotation() + angle, dur)
        .setEase(engine::Ease::InOutSine)
        .setOnComplete([self] {
            if (self) self->Reward();
        });
}

void CSBonusWheel::Reward() {
    StopSound("bicycle_wheel");
    PlaySound("spin_stop");
    _spinning = false;
    // Folds the accumulated turns back into 0 to 360, so the angle does not grow and lose float
    // precision over many spins.
    if (wheel) wheel->set_localRotation(faceAngle());
    const engine::Ref<CSBonusWheel> self(this);
    // Leaves the stopped wheel in view for half a second before the alert covers it.
    engine::Tweens::delayedCall(gameObject(), 0.5f, [self] {
        if (!self) return;
        if (auto* prize = dynamic_cast<ICSBonusWheelAlert*>(self->alert.get()))
            prize->Appear(self->_reward * static_cast<float>(self->_multiplier), nullptr);
    });
}

void CSBonusWheel::Disappear() {
    // An unpaid prize (Collect refused for the clock) keeps the wheel ready for it.
    if (CSTimerManager* manager = CSTimerManager::instance)
        if (!PendingPrize()) manager->CreateWheelTimer(24);
    if (_animation) _animation->Disappear();
}

void CSBonusWheel::OnClose() {
    if (_spun || !open()) return;
    if (_animation) _animation->Disappear();
}

bool CSBonusWheel::OnKey(const std::string& key) {
    if (!open()) return false;
    // After a spin has started, Escape is still consumed, but OnClose ignores it.
    if (key == "escape") OnClose();
    return true;
}

// ---- CSLobbyWheel ----

void CSLobbyWheel::SetEnable(bool value) {
    _enable = value;
    SetActiveSpinIt(value);
    // Looked up on demand because SetEnable can run before Start has found the button.
    if (!_button) _button = GetComponent<engine::Button>();
    if (_button) _button->set_interactable(value);
    if (timerBoard) timerBoard->SetActive(!value);
    if (timerLabel) timerLabel->gameObject()->SetActive(!value);
}

void CSLobbyWheel::SetActiveSpinIt(bool value) {
    if (!spinIt) return;
    // Cancelled first, so that repeated enabling does not stack endless pulses on the sign.
    engine::Tweens::cancel(spinIt.get());
    spinIt->SetActive(value);
    if (!value) return;
    // A cancelled pulse can leave the sign partly enlarged, and the new one must start from normal
    // size.
    spinIt->set_localScale({1.0f, 1.0f});
    engine::Tweens::scale(spinIt.get(), {1.25f, 1.25f}, 1.0f).setEase(engine::Ease::InOutSine).setLoopPingPong(-1);
}

void CSLobbyWheel::CreateTimer() {
    CSTimerManager* manager = CSTimerManager::instance;
    if (!manager) return;
    manager->CreateWheelTimer(24);
    // A successful subscription means a timer is running, so the button is enabled only when it
    // fails.
    set_enable(!manager->SubsricbeToWheelTimer(this));
}

void CSLobbyWheel::TimerTick(CSTimer& /*timer*/, double seconds) {
    if (timerLabel) timerLabel->set_text(CSUtilities::TimeFormat(static_cast<float>(seconds)));
}

void CSLobbyWheel::TimerStop(CSTimer& timer, double /*seconds*/) {
    // The finished timer is removed before the button comes back, since its presence stands for a
    // spin already used.
    if (CSTimerManager* manager = CSTimerManager::instance) manager->DestroyTimer(&timer);
    if (!_enable) SetEnable(true);
}

void CSLobbyWheel::CSTimerManager_instance_timerCreatedEvent(CSTimer& /*timer*/, const std::string& key) {
    // The event covers timers of other keys too, and those must not affect this button.
    if (key != "wheel") return;
    if (CSTimerManager* manager = CSTimerManager::instance) set_enable(!manager->SubsricbeToWheelTimer(this));
}

void CSLobbyWheel::OnEnable() {
    if (CSTimerManager* manager = CSTimerManager::instance)
        manager->TimerCreatedEvent.Subscribe(this, [this](CSTimer& timer, const std::string& key) {
            CSTimerManager_instance_timerCreatedEvent(timer, key);
        });
}

void CSLobbyWheel::Start() {
    _button = GetComponent<engine::Button>();
    CSTimerManager* manager = CSTimerManager::instance;
    // Calls SetEnable directly: _enable starts as true, so set_enable(true) would skip the first
    // setup of the sign, board and label.
    SetEnable(!(manager && manager->SubsricbeToWheelTimer(this)));
}

void CSLobbyWheel::OnDisable() {
    // Ends the endless pulse and shows the waiting state, but leaves the child objects alone while
    // this one is being destroyed.
    if (_enable && !gameObject()->destroying()) SetEnable(false);
    if (CSTimerManager* manager = CSTimerManager::instance) {
        // Both subscriptions are dropped, so neither ticks nor new timers reach a disabled button.
        manager->UnsubsricbeFromWheelTimer(this);
        manager->TimerCreatedEvent.Unsubscribe(this);
    }
}
