/*
 * Shows native dialogs one at a time, with a pause between them. The Show methods wrap each dialog
 * in a request, which EnqueueMessage runs at once or puts in line. The dialog's outcome calls
 * _OnHide, which notes the closing time, and Update later frees the slot and starts the next
 * request. The preloader is separate from this queue and has its own time-out.
 */
#include "consent/MobileNativePopupsController.h"

#include <memory>
#include <utility>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/Http.h"
#include "platform/sdk/popups/PopupPlugin.h"
#include "services/FirebaseLogger.h"

namespace {
// Unscaled time, so the pauses between dialogs still pass when the game's time scale is zero.
double Now() { return engine::Time::unscaledTimeAsDouble(); }
}  // namespace

std::string MobileNativePopupsController::appLink() {
    return storeAddress + "/store/apps/details?id=" + net::PercentEncode(FirebaseLogger::GameId());
}

void MobileNativePopupsController::OnDestroy() {
    if (_instance.get() == this) _isShowingNow = false;
    if (_preloader) PreloaderHide();  // its time-out stops with this component
    SingletonMono<MobileNativePopupsController>::OnDestroy();
}

// The callers give the same flag to every button and to the dismissal of one dialog, so the first
// report wins: if a button press is followed by a dismissal, only the press counts. The callback
// runs even when this component is gone; only the queue's bookkeeping needs it alive.
std::function<void()> MobileNativePopupsController::Outcome(std::function<void()> callback, std::shared_ptr<bool> reported) {
    engine::Ref<MobileNativePopupsController> self(this);
    // A dialog reports once; any later report of the same dialog is ignored.
    return [self, callback, reported] {
        if (*reported) return;
        *reported = true;
        if (callback) callback();
        if (auto* c = self.get()) c->_OnHide();
    };
}

void MobileNativePopupsController::EnqueueMessage(std::function<void()> request) {
    // The queue must be empty too, or a new request could overtake those already waiting.
    if (!_isShowingNow && _msgQueue.empty() && Now() - timeShow > TIME_DELAY) {
        _isShowingNow = true;
        timeShow = Now();
        request();
        return;
    }
    if (_msgQueue.size() >= MAX_QUEUED) {
        // Dialogs nobody answers for a long while pile up; the oldest waiting one goes.
        _msgQueue.pop_front();
        engine::Debug::LogWarning("Native popups: " + std::to_string(MAX_QUEUED) +
                                  " requests wait already; the oldest one is dropped");
    }
    _msgQueue.push_back(std::move(request));
}

void MobileNativePopupsController::PreloaderShow() {
    _preloader = true;
    popups_sdk::PopupPlugin::Current().ShowBusy("Title", "Message");
}

void MobileNativePopupsController::PreloaderHide() {
    _preloader = false;
    popups_sdk::PopupPlugin::Current().HideBusy();
}

void MobileNativePopupsController::OnPreloaderTimeOut() {
    // The coroutine is ending, so its handle is cleared to keep _Show from stopping it later.
    _preloaderTimeout = 0;
    PreloaderHide();
}

void MobileNativePopupsController::_Show(std::function<void()> popup) {
    PreloaderShow();
    if (popup) popup();
    // Stops the earlier time-out, which would otherwise hide the preloader too early for this
    // popup.
    if (_preloaderTimeout) StopCoroutine(std::exchange(_preloaderTimeout, 0));
    _preloaderTimeout = StartCoroutine([](MobileNativePopupsController* self) -> engine::Sequence {
        co_await engine::WaitForSecondsRealtime(PRELOADER_SECONDS);
        self->OnPreloaderTimeOut();
    }(this));
}

void MobileNativePopupsController::_OnHide() {
    // _isShowingNow stays true here; Update clears it after the pause, so nothing can open right
    // behind a closing dialog.
    timeShow = Now();
    _closedAt = timeShow;
}

void MobileNativePopupsController::Update() {
    // The pause after a close, then the next request in line.
    if (_closedAt >= 0.0 && Now() - _closedAt >= TIME_DELAY) {
        // A negative value means that no close is pending, which keeps this block from running
        // again each frame.
        _closedAt = -1.0;
        _isShowingNow = false;
    }
    // This test is strict where the one above is not. After a close at 10.0 the slot is free at
    // exactly 10.0 + TIME_DELAY, but the next request starts only on a frame later than that.
    if (_isShowingNow || _msgQueue.empty() || Now() - timeShow <= TIME_DELAY) return;
    // Taken out of the queue before it runs, so a request that queues another cannot disturb its
    // own entry.
    auto request = std::move(_msgQueue.front());
    _msgQueue.pop_front();
    timeShow = Now();
    _isShowingNow = true;
    request();
}

void MobileNativePopupsController::ShowMessage(std::string title, std::string message, std::string btText,
                                               std::function<void()> onAction, std::function<void()> onDismiss) {
    // The arguments are captured by copy because the request may run many frames after this call
    // returns.
    EnqueueMessage([=, this] {
        // Created when the request runs, so each dialog has its own flag.
        auto once = std::make_shared<bool>(false);
        popups_sdk::PopupPlugin::Current().Show({title, message, {{btText, Outcome(onAction, once), ""}}, Outcome(onDismiss, once)});
    });
}

void MobileNativePopupsController::ShowDialog(std::string title, std::string message, std::string btOne, std::string btTwo,
                                              std::function<void()> onActionFirst, std::function<void()> onActionSecond,
                                              std::function<void()> onDismiss) {
    EnqueueMessage([=, this] {
        auto once = std::make_shared<bool>(false);
        popups_sdk::PopupPlugin::Current().Show(
            {title, message, {{btOne, Outcome(onActionFirst, once), ""}, {btTwo, Outcome(onActionSecond, once), ""}}, Outcome(onDismiss, once)});
    });
}

void MobileNativePopupsController::ShowCustom(std::string title, std::string message, std::vector<NativePopupAction> actions,
                                              std::function<void()> onDismiss) {
    EnqueueMessage([=, this] {
        auto once = std::make_shared<bool>(false);
        std::vector<popups_sdk::PopupButton> buttons;
        // The number of buttons is open, but they all share one flag with the dismissal.
        for (const auto& a : actions) buttons.push_back({a.buttonText, Outcome(a.action, once), ""});
        popups_sdk::PopupPlugin::Current().Show({title, message, buttons, Outcome(onDismiss, once)});
    });
}

void MobileNativePopupsController::ShowRate(std::string title, std::string message, std::string btRate, std::string btCancell,
                                            std::string btLater, std::function<void()> onRate, std::function<void()> onCancelled,
                                            std::function<void()> onLater) {
    // Only the rate button carries the store link, which is built when the dialog opens. The
    // dismissal has no callback from the caller, yet it still goes through Outcome, because the
    // queue would otherwise stay blocked after it.
    EnqueueMessage([=, this] {
        auto once = std::make_shared<bool>(false);
        popups_sdk::PopupPlugin::Current().Show(
            {title, message,
             {{btRate, Outcome(onRate, once), appLink()}, {btCancell, Outcome(onCancelled, once), ""}, {btLater, Outcome(onLater, once), ""}},
             Outcome([] { engine::Debug::Log("rate us dialog dismissed!"); }, once)});
    });
}
