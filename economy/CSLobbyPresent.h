#pragma once
#include "economy/CSBankCoinPanel.h"
#include "economy/CSTimer.h"
#include "economy/CSUtilities.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The present spot of the lobby: a gift box waits whenever no "present" timer runs; opening it
// pays `reward` coins and starts a 30-minute countdown, shown on the label and the bar.
class CSLobbyPresent : public engine::Component, public ICSTimer {
public:
    engine::Ref<engine::Text> timerLabel;
    // The gift box (with a CSLobbyPresentBox), spawned under this spot when a present is ready.
    engine::Prefab present;
    engine::Ref<engine::Image> bar;
    engine::Ref<CSBankCoinPanel> coinPanel;
    float reward = 0.0f;
    CSTimeProperty timeProperty = CSTimeProperty::Minutes | CSTimeProperty::Seconds;

    // A box is waiting. Turning it on spawns a box; turning it off only marks it opened: the
    // coins are paid when the opened box's timer becomes live (PayPresent).
    bool active() const { return _active; }
    void set_active(bool value);
    // Places a copy of the box template on this spot.
    void CreatePresent();
    // Pays one present through the coin panel, the coins flying from this spot.
    void PayPresent();

    void TimerTick(CSTimer& timer, double seconds) override;
    void TimerStop(CSTimer& timer, double seconds) override;
    void CSTimerManager_instance_timerCreatedEvent(CSTimer& timer, const std::string& key);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    bool _active = false;
};

// The gift box: flies in along an arc, pulses while it waits, and opens on a tap.
class CSLobbyPresentBox : public engine::Component {
public:
    // Starts the 30-minute "present" timer and fades the box out. The present's coins are paid
    // in the frame the timer becomes live, exactly once per timer that does: into the spot's
    // coin panel while the lobby is open, straight into the saved balance otherwise.
    void OnPresent();
    // Fades the box out over 0.2 s (it is not destroyed) and stops it taking taps.
    void Disappear(std::function<void()> callback);

    void Start() override;

private:
    bool _opened = false;
};
