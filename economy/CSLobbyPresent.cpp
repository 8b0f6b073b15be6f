/*
 * Alternates the lobby's present between a timed wait and a box to open. While the timer runs, its
 * ticks drive the label and the bar; when it stops, the spot becomes active and creates a box.
 * Opening the box starts the next timer and hands over the payment to run once that timer is live.
 * The timer's creation event then lets the spot subscribe and go back to waiting.
 */
#include "economy/CSLobbyPresent.h"

#include <cmath>

#include "economy/CSCoinsGained.h"
#include "economy/CSGameSettings.h"
#include "economy/CSTimerManager.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr double kPresentMinutes = 30.0;

// Pays coins with no screen of the lobby left: through the coin panel of the screen now open,
// so that its balance (which it saves on its next change) includes them.
void PayAtOnce(float coins) {
    // The settings are credited directly only when no panel is found, so the coins are added by
    // one route.
    if (auto* panel = engine::FindObjectOfType<CSBankCoinPanel>()) panel->Add(coins, false);
    else if (CSGameSettings* settings = CSGameSettings::instance) settings->AddCoins(coins);
}

}  // namespace

void CSLobbyPresent::set_active(bool value) {
    // Only a change from inactive to active creates a box, so repeated calls with true do not
    // stack a second one.
    if (_active == value) return;
    _active = value;
    if (value) CreatePresent();
}

void CSLobbyPresent::CreatePresent() {
    if (!present) return;
    engine::Object* copy = engine::Instantiate(present, gameObject());
    copy->set_localPosition({});
    copy->set_localRotation(0.0f);
}

void CSLobbyPresent::PayPresent() {
    if (!coinPanel) {
        PayAtOnce(reward);
        return;
    }
    coinPanel->Add(reward, engine::RectTransform::Of(gameObject()));
    CSCoinsGained::Show(reward, engine::RectTransform::Of(gameObject()));
}

void CSLobbyPresent::TimerTick(CSTimer& timer, double seconds) {
    if (timerLabel) timerLabel->set_text(CSUtilities::TimeFormat(static_cast<float>(seconds), timeProperty));
    if (bar) bar->set_fillAmount(timer.percent);
}

void CSLobbyPresent::TimerStop(CSTimer& timer, double /*seconds*/) {
    if (CSTimerManager* manager = CSTimerManager::instance) manager->DestroyTimer(&timer);
    if (bar) bar->set_fillAmount(0.0f);
    if (timerLabel) timerLabel->set_text(std::string());
    set_active(true);
}

void CSLobbyPresent::CSTimerManager_instance_timerCreatedEvent(CSTimer& /*timer*/, const std::string& key) {
    if (key != "present") return;
    // A successful subscription means a timer is running and makes the spot inactive; a failed one
    // makes it active, which creates a box.
    if (CSTimerManager* manager = CSTimerManager::instance) set_active(!manager->SubsricbeToPresentTimer(this));
}

void CSLobbyPresent::OnEnable() {
    if (CSTimerManager* manager = CSTimerManager::instance)
        manager->TimerCreatedEvent.Subscribe(this, [this](CSTimer& timer, const std::string& key) {
            CSTimerManager_instance_timerCreatedEvent(timer, key);
        });
}

void CSLobbyPresent::Start() {
    if (bar) bar->set_fillAmount(0.0f);
    // Covers a timer created before this object subscribed to the creation event.
    if (CSTimerManager* manager = CSTimerManager::instance) set_active(!manager->SubsricbeToPresentTimer(this));
}

void CSLobbyPresent::OnDisable() {
    if (CSTimerManager* manager = CSTimerManager::instance) {
        // Both subscriptions are removed here, as the creation handler captures this object by
        // plain pointer.
        manager->UnsubsricbeFromPresentTimer(this);
        manager->TimerCreatedEvent.Unsubscribe(this);
    }
}

void CSLobbyPresentBox::Start() {
    engine::Object* o = gameObject();
    // Flies in from 2 units left and 0.5 up along one arc of height 1 while growing from
    // nothing, then pulses between full and 0.8 size.
    const engine::Vec2 place = o->position();
    const engine::Vec2 from = place + engine::Vec2{-2.0f, 0.5f};
    constexpr float kArc = 1.0f;
    constexpr float kJumps = 1.0f;
    o->set_position(from);
    o->set_localScale({0.0f, 0.0f});
    const engine::Ref<engine::Object> self(o);
    engine::Tweens::value(o, 0.0f, 1.0f, 1.0f).setEase(engine::Ease::OutSine).setOnUpdate([self, from, place](float p) {
        if (!self) return;
        const float r = std::fmod(kJumps * p, 1.0f);
        const engine::Vec2 line = from + (place - from) * p;
        // The extra height is 4r(1 - r): 0 at the start, 1 at p = 0.5 and 0 again at the end,
        // where fmod wraps r from 1 to 0.
        self->set_position(line + engine::Vec2{0.0f, 4.0f * kArc * r * (1.0f - r)});
    });
    engine::Tweens::scale(o, {1.0f, 1.0f}, 1.0f).setEase(engine::Ease::OutSine).setOnComplete([self] {
        if (self) engine::Tweens::scale(self.get(), {0.8f, 0.8f}, 1.0f).setEase(engine::Ease::InSine).setLoopPingPong(-1);
    });
}

void CSLobbyPresentBox::OnPresent() {
    if (_opened) return;
    CSTimerManager* manager = CSTimerManager::instance;
    if (!manager) return;
    // Tested before _opened is set, so a refused box can be pressed again.
    if (!CSTimerManager::ClockUsable()) {
        // No timer could be started: the box stays, and pays once the clock is right.
        CSTimerManager::RefuseForClock("The present");
        return;
    }
    _opened = true;
    if (auto timer = manager->CreatePresentTimer(kPresentMinutes)) {
        const engine::Ref<CSLobbyPresent> spot(gameObject()->GetComponentInParent<CSLobbyPresent>());
        // The amount is copied now because the spot may be gone when the callback runs, for
        // instance after a scene change. A spot that is still enabled pays through its own panel
        // with the coin effect; otherwise the copy goes to PayAtOnce.
        const float reward = spot ? spot->reward : 0.0f;
        manager->WhenLive(timer, [spot, reward] {
            if (spot && spot->isActiveAndEnabled()) spot->PayPresent();
            else PayAtOnce(reward);
        });
    }
    Disappear(nullptr);
}

void CSLobbyPresentBox::Disappear(std::function<void()> callback) {
    engine::Object* o = gameObject();
    // Ends the flight or the endless pulse. It has to precede the fade, which runs on the same
    // object and would be cancelled too.
    engine::Tweens::cancel(o);
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        group->blocksRaycasts = false;
        group->interactable = false;
    }
    engine::Tweens::alpha(o, 0.0f, 0.2f);
    // Called at once, while the 0.2 second fade is still running.
    if (callback) callback();
}
