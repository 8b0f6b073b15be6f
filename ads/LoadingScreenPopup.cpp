/*
 * Runs the panel that covers the game before a full-screen ad. Show stores the unit and its two
 * callbacks and starts the Showing coroutine, which counts down, polls the unit until it is
 * loaded, and then calls either the show or the fail action. Callbacks are moved out of their
 * members before they are called, because they may call back into the panel. The panel stays up
 * after either action until Hide or the timeout in Update takes it down, which also gives the game
 * its time scale back.
 */
#include "ads/LoadingScreenPopup.h"

#include <algorithm>
#include <cmath>

#include "ads/AdNetworksHelper.h"
#include "ads/AdUnit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/UI.h"

namespace AdNetworks {
namespace {

// The reset hook is subscribed once, on the first call, and empties the reference on an engine
// reset so that it does not carry over into the next run.
engine::Ref<LoadingScreenPopup>& registered() {
    static engine::Ref<LoadingScreenPopup> r;
    static const bool hooked = [] {
        engine::Engine::onReset().Subscribe([] { registered().reset(); });
        return true;
    }();
    (void)hooked;
    return r;
}

float Now() { return engine::Time::realtimeSinceStartup(); }

}  // namespace

// The unit's own key wins over the default key, and the local _timing is used when the value is
// not remote or both keys are empty. It is also handed to GetRemote along with the key.
float LoadingScreenPopup::AdsLoadingScreenRemoteTiming::timing() const {
    if (!_isRemote) return _timing;
    const std::string& key = _keyRemote.empty() ? RemoteKeyDefault : _keyRemote;
    if (key.empty()) return _timing;
    return AdNetworksHelper::GetRemote(key, _timing);
}

int LoadingScreenPopup::AdsLoadingScreenTimings::startingCount() const {
    // So 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(_startingCount.timing()));  // halves to even
}

LoadingScreenPopup* LoadingScreenPopup::instance() {
    if (auto* p = registered().get()) return p;
    return engine::FindObjectOfType<LoadingScreenPopup>();
}

LoadingScreenPopup* LoadingScreenPopup::Create() {
    using namespace engine;
    Object* root = Object::Create("[_] LoadingScreenPopup");
    DontDestroyOnLoad(root);
    Object* panel = CreateUIObject("Panel", root);
    // Only this child is switched on and off. The root that carries the component stays active, so
    // Update and the coroutine do not depend on the panel being visible.
    panel->SetActive(false);
    panel->AddComponent<Canvas>()->set_sortingOrder(29000);
    panel->AddComponent<CanvasScaler>()->set_matchWidthOrHeight(0.5f);
    Object* backdrop = CreateUIObject("Backdrop", panel);
    RectTransform::Of(backdrop)->Stretch();
    backdrop->AddComponent<Image>()->set_color({0.02f, 0.02f, 0.06f, 0.94f});
    auto label = [&](const char* name, const char* text, float y, int size) {
        Object* o = CreateUIObject(name, panel);
        RectTransform::Of(o)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, y}, {900.0f, 200.0f});
        auto* t = o->AddComponent<Text>();
        t->set_text(text);
        t->fontSize = size;
        t->fontStyle = FontStyle::Bold;
        t->raycastTarget = false;
        return t;
    };
    Text* title = label("Title", kAdBreakTitle, 260.0f, 90);
    Text* countdown = label("Countdown", "", 0.0f, 200);
    Text* hint = label("Hint", kAdBreakHint, -260.0f, 44);
    hint->set_color({1.0f, 1.0f, 1.0f, 0.7f});
    Object* spinner = CreateUIObject("Spinner", panel);
    RectTransform::Of(spinner)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f});
    auto* ring = spinner->AddComponent<Image>();
    ring->set_sprite("ui/spinner.svg");
    ring->raycastTarget = false;
    spinner->SetActive(false);

    auto* popup = root->AddComponent<LoadingScreenPopup>();
    popup->_panel = panel;
    popup->_textCountdown = countdown;
    popup->_textTitle = title;
    popup->_textHint = hint;
    popup->_spinner = spinner;
    // The member defaults to false, so a panel made any other way leaves the clock alone unless it
    // sets this.
    popup->_isTimeStop = true;
    return popup;
}

void LoadingScreenPopup::Awake() {
    // The first panel to wake keeps the registration. A later one stays unregistered, and the
    // check in OnDestroy stops it from clearing the first one's entry.
    if (registered().get()) return;
    registered() = this;
    engine::DontDestroyOnLoad(gameObject()->root());
}

void LoadingScreenPopup::OnDestroy() {
    Unsubscribe();
    if (registered().get() == this) registered().reset();
}

bool LoadingScreenPopup::State() const {
    engine::Object* p = _panel.get();
    return p && p->activeSelf();
}

void LoadingScreenPopup::set_State(bool value) {
    const bool was = State();
    if (engine::Object* p = _panel.get()) p->SetActive(value);
    // The clock freezes on the hidden-to-shown change only, so a second show never saves a
    // frozen scale.
    if (value != was) _SetTime(value);
    // Taken on every show, even when the panel was already up, so the timeout in Update starts
    // again.
    if (value) timeEnabled = Now();
}

float LoadingScreenPopup::TimeSinceShowed() const { return Now() - timeEnabled; }

std::string LoadingScreenPopup::countdownText() const {
    engine::Text* t = _textCountdown.get();
    return t ? t->text() : std::string();
}

void LoadingScreenPopup::Unsubscribe() {
    // A unit that is already gone yields null here, so its event is not touched; the stale pointer
    // is then cleared.
    if (AdUnit* unit = liveUnit()) unit->onStatusChanged.Unsubscribe(this);
    _adUnit = nullptr;
    _adUnitLifetime.reset();
}

void LoadingScreenPopup::Show(AdUnit* unit, std::function<void()> onShow, std::function<void()> onFail) {
    // A request still waiting for another unit gets its answer before it is replaced.
    std::function<void()> replacedFail;
    if (_adUnit && _adUnit != unit) replacedFail = std::move(_onFail);
    Unsubscribe();
    _adUnit = unit;
    if (unit) _adUnitLifetime = unit->lifetime();
    if (unit) unit->onStatusChanged.Subscribe(this, [this](LoadStatus s) { OnAdStatus(s); });
    _actionOnShow = std::move(onShow);
    _onFail = std::move(onFail);
    // Called only once the new unit and callbacks are stored, so the old request's callback
    // already finds the new one in place.
    if (replacedFail) replacedFail();

    // A running sequence reads the unit and the actions from the members when it needs them, so it
    // can serve the new request as it is. Setting the timer to 0 gives its current phase the full
    // time again.
    if (_isShowing && _sequence && engine::SequenceScheduler::IsRunning(_sequence)) {
        timer = 0.0f;
        return;
    }
    // The sequence of a panel hidden in this frame has not seen the hide yet: it would end
    // without serving this request, so this request gets a sequence of its own.
    if (_sequence) StopCoroutine(_sequence);
    ShowLook(_isAdsBreak);
    // Without an ad break, 0.001 s lets the countdown phase pass in about one frame.
    _sequence = StartCoroutine(Showing(_isAdsBreak ? timeAdsBreakCounting() : 0.001f, _isAdsBreak));
}

void LoadingScreenPopup::ShowLook(bool isAdsBreak) {
    if (engine::Text* label = _textCountdown.get()) label->gameObject()->SetActive(isAdsBreak);
    if (engine::Text* title = _textTitle.get()) title->gameObject()->SetActive(isAdsBreak);
    if (engine::Text* hint = _textHint.get()) hint->set_text(isAdsBreak ? kAdBreakHint : kLoadingHint);
    if (engine::Object* spinner = _spinner.get()) spinner->SetActive(!isAdsBreak);
}

void LoadingScreenPopup::ShowNoAd() {
    if (engine::Text* label = _textCountdown.get()) label->gameObject()->SetActive(false);
    if (engine::Text* hint = _textHint.get()) hint->set_text(kNoAdHint);
    if (engine::Object* spinner = _spinner.get()) spinner->SetActive(false);
}

// Works in two phases that share timer: the countdown of pre seconds, then the wait of up to
// _timeToShow. Both loops also end when _Hide clears _isShowing. Unscaled time is used throughout
// because the panel may have set the time scale to 0.
engine::Sequence LoadingScreenPopup::Showing(float pre, bool isAdsBreak) {
    set_State(true);
    _isShowing = true;
    co_await engine::NextFrame();
    timer = 0.0f;
    while (_isShowing && timer < pre) {
        if (isAdsBreak) {
            const float t = std::clamp(timer / pre, 0.0f, 1.0f);
            const float from = static_cast<float>(_startingCount() + 1);
            // Falls evenly from one above the starting count to 0. With the default legacy values
            // _startingCount() is 4, so from is 5: at timer 0 the label reads 5, and halfway, at
            // 1.25 of 2.5 s, it is floor(2.5) = 2.
            const int shown = static_cast<int>(std::floor(from + (0.0f - from) * t));
            if (engine::Text* label = _textCountdown.get()) label->set_text(std::to_string(shown));
        }
        co_await engine::NextFrame();
        timer += engine::Time::unscaledDeltaTime();
    }
    timer = 0.0f;
    while (_isShowing && timer < _timeToShow) {
        // The status is polled each frame; the subscribed OnAdStatus does nothing. An ad that was
        // loaded beforehand is therefore found on the first pass.
        if (AdUnit* unit = liveUnit(); unit && unit->loadStatus() == LoadStatus::loaded) {
            engine::Debug::Log("###Spinner: Show Action!");
            auto action = std::move(_actionOnShow);
            _actionOnShow = nullptr;
            // Dropped before the action runs, so that hiding the panel after the ad does not
            // report a failure as well.
            _onFail = nullptr;
            _sequence = 0;  // done: a request made from the action gets its own sequence
            if (action) action();
            co_return;
        }
        co_await engine::NextFrame();
        timer += engine::Time::unscaledDeltaTime();
    }
    // _Hide sets timer to 5, which is past the limit, so _isShowing is what tells a real timeout
    // from a hidden panel whose fail action has already been called.
    if (timer >= _timeToShow && _isShowing) {
        engine::Debug::Log("###Spinner: FAIL Action!");
        auto fail = std::move(_onFail);
        _onFail = nullptr;
        _actionOnShow = nullptr;
        _sequence = 0;
        ShowNoAd();
        if (fail) fail();
    }
}

void LoadingScreenPopup::OnAdStatus(LoadStatus) {}

void LoadingScreenPopup::Hide() {
    if (_isShowing) _Hide();
}

void LoadingScreenPopup::_Hide() {
    engine::Debug::Log("##### HIDE");
    // A request that neither showed nor failed yet learns that it failed: hiding never drops it.
    auto pendingFail = std::move(_onFail);
    Unsubscribe();
    _actionOnShow = nullptr;
    _onFail = nullptr;
    _isShowing = false;
    // Past the 4 s of _timeToShow, so no wait still in progress has time left.
    timer = 5.0f;
    set_State(false);
    // Called last, when the panel is hidden and the time scale restored, so the callback may start
    // a new Show.
    if (pendingFail) pendingFail();
}

void LoadingScreenPopup::_SetTime(bool isTime) {
    if (!_isTimeStop) return;
    if (isTime) {
        _timescale = engine::Time::timeScale();
        engine::Time::set_timeScale(0.0f);
    } else {
        engine::Time::set_timeScale(_timescale);
    }
}

void LoadingScreenPopup::Update() {
    // Measured in real time from the latest show, countdown included: with the defaults, max(4,
    // 2.5) + 0.2 = 4.2 s.
    if (State() && TimeSinceShowed() > std::max(_timeToShow, timeAdsBreakCounting()) + 0.2f) _Hide();
    // Turns 300 degrees a second in unscaled time, so it keeps moving while the game clock stands
    // still; fmod keeps the angle from growing without bound.
    if (engine::Object* spinner = _spinner.get(); spinner && spinner->activeInHierarchy())
        spinner->set_localRotation(std::fmod(spinner->localRotation() - 300.0f * engine::Time::unscaledDeltaTime(), 360.0f));
}

}  // namespace AdNetworks
