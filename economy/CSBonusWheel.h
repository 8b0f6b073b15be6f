#pragma once
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "economy/CSTimer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

// The row of day markers over the wheel: the marker of the day's multiplier is switched on.
class CSBonusWheelDay : public engine::Component {
public:
    std::vector<engine::Ref<engine::Toggle>> days;

    int DayCount() const { return static_cast<int>(days.size()); }
    // Switches on the marker at d, clamped into the row.
    void SetDay(int d);
};

// The wheel screen's show and hide: the backdrop dims, the board scales in and out (on real
// time), input is on exactly while the screen is active, and a particle effect plays then.
class CSBonusWheelAnimation : public engine::Component {
public:
    engine::Prefab wheelParticle;
    engine::Ref<engine::CanvasGroup> canvas;
    float duration = 0.4f;
    engine::Ref<engine::Object> content;
    engine::Ref<engine::Object> ring;

    bool active() const { return _active; }
    void set_active(bool value);

    void Appear();
    void Disappear();
    void CanvasStatus(bool value);
    void Scale(engine::Ease ease);

    void Awake() override;

private:
    void AlphaBackground(float value, std::function<void()> done);
    void AlphaBoard(float value);

    engine::Ref<engine::Image> _background;
    engine::TweenId _scaleId = 0;
    engine::TweenId _alphaId = 0;
    engine::TweenId _alphaBoardId = 0;
    engine::Ref<engine::Object> _particle;
    bool _active = false;
};

// What the wheel asks of its prize window (the lobby's wheel alert).
class ICSBonusWheelAlert {
public:
    virtual ~ICSBonusWheelAlert() = default;
    virtual void Appear(float win, std::function<void()> callback) = 0;
};

// The bonus wheel: 15 sectors, one free spin every 24 hours. A spin picks a sector uniformly,
// turns the face `rotate` full turns plus the difference so that the sector stops under the
// pointer, and shows the sector's coins times the day multiplier in the prize alert.
// Collecting the prize closes the wheel and starts the 24-hour "wheel" timer; closing the
// wheel before spinning starts nothing.
class CSBonusWheel : public engine::Component, public engine::KeyHandler {
public:
    static constexpr int kSectors = 15;
    static constexpr float kSectorDegrees = 360.0f / kSectors;

    int rotate = 5;
    float duration = 5.0f;
    engine::Ref<engine::Object> wheel;
    engine::Ref<CSBonusWheelDay> day;
    // The prize alert: a component implementing ICSBonusWheelAlert.
    engine::Ref<engine::Component> alert;
    // The spin button, shown until a spin starts.
    engine::Ref<engine::Button> spinButton;
    // The close button, usable until a spin starts.
    engine::Ref<engine::Button> closeButton;

    // The sector the next spin stops on, for QA tools only (used once; a prize still owed
    // from an earlier spin comes first).
    static inline std::optional<int> rig;

    // A prize drawn by a spin and not yet collected. It is stored ("prefs.json") when the
    // spin starts, so that a game ended before Collect offers the same prize again: the next
    // spin stops on the same sector with the same multiplier. Collecting writes the coins
    // and the 24-hour timer in one save; the timer's presence then marks the prize paid.
    struct Prize {
        int sector = 0;
        int multiplier = 1;
        float coins() const;
    };
    static constexpr const char* kPrizeKey = "wheel_prize";
    // The prize owed, or none. One left behind by a crash after its collection (the saved
    // record holds a "wheel" timer) is forgotten here.
    static std::optional<Prize> PendingPrize();
    static void ForgetPrize();

    static const std::array<float, kSectors>& Rewards();

    // Opens the wheel and marks today's multiplier (install day modulo the markers, plus 1;
    // never below 1, also with the clock before the install moment).
    void Appear();
    void OnSpin();
    void Rotate(float angle, float dur);
    void Reward();
    // Starts the 24-hour timer (unless the prize is still owed) and hides the screen: the end
    // of a paid spin.
    void Disappear();
    // Hides the screen without a spin, starting no timer; ignored once a spin has started.
    void OnClose();

    // While open the wheel takes every key; Escape closes it before a spin.
    bool OnKey(const std::string& key) override;

    bool open() const;
    bool spinning() const { return _spinning; }
    int multiplier() const { return _multiplier; }
    float reward() const { return _reward; }
    // The face's rotation in degrees, 0 to 360.
    float faceAngle() const;

    void Awake() override;

private:
    float _reward = 0.0f;
    int _multiplier = 1;
    bool _spinning = false;
    bool _spun = false;  // since the last Appear
    engine::Ref<CSBonusWheelAnimation> _animation;
};

// The lobby's wheel button: active with a pulsing "spin it" sign while no "wheel" timer runs,
// otherwise inactive with the countdown to the next free spin.
class CSLobbyWheel : public engine::Component, public ICSTimer {
public:
    engine::Ref<engine::Object> spinIt;
    engine::Ref<engine::Object> timerBoard;
    engine::Ref<engine::Text> timerLabel;

    bool enable() const { return _enable; }
    void set_enable(bool value) {
        if (_enable != value) SetEnable(value);
    }
    void SetEnable(bool value);
    void SetActiveSpinIt(bool value);
    void CreateTimer();

    void TimerTick(CSTimer& timer, double seconds) override;
    void TimerStop(CSTimer& timer, double seconds) override;
    void CSTimerManager_instance_timerCreatedEvent(CSTimer& timer, const std::string& key);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Button> _button;
    bool _enable = true;
};
