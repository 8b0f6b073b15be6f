/*
 * Gates and runs the rating prompt. Start sets the first allowed time, and OpinionDialogShow then
 * requires the player's percentage, the time and the event count to pass, with neither a "No" nor
 * a rating stored. _OpinionShow asks the first question and a "Yes" leads on to RateUsDialogShow.
 * The percentage and the two answers live in Prefs and so outlast the session, while nextTimeShow
 * is set anew on each Start.
 */
#include "consent/RateUsPopupController.h"

#include <cmath>
#include <cstdio>

#include "consent/MobileNativePopupsController.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/storage/Prefs.h"
#include "services/FirebaseLogger.h"
#include "services/FirebaseRemoteConfigController.h"

using Remote = FirebaseRemoteConfigController;
using engine::Prefs;

namespace {
std::string Utc(const engine::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(),
                  t.Second());
    return buf;
}
}  // namespace

engine::DateTime RateUsPopupController::UtcNow() {
    // The device clock is local wall time; the system's own offset turns it into UTC, so a
    // change of daylight saving time neither opens nor shuts the gate.
    const double minutes = (engine::DateTime::SystemLocalNow() - engine::DateTime::SystemUtcNow()).TotalMinutes();
    // The two clocks are read one after the other, so their difference can be a hair off; rounding
    // turns 119.9999 minutes back into 120.
    const engine::TimeSpan offset = engine::TimeSpan::FromMinutes(std::round(minutes));
    return engine::DateTime::SpecifyKind(engine::DeviceClock::Now() - offset, engine::DateTimeKind::Utc);
}

void RateUsPopupController::Log(const std::string& msg) const {
    if (_isLog) engine::Debug::Log("### [RateUsPopup]: " + msg);
}

void RateUsPopupController::Event(const char* name) const {
    if (FirebaseLogger* l = FirebaseLogger::instance()) l->SubmitCustomStats({}, name);
}

// A missing or unusable remote value means the prompt's own setting, not 0.
int RateUsPopupController::showAfterEventsCounted() const {
    return Remote::GetValue<int>(FB_SHOW_AFTER_EVENTS_COUNTED, _showAfterEventCounted);
}
int RateUsPopupController::showAfterSeconds() const {
    return Remote::GetValue<int>(FB_SHOW_AFTER_TIME_SECONDS, _secondsToNextShowing);
}

// The player's number is drawn once and stored, so the same player stays in or out while the
// remote share is unchanged. A stored number wins over _isDebug, and the debug 0 is not stored.
int RateUsPopupController::_userRateUsPercent() {
    if (Prefs::HasKey(USER_RATEUS_POPUP_PERCENT_KEY)) return Prefs::GetInt(USER_RATEUS_POPUP_PERCENT_KEY);
    if (_isDebug) return 0;
    const int v = engine::Random::Range(1, 100);
    Prefs::SetInt(USER_RATEUS_POPUP_PERCENT_KEY, v);
    Log("User RateUs percent is " + std::to_string(v));
    return v;
}

bool RateUsPopupController::_isUserSayNo() const {
    if (!Prefs::HasKey(USER_SAY_NO_KEY)) Prefs::SetInt(USER_SAY_NO_KEY, 0);
    return Prefs::GetInt(USER_SAY_NO_KEY) != 0;
}
void RateUsPopupController::set_isUserSayNo(bool v) { Prefs::SetInt(USER_SAY_NO_KEY, v ? 1 : 0); }

// With saving on, Prefs is the source and the field is refreshed on each read; otherwise the count
// lasts only as long as this object.
int RateUsPopupController::eventsCounter() {
    if (_isSaveEventCountingBetweenSessions) _eventsCounter = Prefs::GetInt(EVENTS_COUNTER_KEY, 0);
    return _eventsCounter;
}
void RateUsPopupController::set_eventsCounter(int v) {
    _eventsCounter = v;
    if (_isSaveEventCountingBetweenSessions) Prefs::SetInt(EVENTS_COUNTER_KEY, v);
}

bool RateUsPopupController::isAlreadyRated() const { return Prefs::GetInt(ALREADY_RATED_KEY, 0) == 1; }
void RateUsPopupController::set_isAlreadyRated(bool v) { Prefs::SetInt(ALREADY_RATED_KEY, v ? 1 : 0); }

bool RateUsPopupController::_isAllowedShowByTime() const { return UtcNow() > nextTimeShow; }
// With a remote share of 30, a player who drew 12 is asked and one who drew 45 is not. Without a
// remote value the share is 0, below the lowest draw of 1, so only a percentage of 0, as in debug,
// passes.
bool RateUsPopupController::_isEnabledByExperiment() {
    return Remote::GetValue<int>(FB_USER_SHOW_PERCENTAGE, 0) >= _userRateUsPercent();
}
bool RateUsPopupController::_isDialogReady() { return _isAllowedShowByTime() && eventsCounter() >= showAfterEventsCounted(); }

void RateUsPopupController::_FbaseSetDefaults() const {
    Remote::AddDefault(FB_USER_SHOW_PERCENTAGE, "0");
    Remote::AddDefault(FB_SHOW_AFTER_EVENTS_COUNTED, std::to_string(_showAfterEventCounted));
    Remote::AddDefault(FB_SHOW_AFTER_TIME_SECONDS, std::to_string(_secondsToNextShowing));
}

void RateUsPopupController::_ResetTimeToNextDialogShow() {
    nextTimeShow = UtcNow().AddSeconds(showAfterSeconds());
    Log("Next show allowed at: " + Utc(nextTimeShow));
}

void RateUsPopupController::OnFbaseUpdated() {
    if (Remote* r = Remote::instance()) r->onUpdated.Unsubscribe(this);
    // Counted from the start of the session, not from now, so a slow fetch does not lengthen the
    // wait: start at 12:00:00, values at 12:00:20 and a delay of 60 allow the dialog after
    // 12:01:00.
    nextTimeShow = _timeStart.AddSeconds(showAfterSeconds());
    Log("Set NextTimeShow " + Utc(nextTimeShow) + " |  delay " + std::to_string(showAfterSeconds()));
}

void RateUsPopupController::Start() {
    // A function-local static is initialised once, so the reset handler is subscribed a single
    // time however many controllers start.
    static const bool hooked = [] {
        engine::Engine::onReset().Subscribe([] { _isTriggeredOnStart = false; });
        return true;
    }();
    (void)hooked;
    _timeStart = UtcNow();
    _FbaseSetDefaults();
    _ResetTimeToNextDialogShow();
    if (Remote* r = Remote::instance()) {
        // The remote values may have arrived before this object started; they are then applied at
        // once instead of waiting for the event.
        if (Remote::isUpdated())
            OnFbaseUpdated();
        else
            r->onUpdated.Subscribe(this, [this] { OnFbaseUpdated(); });
    }
    // The flag is static, so a second controller in the same run does not trigger the prompt
    // again.
    if (_isTriggerOnStart && !_isTriggeredOnStart) {
        _isTriggeredOnStart = true;
        // `self` is a parameter, not a capture: parameters are copied into the coroutine, while
        // captures would die with the temporary lambda at the first suspension.
        StartCoroutine([](RateUsPopupController* self) -> engine::Sequence {
            co_await engine::WaitForSecondsRealtime(2.0f);
            self->Log("Trigger OnStart now.");
            self->OpinionDialogShow(true, 0.0f);
        }(this));
    }
}

void RateUsPopupController::AddEventCounter() {
    set_eventsCounter(eventsCounter() + 1);
    Log("you got " + std::to_string(eventsCounter()) + " wins");
}

void RateUsPopupController::OpinionDialogShow(bool isAddEvent, float delay) {
    // Counted before the gates are read, so the current event helps to meet the requirement: with
    // 3 required and 2 counted, this call passes.
    if (isAddEvent) AddEventCounter();
    // Both gates are evaluated up front so that the log shows each result, even when the first
    // already refuses.
    const bool enabled = _isEnabledByExperiment(), ready = _isDialogReady();
    Log(std::string(enabled ? "True" : "False") + " " + (ready ? "True" : "False"));
    if (!enabled || !ready || _isUserSayNo() || isAlreadyRated()) return;
    if (delay <= 0.0001f) {
        _OpinionShow();
        return;
    }
    StartCoroutine([](RateUsPopupController* self, float d) -> engine::Sequence {
        co_await engine::WaitForSeconds(d);
        self->_OpinionShow();
    }(this, delay));
}

void RateUsPopupController::_OpinionShow() {
    Log("Opinion Dialog showing");
    onDialogShow.Invoke();
    // The pause and the count restart as soon as the question is shown, so a dismissal also costs
    // the player's full wait before the next chance.
    _ResetTimeToNextDialogShow();
    set_eventsCounter(0);
    Event("ask_opinion_dialog_show");
    engine::Ref<RateUsPopupController> self(this);
    // The first button is "No" and the first callback belongs to it; swapping the labels means
    // swapping the callbacks too.
    MobileNativePopupsController::instance()->ShowDialog(
        "", "Do you like the game?", "No", "Yes",
        [self] {
            if (auto* s = self.get()) {
                s->Event("ask_opinion_dialog_No_press");
                s->set_isUserSayNo(true);
            }
        },
        [self] {
            if (auto* s = self.get()) {
                s->Event("ask_opinion_dialog_yes_press");
                s->RateUsDialogShow();
            }
        },
        [self] {
            // Dismissing stores no answer, so the question can return once the gates open again.
            if (auto* s = self.get()) s->Log("DISMISS");
        });
}

void RateUsPopupController::RateUsDialogShow() {
    Log("RateUsDialog showing");
    Event("rate_dialog_show");
    set_eventsCounter(0);
    engine::Ref<RateUsPopupController> self(this);
    MobileNativePopupsController::instance()->ShowRate(
        "Rate Us!", "Please rate us on the Play Store", "Yes", "No", "Later",
        [self] {
            if (auto* s = self.get()) {
                s->Event("rate_dialog_yes_press");
                s->set_isAlreadyRated(true);
            }
        },
        [self] {
            if (auto* s = self.get()) {
                s->Event("rate_dialog_no_press");
                s->set_isUserSayNo(true);
            }
        },
        [self] {
            if (auto* s = self.get()) {
                s->Log("LATER_CHOISE");
                s->Event("rate_dialog_later_press");
                // Restarts the pause from this press. With 90 seconds, a question shown at
                // 12:00:00 and "Later" pressed at 12:00:20, the next chance moves from 12:01:30 to
                // 12:01:50.
                s->_ResetTimeToNextDialogShow();
            }
        });
}
