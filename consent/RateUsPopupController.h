#pragma once
// Decides when to ask for a store rating and runs the two-step prompt ("Do you like the
// game?", then the rate dialog). Remote values set the share of players asked, the events
// needed and the pause between chances; a "No" or a rating ends prompting for good.
#include <cstdint>
#include <string>

#include "platform/engine/DateTime.h"
#include "platform/engine/Event.h"
#include "services/SingletonMono.h"

class RateUsPopupController : public SingletonMono<RateUsPopupController> {
public:
    static constexpr const char* FB_USER_SHOW_PERCENTAGE = "rate_dialog_show_percentage";
    static constexpr const char* FB_SHOW_AFTER_EVENTS_COUNTED = "rate_dialog_matches_required";
    static constexpr const char* FB_SHOW_AFTER_TIME_SECONDS = "rate_dialog_delay";
    static constexpr const char* USER_RATEUS_POPUP_PERCENT_KEY = "RATE_US_PERCENT";
    static constexpr const char* USER_SAY_NO_KEY = "USER_SAY_NO";
    static constexpr const char* ALREADY_RATED_KEY = "RateUs_alreadyRated";
    static constexpr const char* EVENTS_COUNTER_KEY = "RateUsEventsCounter";

    std::int32_t _showAfterEventCounted = 0;
    std::int32_t _secondsToNextShowing = 90;
    bool _isSaveEventCountingBetweenSessions = false;
    bool _isTriggerOnStart = false;
    // True: with no stored percentage use 0 (every player may be asked). Off in a release.
    bool _isDebug = false;
    bool _isLog = true;
    engine::Event<> onDialogShow;

    int showAfterEventsCounted() const;
    int showAfterSeconds() const;
    int _userRateUsPercent();
    bool _isUserSayNo() const;
    void set_isUserSayNo(bool v);
    int eventsCounter();
    void set_eventsCounter(int v);
    bool isAlreadyRated() const;
    void set_isAlreadyRated(bool v);
    bool _isAllowedShowByTime() const;
    bool _isEnabledByExperiment();
    bool _isDialogReady();

    void AddEventCounter();
    void OpinionDialogShow(bool isAddEvent, float delay);
    void RateUsDialogShow();

    void Start() override;

    // The device clock in UTC: the clock every timed rule of the game reads, so moving the
    // device's clock (or the driver's) moves the time gate with it.
    static engine::DateTime UtcNow();
    // No dialog before this moment (UTC).
    engine::DateTime nextTimeShow;

private:
    void _FbaseSetDefaults() const;
    void _ResetTimeToNextDialogShow();
    void OnFbaseUpdated();
    void _OpinionShow();
    void Event(const char* name) const;
    void Log(const std::string& msg) const;

    int _eventsCounter = 0;
    engine::DateTime _timeStart;
    static inline bool _isTriggeredOnStart = false;
};
