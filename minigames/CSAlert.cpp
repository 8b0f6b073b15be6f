/*
 * Runs celebration alerts one at a time and pays the coin reward some of them carry. A showing
 * first asks `WaitForTurn`; if it has to wait, a closure that repeats the same call is queued and
 * the caller returns at once. Otherwise `Appear` activates the alert and unfolds the ribbon, whose
 * end starts the boards and, for a reward, the count on the label. Collect pays and starts
 * `Disappear`, and the end of that fade deactivates the alert and shows the next in the queue.
 * `_active` and `_closing` together decide whether a button still acts.
 */
#include "minigames/CSAlert.h"

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "economy/CSCoinsGained.h"
#include "economy/CSGameSettings.h"
#include "economy/CSSoundManager.h"
#include "economy/CSUtilities.h"
#include "ads/AdNetworksManager.h"
#include "minigames/CSAlertServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"

namespace {

void PlaySound(const char* name) {
    if (CSSoundManager* sounds = CSSoundManager::instance.get()) sounds->Play(name);
}

// The alerts up now and the showings waiting for the screen. An alert destroyed with its scene
// drops out of both (its reference reads null).
struct AlertQueue {
    std::vector<engine::Ref<CSAlert>> up;
    std::deque<std::pair<engine::Ref<CSAlert>, std::function<void()>>> waiting;
    // True while `ShowNextWaiting` runs showings. It lets the one being run pass `WaitForTurn`
    // although others still wait, and turns a nested drain into a no-op.
    bool draining = false;
    bool hooked = false;

    std::size_t UpCount() {
        std::erase_if(up, [](const engine::Ref<CSAlert>& a) { return !a; });
        return up.size();
    }
};

// The first use subscribes to the engine reset, which drops the alerts up and the queued showings
// without running them.
AlertQueue& Q() {
    static AlertQueue q;
    if (!q.hooked) {
        q.hooked = true;
        engine::Engine::onReset().Subscribe(&q, [] {
            Q().up.clear();
            Q().waiting.clear();
            Q().draining = false;
        });
    }
    return q;
}

}  // namespace

std::size_t CSAlert::upCount() { return Q().UpCount(); }

std::size_t CSAlert::waitingCount() {
    auto& waiting = Q().waiting;
    std::erase_if(waiting, [](const auto& entry) { return !entry.first; });
    return waiting.size();
}

bool CSAlert::WaitForTurn(std::function<void()> show) {
    AlertQueue& q = Q();
    // Showings already waiting go first, unless this is one of them being shown now.
    if (q.UpCount() == 0 && (q.draining || waitingCount() == 0)) return false;
    // With A up, B's request lands here and returns true. Once A has gone, the closure makes B's
    // call again; nothing is up and `draining` is set, so this time it gets false and goes on to
    // show.
    q.waiting.emplace_back(engine::Ref<CSAlert>(this), std::move(show));
    // Nothing up, yet showings wait (their alert was closed without fading out): their turn
    // is now.
    if (q.UpCount() == 0) ShowNextWaiting();
    return true;
}

void CSAlert::ShowNextWaiting() {
    AlertQueue& q = Q();
    if (q.draining) return;
    q.draining = true;
    // Stops as soon as a showing puts an alert up; entries whose alert was destroyed are passed
    // over.
    while (q.UpCount() == 0 && !q.waiting.empty()) {
        // The entry leaves the queue before it runs, so a showing that queues another cannot
        // disturb it.
        auto [alert, show] = std::move(q.waiting.front());
        q.waiting.pop_front();
        if (alert && show) show();
    }
    q.draining = false;
}

bool CSAlert::OnKey(const std::string& /*key*/) { return _active; }

void CSAlert::Awake() {
    _image = GetComponent<engine::Image>();
    // The ribbon's width and the boards' places must be read before `Init`, which folds the ribbon
    // to width 0 and moves the boards away.
    if (ribbon) _ribbonWidth = ribbon->rect().width;
    if (title)
        if (engine::Object* t = title->gameObject()->Find("Title")) {
            _title = t;
            _glowScript = t->GetComponent<CSGlowAnimation>();
        }
    if (board && board->gameObject()->childCount() > 0) _board = board->gameObject()->GetChild(0);
    if (_title) _titleShowPosition = _title->localPosition();
    if (_board) _boardShowPosition = _board->localPosition();
    Init();
}

void CSAlert::Init() {
    if (ribbon) ribbon->set_sizeDelta({0.0f, ribbon->rect().height});
    HideBoards();
}

// Offsets are taken from the saved places, not the current ones, so repeated calls do not drift.
// With a shown y of 100 and an area 300 high, the title goes to -200 and the board to 400.
void CSAlert::HideBoards() {
    if (_title && title) _title->set_localPosition(_titleShowPosition - engine::Vec2{0.0f, title->rect().height});
    if (_board && board) _board->set_localPosition(_boardShowPosition + engine::Vec2{0.0f, board->rect().height});
}

void CSAlert::set_active(bool value) {
    if (value == _active) return;
    _active = value;
    _cover.Set(value);
    auto& up = Q().up;
    // Removing this alert along with the dead references keeps it from being listed twice, and on
    // closing is what frees the screen for the next one.
    std::erase_if(up, [this](const engine::Ref<CSAlert>& a) { return !a || a.get() == this; });
    if (value) up.emplace_back(this);
    for (engine::CanvasGroup* group : {canvas.get(), innerCanvas.get()}) {
        if (!group) continue;
        group->blocksRaycasts = value;
        group->interactable = value;
    }
    if (canvas) canvas->set_alpha(value ? 1.0f : 0.0f);
    if (_glowScript) _glowScript->set_enable(value);
}

void CSAlert::Appear(std::function<void()> callback) {
    const engine::Ref<CSAlert> turn(this);
    if (WaitForTurn([turn, callback] {
            if (turn) turn->Appear(callback);
        }))
        return;
    engine::Debug::Log("### WIN GAME");
    CSAlertServices::stats().SubmitScore(CSGameSettings::instance ? CSGameSettings::instance->level() : 0, true);
    PlaySound("Win_0");
    // Reset before the tweens start: the boards return to their hidden places, the buttons work
    // again, and tweens left on this object can no longer write to it.
    HideBoards();
    _closing = false;
    engine::Tweens::cancel(gameObject());
    set_active(true);
    // `set_active` returns early for an alert that is already active, so the outer canvas is
    // restored here in that case too.
    if (canvas) {
        canvas->set_alpha(1.0f);
        canvas->interactable = true;
    }
    if (fireworks && !_particle) {
        engine::Object* copy = engine::Instantiate(fireworks, nullptr);
        copy->set_position(gameObject()->position());
        _particle = copy;
    }
    const engine::Ref<CSAlert> self(this);
    if (_image) {
        _image->set_color(_image->color().WithAlpha(0.0f));
        engine::Tweens::value(gameObject(), 0.0f, 0.8f, 0.4f).setOnUpdate([self](float a) {
            if (self && self->_image) self->_image->set_color(self->_image->color().WithAlpha(a));
        });
    }
    const float height = ribbon ? ribbon->rect().height : 0.0f;
    // The callback runs when the ribbon is open, at 0.5 s, while the boards have only just begun
    // their slide.
    engine::Tweens::value(gameObject(), 0.0f, _ribbonWidth, 0.5f)
        .setOnUpdate([self, height](float w) {
            if (self && self->ribbon) self->ribbon->set_sizeDelta({w, height});
        })
        .setOnComplete([self, done = std::move(callback)] {
            if (!self) return;
            self->ScaleActionCompleted();
            if (done) done();
        });
}

void CSAlert::ScaleActionCompleted() {
    if (_title) engine::Tweens::moveLocal(_title.get(), _titleShowPosition, 1.0f).setEase(engine::Ease::OutCubic);
    if (_board) engine::Tweens::moveLocal(_board.get(), _boardShowPosition, 1.0f).setEase(engine::Ease::OutCubic);
}

void CSAlert::Disappear(std::function<void()> callback) {
    if (_particle) engine::Destroy(_particle.get());
    _particle = nullptr;
    // The alert stays active through the fade, so it still takes the keys and holds back queued
    // showings; only this flag makes its buttons dead.
    _closing = true;
    if (canvas) canvas->interactable = false;
    if (innerCanvas) innerCanvas->interactable = false;
    const engine::Ref<CSAlert> self(this);
    const float from = canvas ? canvas->alpha() : 1.0f;
    engine::Tweens::value(gameObject(), from, 0.0f, 0.4f)
        .setOnUpdate([self](float a) {
            if (self && self->canvas) self->canvas->set_alpha(a);
        })
        .setOnComplete([self, done = std::move(callback)] {
            if (!self) return;
            // Must precede `ShowNextWaiting`, which shows nothing while this alert is listed as
            // up. An alert shown by `done` goes up at once if none waits, else it joins the end of
            // the queue.
            self->set_active(false);
            if (done) done();
            ShowNextWaiting();
        });
}

void CSAlert::OnCollect() {
    if (_closing || !_active) return;
    Disappear(nullptr);
}

void CSAlert::OnShare() {}

void CSAlertRewardAnim::Appear(std::function<void()> callback) {
    // Asked before the label is cleared, since this same alert may still be up with an earlier
    // reward. The base method asks again and passes, as nothing has gone up in between.
    const engine::Ref<CSAlertRewardAnim> turn(this);
    if (WaitForTurn([turn, callback] {
            if (turn) turn->Appear(callback);
        }))
        return;
    // Brings Double back if the previous showing used it up.
    EnableShareButton(false);
    if (rewardLabel) rewardLabel->set_text(std::string());
    CSAlert::Appear(std::move(callback));
}

void CSAlertRewardAnim::AppearWithReward(float reward, std::function<void()> callback) {
    const engine::Ref<CSAlertRewardAnim> turn(this);
    if (WaitForTurn([turn, reward, callback] {
            if (turn) turn->AppearWithReward(reward, callback);
        }))
        return;
    // Stored only once the turn has come. If 100 is on show and 50 is requested on the same alert,
    // an earlier write would make Collect pay 50 for the 100.
    _reward = reward;
    _credited = false;
    Appear(std::move(callback));
}

// Credits nothing itself: the caller must have credited the reward already, because Collect will
// only release it to the label.
void CSAlertRewardAnim::AppearCredited(float reward, std::function<void()> callback) {
    const engine::Ref<CSAlertRewardAnim> turn(this);
    if (WaitForTurn([turn, reward, callback] {
            if (turn) turn->AppearCredited(reward, callback);
        }))
        return;
    _reward = reward;
    _credited = true;
    Appear(std::move(callback));
}

bool CSAlertRewardAnim::Credit(float coins) {
    // The negated comparison refuses NaN as well as zero and negative amounts.
    if (!coinPanel || !(coins > 0.0f)) return false;
    coinPanel->Hold(coins);
    return true;
}

void CSAlertRewardAnim::ScaleActionCompleted() {
    CSAlert::ScaleActionCompleted();
    AnimateRewardCoins(0.0f, _reward);
}

void CSAlertRewardAnim::AnimateRewardCoins(float from, float to) {
    if (rewardLabel) CSUtilities::LabelAction(rewardLabel.get(), from, to, 1.0f, true, true);
}

void CSAlertRewardAnim::AddCoins() {
    // `_reward` includes any doubling. For a credited reward of 100 doubled, both halves were held
    // in the panel, so the release below covers the full 200.
    if (!coinPanel || !(_reward > 0.0f)) return;
    // The coins fly from the amount on the board into the counter, which counts up as long as
    // they fly (a second without an effect), and "+N coins" stays where they were paid.
    engine::RectTransform* from = rewardLabel ? engine::RectTransform::Of(rewardLabel->gameObject()) : nullptr;
    const float flight = from ? coinPanel->AddParticle(from) : 0.0f;
    const float seconds = flight > 0.0f ? flight : 1.0f;
    // A reward banked when it was won is only counted into the label now.
    if (_credited)
        coinPanel->Release(_reward, seconds);
    else
        coinPanel->AddWithAnimation(_reward, seconds);
    CSCoinsGained::Show(_reward, from);
}

void CSAlertRewardAnim::OnCollect() {
    // Guards the payment: `Disappear` sets `_closing` within this call, so a second tap or a quit
    // during the fade returns here or at the same check in `SettleOnQuit`.
    if (_closing || !_active) return;
    if (auto* ads = AdNetworks::AdNetworksManager::instance()) ads->ShowInterstitial();
    AddCoins();
    Disappear(nullptr);
}

void CSAlertRewardAnim::SettleOnQuit() {
    if (_closing || !_active) return;
    // Set without a fade, so that a later Collect, a repeated quit or a video that ends afterwards
    // changes nothing.
    _closing = true;
    if (!_credited && coinPanel && _reward > 0.0f) coinPanel->Add(_reward, false);
}

void CSAlertRewardAnim::OnDouble() {
    if (_closing || !_active) return;
    auto* ads = AdNetworks::AdNetworksManager::instance();
    if (!ads) return;
    // The video ends after this method has returned, so the alert is held by a reference that
    // reads null if it was destroyed meanwhile.
    const engine::Ref<CSAlertRewardAnim> self(this);
    ads->ShowRewardedVideo([self](bool watched) {
        // A video that ends after the alert was collected doubles nothing.
        if (!watched || !self || self->_closing || !self->_active) return;
        // A credited reward's second half is banked the moment it is won, like the first.
        if (self->_credited && !self->Credit(self->_reward)) return;
        // The label counts from the old amount, so this comes before the doubling: 50 counts up to
        // 100, then `_reward` becomes 100 for Collect.
        self->AnimateRewardCoins(self->_reward, 2.0f * self->_reward);
        self->_reward = 2.0f * self->_reward;
        self->EnableShareButton(true);
    }, "");
}

void CSAlertRewardAnim::EnableShareButton(bool value) {
    if (!_board) return;
    engine::Object* share = _board->Find("Layout/Share");
    engine::Object* doubleButton = _board->Find("Layout/Double");
    if (!share || !doubleButton) return;
    // Share stays hidden for either value; `value` only switches Double, and true removes it once
    // the reward is doubled.
    share->SetActive(false);
    doubleButton->SetActive(!value);
}
