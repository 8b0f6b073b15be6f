#pragma once
// Shows the platform's dialogs one at a time: a request that comes while one is open, or
// within 0.3 s (real time) of one opening or closing, waits in order. Every outcome, a button
// or a dismissal however the dialog was closed, ends the dialog, so no request waits forever.
// At most MAX_QUEUED requests wait; a further one drops the oldest waiting request.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/SingletonMono.h"

struct NativePopupAction {
    std::string buttonText;
    std::function<void()> action;
};

class MobileNativePopupsController : public SingletonMono<MobileNativePopupsController> {
public:
    static constexpr float TIME_DELAY = 0.3f;
    static constexpr std::size_t MAX_QUEUED = 16;
    // Seconds the busy indicator stays up after _Show.
    static constexpr float PRELOADER_SECONDS = 3.0f;
    // The store's address (a deployment setting); the rate dialog links to this app's page.
    static inline std::string storeAddress = "https://play.google.com";
    static std::string appLink();

    void ShowMessage(std::string title, std::string message, std::string btText, std::function<void()> onAction,
                     std::function<void()> onDismiss);
    void ShowDialog(std::string title, std::string message, std::string btOne, std::string btTwo,
                    std::function<void()> onActionFirst, std::function<void()> onActionSecond, std::function<void()> onDismiss);
    void ShowCustom(std::string title, std::string message, std::vector<NativePopupAction> actions, std::function<void()> onDismiss);
    void ShowRate(std::string title, std::string message, std::string btRate, std::string btCancell, std::string btLater,
                  std::function<void()> onRate, std::function<void()> onCancelled, std::function<void()> onLater);

    // The platform's busy indicator, titled "Title" with the message "Message".
    void PreloaderShow();
    void PreloaderHide();
    void OnPreloaderTimeOut();
    bool preloaderShown() const { return _preloader; }
    // Shows the busy indicator, opens `popup` (a procedure that opens a platform popup) and
    // hides the indicator 3 s later (real time); a later _Show starts the 3 s over.
    void _Show(std::function<void()> popup);

    static bool isShowingNow() { return _isShowingNow; }
    std::size_t queued() const { return _msgQueue.size(); }

    void Update() override;
    void OnDestroy() override;

private:
    void EnqueueMessage(std::function<void()> request);
    void _OnHide();
    std::function<void()> Outcome(std::function<void()> callback, std::shared_ptr<bool> reported);

    std::deque<std::function<void()>> _msgQueue;
    double timeShow = -1000.0;
    double _closedAt = -1.0;  // real time of the last close, while its pause runs
    bool _preloader = false;
    engine::CoroutineId _preloaderTimeout = 0;
    static inline bool _isShowingNow = false;
};
