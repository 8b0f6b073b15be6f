/*
 * Keeps the identifier, the request flags and the task queue in static members, so that work can
 * be queued before a component exists. A lookup ends either in SubmitGaid, which stores the value
 * and runs the queue, or in SubmitError, which starts the wait before the next lookup. Queuing a
 * task goes through the same check: it runs at once when the identifier is known, and otherwise
 * triggers a lookup if none is running or waiting.
 */
#include "consent/GAIDGetter.h"

#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/sdk/advertisingid/AdvertisingIdProvider.h"

void GAIDGetter::HookReset() {
    // The static local subscribes just once, however many entry points call this. The handler is
    // needed because static members outlive the component and would carry over an engine reset.
    static const bool hooked = [] {
        engine::Engine::onReset().Subscribe([] {
            _isGaidSet = _isGaidRetrieving = _isWaitingRetry = false;
            _gaid.clear();
            _q.clear();
            _heldIds.clear();
        });
        return true;
    }();
    (void)hooked;
}

void GAIDGetter::Log(const std::string& msg) { engine::Debug::Log("###GAIDGetter: " + msg); }

void GAIDGetter::AwakeSingleton() {
    HookReset();
    static int serial = 0;
    gameObject()->set_name(gameObject()->name() + "_" + std::to_string(++serial));
    _RetrieveGaid();
}

void GAIDGetter::_RetrieveGaid() {
    if (_isGaidRetrieving || _isWaitingRetry) {
        Log("Already waiting...");
        return;
    }
    _isGaidRetrieving = true;
    Log("Call GetGaid... name: " + gameObject()->name());
    // A Ref instead of a bare pointer: the answer may come after the component is gone, and is
    // then dropped.
    engine::Ref<GAIDGetter> self(this);
    adid_sdk::AdvertisingIdProvider::Current().GetGaid(
        {[self](const std::string& v) {
             if (auto* g = self.get()) g->SubmitGaid(v);
         },
         [self](const std::string& e) {
             if (auto* g = self.get()) g->SubmitError(e);
         }});
}

void GAIDGetter::SubmitGaid(const std::string& value) {
    // No identifier is no answer: asking again at once would ask every frame.
    if (value.empty()) {
        SubmitError("the advertising id is empty");
        return;
    }
    Log("Retrieved GAID ");
    Remember(value);
    _gaid = value;
    // Set before CheckTasksExec, which runs nothing while this flag is false.
    _isGaidSet = true;
    _isGaidRetrieving = false;
    CheckTasksExec();
}

void GAIDGetter::SubmitError(const std::string& errorMessage) {
    Log("Error: " + errorMessage);
    _isGaidRetrieving = false;
    _isGaidSet = false;
    _isWaitingRetry = true;
    Log("Retry in 5 seconds...");
    StartCoroutine([](GAIDGetter* g) -> engine::Sequence {
        co_await engine::WaitForSecondsRealtime(RETRY_SECONDS);
        // Cleared first, or _RetrieveGaid would stop at its own guard and the retries would end.
        _isWaitingRetry = false;
        g->_RetrieveGaid();
    }(this));
}

void GAIDGetter::Replace(const std::string& gaid) {
    HookReset();
    Remember(gaid);
    _gaid = gaid;
    // An empty replacement leaves the identifier unset, so the check below looks for a new one
    // instead of running the tasks.
    _isGaidSet = !gaid.empty();
    Log("Advertising id replaced");
    CheckTasksExec();
}

void GAIDGetter::Remember(const std::string& gaid) {
    if (gaid.empty()) return;
    for (const std::string& id : _heldIds)
        if (id == gaid) return;
    _heldIds.push_back(gaid);
}

std::string GAIDGetter::Mask(std::string text) {
    static const std::string shown = "<advertising id>";
    // Remember keeps empty strings out of this list; an empty form would match at every position.
    // Each search resumes behind the inserted text, so a replacement is not scanned again.
    for (const std::string& id : _heldIds)
        for (const std::string& form : {id, net::PercentEncode(id)})
            for (auto at = text.find(form); at != std::string::npos; at = text.find(form, at + shown.size()))
                text.replace(at, form.size(), shown);
    return text;
}

void GAIDGetter::ExecuteOnGaid(std::function<void()> task) {
    HookReset();
    Log("Enquque task");
    _q.push_back(std::move(task));
    CheckTasksExec();
}

void GAIDGetter::ExecuteOnGaid(std::function<void(const std::string&)> task) {
    HookReset();
    Log("Enquque task()");
    // The wrapper reads _gaid when it runs, so a task queued early gets the value known by then.
    _q.push_back([task] {
        if (task) task(_gaid);
    });
    CheckTasksExec();
}

void GAIDGetter::CheckTasksExec() {
    if (!_isGaidSet) {
        if (!_isGaidRetrieving && !_isWaitingRetry)
            if (GAIDGetter* g = instance()) g->_RetrieveGaid();
        return;
    }
    Log("Executing tasks.");
    while (!_q.empty()) {
        // Moved out and removed before the call: a task that queues another re-enters this
        // function, and must not find itself still at the front.
        auto t = std::move(_q.front());
        _q.pop_front();
        if (t) t();
    }
}
